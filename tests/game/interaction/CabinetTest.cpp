/*
 * Opens a cabinet with an item and a glow and one with neither, and follows the timed clean-up
 * after Cabinet_Script::Open. Sound, clip, collider and glow speed change at once, Item_Script is
 * gone a frame later, and after about a second the cabinet component removes itself and the item
 * becomes reachable.
 */
#include <gtest/gtest.h>

#include "game/atmosphere/Blink_Effect.h"
#include "game/interaction/ChestRoomFixture.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Item_Script.h"

namespace {

using interaction_testing::Clip;
using interaction_testing::ClipPlayer;
using interaction_testing::json;
using interaction_testing::Placed;
using Varkhold::Cabinet_Script;

class Cabinets : public interaction_testing::ChestRoom {
 protected:
  void SetUp() override {
    auto cabinet = [](const std::string& id, float x, bool furnished) {
      json c = {{"type", "Cabinet_Script"}};
      json children = json::array();
      // Without this block itemInCabinet stays unset and there is no glow, so the empty cabinet
      // shows that Open copes with both missing.
      if (furnished) {
        c["itemInCabinet"] = {{"ref", id + "Item"}};
        children.push_back(Placed(id + "Glow", {0, 0, 0}, {{{"type", "Blink_Effect"}}}));
        children.push_back(
            Placed(id + "Item", {0, 0.5, 0}, {{{"type", "SphereCollider"}, {"isTrigger", true}}}));
      }
      return Placed(id, {x, 1, 15},
                    {{{"type", "SphereCollider"}, {"isTrigger", true}},
                     ClipPlayer({Clip("Open")}),
                     {{"type", "Item_Script"}},
                     c},
                    children);
    };
    Open({cabinet("full", -20, true), cabinet("empty", -15, false)});
  }
};

TEST_F(Cabinets, OpenOnceStopsBeingInteractableAndRemovesItselfASecondLater) {
  for (const std::string id : {"full", "empty"}) {
    SCOPED_TRACE(id);
    const bool furnished = id == "full";
    // A Ref, not a plain reference, because the component is destroyed during the test and the Ref
    // then tests false.
    engine::Ref<Cabinet_Script> cabinet = &Get<Cabinet_Script>(id);
    if (furnished) {
      EXPECT_FALSE(Reachable(id + "Item"));
    }

    cabinet->Open();
    EXPECT_TRUE(cabinet->isOpened);
    EXPECT_EQ(LastSound(), "cabinet_open");
    EXPECT_TRUE(Playing(id, "Open"));
    EXPECT_FALSE(Get<engine::SphereCollider>(id).IsEnabled());
    if (furnished) {
      EXPECT_EQ(Get<Varkhold::Blink_Effect>(id + "Glow").speed, 0);
    }
    world->Step();
    EXPECT_EQ(Object(id)->GetComponent<Varkhold::Item_Script>(), nullptr);

    // A second Open while the component still exists must be silent.
    const int sounds = SoundCount();
    cabinet->Open();
    EXPECT_EQ(SoundCount(), sounds);

    // 0.85 s plus one frame is still short of a second; the further 0.2 s brings the total to
    // about 1.05 s.
    Seconds(0.85);
    ASSERT_TRUE(cabinet);
    if (furnished) {
      EXPECT_FALSE(Reachable(id + "Item"));
    }
    Seconds(0.2);
    EXPECT_FALSE(cabinet);
    if (furnished) {
      EXPECT_TRUE(Reachable(id + "Item"));
      EXPECT_FALSE(Get<Varkhold::Blink_Effect>(id + "Glow").IsEnabled());
    }
  }
}

}  // namespace
