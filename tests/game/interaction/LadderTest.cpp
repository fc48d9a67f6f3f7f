/*
 * Sets a carried ladder up at a spot through the HUD and checks which parts go and when: the item
 * script can no longer be found at once, while the ladder script and the spot are gone after the
 * frame.
 */
#include <gtest/gtest.h>

#include "game/interaction/ChestRoomFixture.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"

namespace {

using interaction_testing::Placed;
using Varkhold::Item_Script;
using Varkhold::Ladder_Script;

class Ladders : public interaction_testing::ChestRoom {};

TEST_F(Ladders, ASetUpLadderIsMarkedPutAndLosesItsInteractablePartsAtTheEndOfTheFrame) {
  Open({Placed("ladder", {-20, 1, 8},
               {{{"type", "BoxCollider"}, {"enabled", false}},
                {{"type", "Item_Script"}},
                {{"type", "Ladder_Script"}}}),
        Placed("spot", {-20, 0, 12}, {{{"type", "BoxCollider"}, {"isTrigger", true}}})});
  engine::GameObject& ladder = *Object("ladder");
  // Held as a reference before the call, so the test can read isPut and later see the script
  // destroyed.
  engine::Ref<Ladder_Script> flag = ladder.GetComponent<Ladder_Script>();
  Hero().Carrying_Ladder = &ladder;

  Hud().Drop_GrabbedLadder(Object("spot")->transform);
  ASSERT_TRUE(flag);
  EXPECT_TRUE(flag->isPut);
  EXPECT_EQ(ladder.GetComponent<Item_Script>(), nullptr);

  world->Step();
  EXPECT_FALSE(flag);
  EXPECT_EQ(Object("spot"), nullptr);
  EXPECT_TRUE(ladder.GetComponent<engine::BoxCollider>()->IsEnabled());
}

}  // namespace
