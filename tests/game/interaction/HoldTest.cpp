/*
 * Drives a press-and-hold switch through the HUD's use button and checks when the hold completes
 * and what cancels it. While it runs the gauge drains from 1 to 0 and the hero is busy;
 * completing, cancelling or being swallowed each hide the gauge, refill it and free the hero.
 * Leaving the volume, releasing the button or losing the aim all cancel.
 */
#include <gtest/gtest.h>

#include "game/interaction/ItemFixture.h"

namespace {

using item_testing::ItemFixture;
using Varkhold::ItemType;

// A press-and-hold switch whose trigger volume holds the player.
class Hold : public ItemFixture {
 protected:
  // Sets the label, duration and gauge before Enter, so the switch is ready when the player is
  // found in range.
  Varkhold::Item_Script& MakeSwitch(float seconds) {
    LaunchItems();
    auto& item = MakeItem(ItemType::ItemToMaintain, "switch");
    item.interactionType = Varkhold::InteractionType::PressAndHold;
    item.gameObject.AddComponent<Varkhold::ItemTo_MaintainScript>()->durationForMaintain = seconds;
    item.imageToFill = &Gauge();
    auto* volume = item.gameObject.AddComponent<engine::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 1.5f;
    Enter(item);
    return item;
  }
  // In range, and aimed at as the HUD's use ray would find it.
  void Enter(Varkhold::Item_Script& item) {
    item.transform.SetPosition({0, 1, 1});
    // The trigger overlap is found while the world steps, so playerInRange is not up to date right
    // after the move.
    world->Step(2);
    ASSERT_TRUE(item.playerInRange);
    Hero().currentInteractable = &item;
  }
  bool GaugeShown() { return Gauge().gameObject.ActiveSelf(); }
};

TEST_F(Hold, LeavingTheVolumeCancelsTheHoldAndTheNextOneStartsFromZero) {
  auto& item = MakeSwitch(1);
  // A completed hold destroys the switch, so the Ref is what can still be tested afterwards.
  engine::Ref<engine::GameObject> go = &item.gameObject;
  Hud().UseButton_Down();
  EXPECT_TRUE(GaugeShown());
  EXPECT_TRUE(Hero().isHeroBusy);
  Seconds(0.5);
  EXPECT_NEAR(Gauge().FillAmount(), 0.5f, 0.03f);

  item.transform.SetPosition({0, 1, 30});
  world->Step(2);
  EXPECT_FALSE(item.playerInRange);
  EXPECT_FALSE(GaugeShown());
  EXPECT_EQ(Gauge().FillAmount(), 1);
  EXPECT_FALSE(Hero().isHeroBusy);
  EXPECT_EQ(item.holdRoutine, 0u);

  Enter(item);
  Hud().UseButton_Down();
  Seconds(0.9);
  EXPECT_TRUE(events.empty()) << "the earlier half does not count";
  // The gauge shows the time left: 1 - 0.9 / 1 = 0.1. Had the earlier 0.5 s counted, the hold
  // would already have ended.
  EXPECT_NEAR(Gauge().FillAmount(), 0.1f, 0.03f);
  Seconds(0.15);
  EXPECT_EQ(events, std::vector<std::string>{"switch"});
  EXPECT_FALSE(go);
  EXPECT_FALSE(GaugeShown());
  EXPECT_EQ(Gauge().FillAmount(), 1);
  EXPECT_FALSE(Hero().isHeroBusy);
}

TEST_F(Hold, ReleasingOrLookingAwayCancelsIt) {
  auto& item = MakeSwitch(1);
  Hud().UseButton_Down();
  Seconds(0.3);
  Hud().UseButton_Up();
  EXPECT_FALSE(GaugeShown());
  EXPECT_FALSE(Hero().isHeroBusy);

  Hud().UseButton_Down();
  Seconds(0.3);
  // Drops the aim while the player stays in range and the button stays down, so this alone must
  // end the hold.
  Hero().currentInteractable = nullptr;
  world->Step();
  EXPECT_FALSE(GaugeShown());
  EXPECT_FALSE(Hero().isHeroBusy);
  // Waits longer than the 0.7 s that was left, in case the cancelled hold were still running.
  Seconds(1);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(item.gameObject.ActiveSelf());
}

TEST_F(Hold, ACompletionTooSoonAfterAnotherUseIsSwallowed) {
  auto& item = MakeSwitch(0.3f);
  engine::Ref<engine::GameObject> go = &item.gameObject;
  // Using another item starts a limit that the switch shares. The hold ends about 0.4 s later,
  // still too soon, so it finishes without an event.
  MakeItem(ItemType::None).Interact();
  Seconds(0.1);
  Hud().UseButton_Down();
  Seconds(0.35);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(go) << "the switch stays";
  EXPECT_FALSE(GaugeShown());
  EXPECT_EQ(Gauge().FillAmount(), 1);
  EXPECT_FALSE(Hero().isHeroBusy);
  EXPECT_EQ(item.holdRoutine, 0u);
}

TEST_F(Hold, AHoldNeedsThePressAndHoldLabelTheDurationAndTheGauge) {
  auto& item = MakeSwitch(0.2f);
  item.interactionType = Varkhold::InteractionType::Grab;
  item.StartHoldUse();
  // The label is put back, so the missing gauge is the one thing left to refuse the second start.
  item.interactionType = Varkhold::InteractionType::PressAndHold;
  item.imageToFill = nullptr;
  item.StartHoldUse();
  EXPECT_FALSE(GaugeShown());
  EXPECT_FALSE(Hero().isHeroBusy);
  EXPECT_EQ(item.holdRoutine, 0u);
}

}  // namespace
