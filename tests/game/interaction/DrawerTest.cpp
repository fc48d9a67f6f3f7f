/*
 * Uses a locked and an unlocked drawer to check Drawer_Script::Interact, which refuses without the
 * right key, unlocks and opens in one use, and toggles isOpened afterwards. Opening starts two
 * delays: the glow goes out after half a second and the item becomes reachable after about one.
 * Uses less than 0.3 s apart are ignored, so the tests wait between calls that should count.
 */
#include <gtest/gtest.h>

#include "game/atmosphere/Blink_Effect.h"
#include "game/interaction/ChestRoomFixture.h"
#include "game/interaction/Containers.h"

namespace {

using interaction_testing::Clip;
using interaction_testing::ClipPlayer;
using interaction_testing::json;
using interaction_testing::Placed;
using Varkhold::Drawer_Script;

// The item is tied to the drawer by its id alone; it is a separate top-level object, not a child,
// so it does not turn with the drawer.
json Drawer(const std::string& id, float x, bool locked, const std::string& item, bool glow) {
  json drawer = {{"type", "Drawer_Script"},
                 {"isLocked", locked},
                 {"KeyID_ToOpen", 4},
                 {"itemInDrawer", {{"ref", item}}}};
  json children = json::array();
  if (glow) children.push_back(Placed(id + "Glow", {0, 0, 0}, {{{"type", "Blink_Effect"}}}));
  return Placed(id, {x, 1, 5}, {ClipPlayer({Clip("Draw open new", 0.5f)}), drawer}, children);
}

json Item(const std::string& id, float x) {
  return Placed(id, {x, 1, 5}, {{{"type", "SphereCollider"}, {"isTrigger", true}}});
}

class Drawers : public interaction_testing::ChestRoom {
 protected:
  void SetUp() override {
    // The object "key" is merely what lies in the locked drawer. The key that unlocks it is the id
    // given to HoldKey, which must be 4.
    Open({Drawer("locked", -20, true, "key", true), Item("key", -20),
          Drawer("plain", -15, false, "kit", false), Item("kit", -15)});
  }
  Drawer_Script& DrawerOf(const std::string& id) { return Get<Drawer_Script>(id); }
};

TEST_F(Drawers, LockedDrawerRefusesMissingAndWrongKeysThenOpensInTheSameUseAsTheUnlock) {
  auto& drawer = DrawerOf("locked");
  // -1 leaves the hands empty and 3 is a wrong id; both get the same message.
  for (int key : {-1, 3}) {
    if (key >= 0) HoldKey(key);
    // Clears the last round's warning, so the message has to be shown anew.
    Hud().Hide_Warning();
    drawer.Interact();
    EXPECT_TRUE(drawer.isLocked);
    EXPECT_FALSE(drawer.isOpened);
    EXPECT_EQ(LastSound(), "door_locked");
    EXPECT_EQ(Warning(), "Locked! Find the key.");
    EXPECT_EQ(KeyInHands(), key >= 0);
    EXPECT_FALSE(Playing("locked", "Draw open new"));
    Seconds(0.35);
  }

  HoldKey(4);
  const int sounds = SoundCount();
  drawer.Interact();
  EXPECT_FALSE(drawer.isLocked);
  EXPECT_TRUE(drawer.isOpened);
  EXPECT_FALSE(KeyInHands());
  EXPECT_EQ(SoundCount(), sounds + 2);  // the unlock, then the drawer
  EXPECT_EQ(LastSound(), "drawer_open");
  EXPECT_TRUE(Playing("locked", "Draw open new"));
  auto& glow = Get<Varkhold::Blink_Effect>("lockedGlow");
  EXPECT_EQ(glow.speed, 0);

  // Checks fall on both sides of each delay: 0.4 and 0.6 s for the glow, 0.9 and 1.1 s for the
  // item.
  Seconds(0.4);
  EXPECT_TRUE(glow.IsEnabled());
  Seconds(0.2);
  EXPECT_FALSE(glow.IsEnabled()) << "the frozen glow goes out half a second after opening";
  Seconds(0.3);
  EXPECT_FALSE(Reachable("key"));
  Seconds(0.2);
  EXPECT_TRUE(Reachable("key"));
}

TEST_F(Drawers, UsesToggleTheOpenFlagAndOnlyOpeningPlaysTheClip) {
  auto& drawer = DrawerOf("plain");
  EXPECT_FALSE(Reachable("kit"));
  drawer.Interact();
  EXPECT_TRUE(drawer.isOpened);
  Seconds(0.2);
  drawer.Interact();  // within 0.3 s
  EXPECT_TRUE(drawer.isOpened);

  // About 1.2 s after opening, the half-second clip is over and the item has been released.
  Seconds(1.0);
  EXPECT_TRUE(Reachable("kit"));
  EXPECT_NEAR(Object("plain")->transform.EulerAngles().y, 90, 0.5);
  const int sounds = SoundCount();
  drawer.Interact();
  EXPECT_FALSE(drawer.isOpened);
  EXPECT_EQ(SoundCount(), sounds + 1);
  EXPECT_EQ(LastSound(), "drawer_open");
  // Past the 0.3 s limit, so the next use counts. Closing clears the flag and plays the sound but
  // leaves the drawer turned and the item reachable.
  Seconds(0.35);
  EXPECT_FALSE(Playing("plain", "Draw open new"));
  EXPECT_NEAR(Object("plain")->transform.EulerAngles().y, 90, 0.5) << "closing does not move it";
  EXPECT_TRUE(Reachable("kit"));

  drawer.Interact();
  EXPECT_TRUE(drawer.isOpened);
  EXPECT_TRUE(Playing("plain", "Draw open new"));
  EXPECT_TRUE(Reachable("kit"));
}

}  // namespace
