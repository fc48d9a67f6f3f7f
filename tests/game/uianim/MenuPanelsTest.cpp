// The animated main menu as shipped, played in process: its button column grows in one button
// after another, every panel it opens pops in to where the scene placed it and then answers
// the finger and the mouse, and PLAY, START and the hand hint keep moving where they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/MainMenu_Canvas.h"
#include "support/ShippedLevel.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using Varkhold::MainMenu_Canvas;

// Selects which input events Press feeds, so that the same control can be tried by touch and by
// mouse.
enum class Pointer { Finger, Mouse };

// Loads the MainMenu level afresh for each test and addresses its objects by scene id. The helpers
// look an object up again on each call, so no pointers are kept while panels open and close.
class MenuPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    level = std::make_unique<testing_support::ShippedLevel>("MainMenu");
    rt = &level->Rt();
    // Links are recorded in opened instead of being launched. Returning true tells the caller that
    // the launch succeeded.
    engine::Device::SetUrlLauncher([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    // One frame runs before any test body. The first test relies on it to find PLAY already
    // growing.
    rt->Frame(kFrame);
  }
  void TearDown() override {
    // The level goes first, while the launcher is still set. The launcher captures this fixture,
    // so it must be removed before the fixture is gone.
    level.reset();
    engine::Device::SetUrlLauncher(nullptr);
  }

  void Seconds(double s) { level->StepSeconds(s); }
  GameObject* Find(const std::string& id) {
    GameObject* go = level->Find(id);
    // An unknown id is recorded as a failure and null is still returned. Press stops on it, while
    // Shown, Alpha, Scale and Place use the result directly and need an id that exists.
    if (!go) ADD_FAILURE() << "no object " << id;
    return go;
  }
  // A press and release on the element's centre, through the input phase of two frames.
  void Press(const std::string& id, Pointer pointer) {
    GameObject* go = Find(id);
    ASSERT_TRUE(go);
    // The point is worked out at the moment of the press, so an element that is still moving is
    // hit where it is now. A failed assertion leaves only Press, and the calling test goes on.
    auto at = engine::Input::ResolveUiPoint(*go);
    ASSERT_TRUE(at) << id << " is not on screen";
    if (pointer == Pointer::Finger) {
      engine::InputFeed::TouchEvent(1, engine::TouchPhase::Began, *at);
      rt->Frame(kFrame);
      engine::InputFeed::TouchEvent(1, engine::TouchPhase::Ended, *at);
    } else {
      // The mouse button events carry no position, so the pointer has to be moved onto the element
      // first. A touch brings its position with each event.
      engine::InputFeed::MouseMove(*at);
      engine::InputFeed::MouseButtonDown(0);
      rt->Frame(kFrame);
      engine::InputFeed::MouseButtonUp(0);
    }
    rt->Frame(kFrame);
  }
  // Takes the parents into account: an active object under a hidden panel does not count as shown.
  bool Shown(const std::string& id) { return Find(id)->ActiveInHierarchy(); }
  float Alpha(const std::string& id) {
    auto* group = Find(id)->GetComponent<engine::CanvasGroup>();
    // An element without a CanvasGroup counts as fully opaque.
    return group ? group->alpha : 1.0f;
  }
  float Scale(const std::string& id) { return Find(id)->transform.LocalScale().x; }
  Vector2 Place(const std::string& id) {
    return Find(id)->GetComponent<engine::RectTransform>()->AnchoredPosition();
  }

  static constexpr double kFrame = testing_support::ShippedLevel::kFrame;
  std::unique_ptr<testing_support::ShippedLevel> level;
  engine::Runtime* rt = nullptr;
  std::vector<std::string> opened;
};

TEST_F(MenuPanels, TheButtonColumnGrowsInOneByOneToItsPlacesAndComesInAgainOnReturn) {
  const std::vector<std::pair<std::string, Vector2>> column = {
      {"Button_Play", {120, -40}}, {"Button_Settings", {120, -160}}, {"Button_Exit", {120, -280}}};
  EXPECT_GT(Scale("Button_Play"), 0);
  EXPECT_EQ(Scale("Button_Settings"), 0) << "the later buttons wait their turn, hidden";
  EXPECT_EQ(Scale("Button_Exit"), 0);
  // At 0.45 s the first button is done, the second is more than half grown and the third has not
  // begun, which fixes both the order and the stagger. After 0.8 s more the whole column must be
  // in.
  Seconds(0.45);
  EXPECT_NEAR(Scale("Button_Play"), 1, 1e-3f);
  EXPECT_GT(Scale("Button_Settings"), 0.5f);
  EXPECT_EQ(Scale("Button_Exit"), 0);
  Seconds(0.8);
  for (const auto& [id, place] : column) {
    SCOPED_TRACE(id);
    EXPECT_NEAR(Scale(id), 1, 1e-3f);
    EXPECT_NEAR(Place(id).x, place.x, 1e-3f);
    EXPECT_NEAR(Place(id).y, place.y, 1e-3f);
  }
  for (const char* link : {"Link_Privacy", "Link_MoreGames", "Link_Rate"}) EXPECT_NEAR(Scale(link), 1, 1e-3f);

  // Out to the settings and back: the column comes in again, to the same places.
  Press("Button_Settings", Pointer::Mouse);
  Seconds(0.6);
  Press("Settings_Back", Pointer::Finger);
  // The press has just brought the main panel back, so a last button below full size shows that
  // the entrance was replayed. Had the column merely been shown again, its scale would be 1 at
  // once.
  EXPECT_LT(Scale("Button_Exit"), 1);
  Seconds(1.3);
  for (const auto& [id, place] : column) {
    SCOPED_TRACE(id);
    EXPECT_NEAR(Scale(id), 1, 1e-3f);
    EXPECT_NEAR(Place(id).x, place.x, 1e-3f);
    EXPECT_NEAR(Place(id).y, place.y, 1e-3f);
  }
}

// Each opening: the control that opens it (none: the previous closer did), the panel, what pops
// in, and the control that closes it, pressed with the other pointer.
struct Opening {
  std::string opener;
  Pointer openWith;
  std::string panel;
  // The part that pops in, whose opacity, scale and place are checked. It may be the panel itself,
  // as with Panel_Settings, or an element with an id of its own.
  std::string dialog;
  std::string closer;
  Pointer closeWith;
  // The panel that must be showing after the closer is pressed, which for Story_Next is the
  // following panel, not the previous one.
  std::string backTo;
};

TEST_F(MenuPanels, EveryPanelPopsInToWhereTheSceneHasItAndAnswersBothPointers) {
  using P = Pointer;
  // The order matters. Story_Next in the fourth row opens Panel_Chapter, which is why the fifth
  // has no opener, and the fifth ends on Panel_Story, from where no main menu button could be
  // pressed.
  const std::vector<Opening> openings = {
      {"Button_Exit", P::Finger, "Pannel_Exit", "exitDialog", "Exit_No", P::Mouse, "Panel_MainMenu"},
      {"Button_Settings", P::Mouse, "Panel_Settings", "Panel_Settings", "Settings_Back", P::Finger,
       "Panel_MainMenu"},
      {"Button_Play", P::Finger, "Panel_Story", "Panel_StoryDialog", "Story_Back", P::Mouse,
       "Panel_MainMenu"},
      {"Button_Play", P::Mouse, "Panel_Story", "Panel_StoryDialog", "Story_Next", P::Finger, "Panel_Chapter"},
      {"", P::Finger, "Panel_Chapter", "Panel_ChapterDialog", "Chapter_Back", P::Mouse, "Panel_Story"},
  };
  // Read before anything opens, so these are the scene's own positions and not ones caught in the
  // middle of an animation.
  std::vector<Vector2> rests;
  for (const Opening& o : openings) rests.push_back(Place(o.dialog));
  // Runs up to 25 frames but stops as soon as the panel shows, so the checks that follow still
  // catch the beginning of its pop-in.
  auto until = [&](const std::string& id) {
    for (int frame = 0; frame < 25 && !Shown(id); ++frame) rt->Frame(kFrame);
    return Shown(id);
  };
  for (std::size_t i = 0; i < openings.size(); ++i) {
    const Opening& o = openings[i];
    SCOPED_TRACE(o.panel + " closed by " + o.closer);
    if (!o.opener.empty()) {
      Seconds(1.3);  // until the button column has come in
      Press(o.opener, o.openWith);
    }
    ASSERT_TRUE(until(o.panel));
    rt->Frame(kFrame);
    EXPECT_LT(Alpha(o.dialog), 1) << "still popping in";
    // Some dialogs grow and others slide in vertically, so either a smaller scale or a height more
    // than one unit off counts as being on the way.
    EXPECT_TRUE(Scale(o.dialog) < 0.99f || std::abs(Place(o.dialog).y - rests[i].y) > 1) << "on its way";
    Seconds(0.6);
    EXPECT_NEAR(Alpha(o.dialog), 1, 1e-3f);
    EXPECT_NEAR(Scale(o.dialog), 1, 1e-3f);
    EXPECT_NEAR(Place(o.dialog).x, rests[i].x, 1e-3f);
    EXPECT_NEAR(Place(o.dialog).y, rests[i].y, 1e-3f);
    Press(o.closer, o.closeWith);
    EXPECT_TRUE(until(o.backTo)) << o.closer << " took the press";
    EXPECT_FALSE(Shown(o.panel));
  }
}

TEST_F(MenuPanels, TheLinksAndTheGameLoadingPanelComeInAsWell) {
  Seconds(1.3);
  Press("Link_Rate", Pointer::Finger);
  Press("Link_Privacy", Pointer::Mouse);
  EXPECT_EQ(opened, (std::vector<std::string>{MainMenu_Canvas::instance->rateUsUrl,
                                              MainMenu_Canvas::instance->privacyPolicyUrl}));

  // Called directly instead of through a button. One frame later the picture must still be nearly
  // transparent, and 0.6 s after that fully opaque.
  MainMenu_Canvas::instance->click_onload();
  rt->Frame(kFrame);
  ASSERT_TRUE(Shown("Panel_Loading"));
  EXPECT_LT(Alpha("Panel_Loading"), 0.2f) << "the loading picture fades in over the menu";
  Seconds(0.6);
  EXPECT_NEAR(Alpha("Panel_Loading"), 1, 1e-3f);
}

// PLAY and START breathe and the hand pokes at PLAY, each inside a holder that keeps its place.
TEST_F(MenuPanels, TheAttentionLoopsMoveTheLookButNotThePlace) {
  struct Loop {
    // The loop animates look, while holder carries the position in the layout. With both on one
    // object, the loop and the placement would write to the same transform.
    std::string holder, look;
    Vector2 place;
    int routePanel;  // -1: on the main panel
  };
  // Chapter_Start comes last because its row leaves the main panel, on which the first two rows
  // depend.
  const std::vector<Loop> loops = {{"Button_Play", "Button_PlayFace", {120, -40}, -1},
                                   {"handHint", "handHintPicture", {630, -50}, -1},
                                   {"Chapter_Start", "Chapter_StartFace", {270, -290}, 1}};
  for (const Loop& l : loops) {
    SCOPED_TRACE(l.look);
    if (l.routePanel >= 0) MainMenu_Canvas::instance->OpenPanelByIndex(l.routePanel);
    // Lets the entrance finish first. Its growth from zero would otherwise be taken for the loop's
    // smallest scale.
    Seconds(1.5);
    // The scale limits start far outside the real range, so the first sample replaces both.
    float smallest = 10, largest = -10, furthest = 0;
    // Sampling each frame for 2.5 s catches the peak wherever in its cycle the loop happens to be.
    for (double t = 0; t < 2.5; t += kFrame) {
      rt->Frame(kFrame);
      smallest = std::min(smallest, Scale(l.look));
      largest = std::max(largest, Scale(l.look));
      furthest = std::max(furthest, Place(l.look).x);
    }
    EXPECT_NEAR(Place(l.holder).x, l.place.x, 1e-3f);
    EXPECT_NEAR(Place(l.holder).y, l.place.y, 1e-3f);
    if (l.holder == "handHint") {
      EXPECT_NEAR(furthest, 20, 0.5f) << "the hand slides 20 units and back";
    } else {
      // The breath only grows from full size: the scale runs between 1 and 1.05 and must not dip
      // below 1, apart from rounding.
      EXPECT_GE(smallest, 1 - 1e-3f);
      EXPECT_NEAR(largest, 1.05f, 2e-3f) << "a slow breath up to 1.05";
    }
  }
}

}  // namespace
