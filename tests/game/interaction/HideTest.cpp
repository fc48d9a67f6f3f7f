/*
 * Enters a hiding place with Hide_Script::Hide and leaves it with the HUD's leave button, once per
 * control scheme and starting button state. Hiding swaps the player, main camera and game UI for
 * the bed's own camera, and the hero remembers the place even after leaving. A click within a
 * quarter of a second of entering is ignored.
 */
#include <gtest/gtest.h>

#include "game/interaction/ChestRoomFixture.h"
#include "game/interaction/Hide_Script.h"

namespace {

using interaction_testing::json;
using interaction_testing::Placed;
using Varkhold::Hide_Script;

// The button's starting state is set apart from the scheme, so the test shows that hiding sets it
// whatever it was before.
struct Controls {
  const char* controllerType;
  bool buttonAtStart;
  bool buttonWhileHiding;
  bool buttonAfterLeaving;
};

class HidingPlace : public interaction_testing::ChestRoom, public ::testing::WithParamInterface<Controls> {
 protected:
  void SetUp() override {
    json bedCam = Placed("bedCam", {0, 0.3, 0}, {{{"type", "Camera"}}});
    // Must start inactive, because the bed camera being active is one of the signs of hiding that
    // ExpectHiding checks.
    bedCam["active"] = false;
    Open(
        {Placed("bed", {-20, 0, -5}, {{{"type", "Hide_Script"}, {"camera", {{"ref", "bedCam"}}}}}, {bedCam})},
        {{"controllerType", GetParam().controllerType}}, {{"Button_HideOut", GetParam().buttonAtStart}});
  }
  // Checks both sides of the swap, so a half-finished change, such as two cameras active at once,
  // fails.
  void ExpectHiding(bool hiding) {
    EXPECT_EQ(Hero().isHiding, hiding);
    EXPECT_EQ(Shown("player"), !hiding);
    EXPECT_EQ(Shown("camera"), !hiding);
    EXPECT_EQ(Shown("bedCam"), hiding);
    EXPECT_EQ(Shown("Panel_GameUI"), !hiding);
  }
};

TEST_P(HidingPlace, EntersAndLeavesOnceWithinAQuarterSecond) {
  auto& bed = Get<Hide_Script>("bed");
  // A warning is up beforehand so that the empty text after Hide shows that entering clears it.
  Hud().ShowWarningPanel("Locked. Find the key!");
  const int sounds = SoundCount();

  bed.Hide();
  ExpectHiding(true);
  EXPECT_EQ(Hero().hidingPlace.Get(), &bed);
  EXPECT_EQ(Warning(), "");
  EXPECT_EQ(LastSound(), "hide");
  EXPECT_EQ(SoundCount(), sounds + 1);
  EXPECT_EQ(Shown("Button_HideOut"), GetParam().buttonWhileHiding);

  Seconds(0.2);
  Hud().Click_Button_HideOut();  // too soon after entering
  ExpectHiding(true);
  EXPECT_EQ(SoundCount(), sounds + 1);

  // Now about 0.3 s after entering, so the same click is accepted.
  Seconds(0.1);
  Hud().Click_Button_HideOut();
  ExpectHiding(false);
  EXPECT_EQ(Hero().hidingPlace.Get(), &bed) << "the last hiding place is kept";
  EXPECT_EQ(Warning(), "") << "leaving does not bring the warning back";
  EXPECT_EQ(SoundCount(), sounds + 2);
  EXPECT_EQ(Shown("Button_HideOut"), GetParam().buttonAfterLeaving);
}

// The leave button is the way out in both schemes: shown while hiding, hidden after.
INSTANTIATE_TEST_SUITE_P(Controls, HidingPlace,
                         ::testing::Values(Controls{"Mobile", false, true, false},
                                           Controls{"PcAndConsole", true, true, false},
                                           Controls{"PcAndConsole", false, true, false}),
                         [](const auto& info) {
                           // Two rows share a controller type, so the button state is added to
                           // keep the test names unique.
                           return std::string(info.param.controllerType) +
                                  (info.param.buttonAtStart ? "ButtonShown" : "ButtonHidden");
                         });

}  // namespace
