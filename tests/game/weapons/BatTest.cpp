/*
 * Checks the bat's swing from the player's side: a click starts it, the blow lands about half a
 * second later, and the bat stays busy for about a second and a half. Each case launches its level
 * through the fixture, takes the bat and moves time on in frames, so the results depend on the
 * order of click, wait and probe. The outcome is read from the burst raised, the demon's health
 * and the hands' animation.
 */
#include <gtest/gtest.h>

#include "game/movement/Camera_Look.h"
#include "game/weapons/WeaponFixture.h"

namespace {

using weapon_testing::json;

class Bat : public weapon_testing::WeaponFixture {
 protected:
  void InHand(std::vector<json> targets = {}) {
    LaunchWeapons(json::object(), std::move(targets));
    TakeBat();
  }
};

TEST_F(Bat, TheBlowLandsHalfASecondAfterTheReleaseWithinThreeMetres) {
  struct Case {
    float distance;
    const char* struck;
  };
  // A target's position is the centre of a box 0.2 thick, so the near faces stand at 2.4 m and 3.4
  // m, one on each side of the 3 m reach.
  for (const Case& c : {Case{2.5f, "demon"}, Case{3.5f, ""}}) {
    InHand({Ahead("demon", c.distance)});
    engine::Ref<Varkhold::Demon_Script> demon = &MakeDemon("demon");
    const int sounds = Sounds();
    Click();
    EXPECT_TRUE(bat->isHitting);
    EXPECT_TRUE(Playing("handBat", "Hitting"));
    Seconds(0.44);
    EXPECT_EQ(Struck(), "") << c.distance << " m: still winding up";
    EXPECT_EQ(Sounds(), sounds);
    Seconds(0.08);
    EXPECT_EQ(Struck(), c.struck) << c.distance << " m";
    EXPECT_EQ(demon->health, *c.struck ? 60 : 100) << c.distance << " m";
    EXPECT_EQ(LastSound(), "bat_hit") << "the swing sounds whatever it meets";
    EXPECT_EQ(Sounds(), sounds + 1);
  }
}

TEST_F(Bat, AClickDuringTheSwingIsIgnoredAndTheNextSwingComesAfterASecondAndAHalf) {
  InHand({Ahead("demon", 2)});
  MakeDemon("demon");
  Click();
  Seconds(0.7);
  // Wipes the first blow's burst, so Struck() can only report a second one. Had the next click
  // started a swing, its blow would have landed within the 0.6 s wait.
  ForgetStrikes();
  Click();
  Seconds(0.6);
  EXPECT_EQ(Struck(), "") << "no second blow";
  EXPECT_TRUE(bat->isHitting) << "1.34 s after the first click";
  Seconds(0.2);
  EXPECT_FALSE(bat->isHitting) << "1.54 s after the first click";
  Click();
  EXPECT_TRUE(bat->isHitting);
  Seconds(0.54);
  EXPECT_EQ(Struck(), "demon");
}

TEST_F(Bat, TheGrabPutsTheBatInTheHandsAndTheAmmunitionPanelAway) {
  struct Case {
    const char* controller;
    bool hitButton;
  };
  for (const Case& c : {Case{"PcAndConsole", false}, Case{"Mobile", true}}) {
    LaunchWeapons({{"controllerType", c.controller}});
    // Shows the ammunition panel first, so that its absence afterwards is the grab's doing.
    Hud().Activate_PistolPanel();
    Varkhold::SetShown(Hud().Button_Hit, false);
    TakeBat();
    EXPECT_TRUE(Shown("handBat")) << c.controller;
    for (const char* other : {"handPistol", "handKey", "handLight", "Panel_Ammo"})
      EXPECT_FALSE(Shown(other)) << c.controller << ": " << other;
    EXPECT_EQ(Shown("Button_Hit"), c.hitButton) << c.controller;
    EXPECT_TRUE(bat->isGrabbed);
  }
}

// A swing cut short by hiding or by the hands being put away does not leave the bat busy.
TEST_F(Bat, ASwingCutShortLeavesTheBatReady) {
  for (bool hide : {true, false}) {
    InHand({Ahead("demon", 2)});
    MakeDemon("demon");
    auto* bed = world->World().CreateObject("Bed")->AddComponent<Varkhold::Hide_Script>();
    Click();
    Seconds(0.2);
    if (hide) {
      bed->Hide();
      Seconds(1);
      bed->Hide();
      world->Step();
    } else {
      Hud().Click_Inventory_NoHands();
      Seconds(0.2);
      Hud().Click_Inventory();
      ASSERT_TRUE(Varkhold::Inventory_Manager::IsOpen()) << "the inventory opens once the bat is put away";
      Hud().Click_Inventory();
    }
    // On either path at most about 1.3 s have passed since the click, less than a full swing, so
    // only the interruption can have freed the bat.
    EXPECT_FALSE(bat->isHitting) << (hide ? "after hiding" : "after putting the hands away");
    EXPECT_EQ(Struck(), "") << "the blow was lost with the swing";
    Click();
    EXPECT_TRUE(bat->isHitting) << "it swings again";
  }
}

}  // namespace
