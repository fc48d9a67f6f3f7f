// The start-up loading screen and the splash: timed presentations that then move on.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/Content.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/FrontendFixture.h"
#include "game/frontend/Loading.h"

namespace {

using frontend_testing::Canvas;
using frontend_testing::json;
using frontend_testing::Ui;
using Varkhold::Loading;

// With the default frame of 0.1 s, a count of steps reads directly as tenths of a second. Tests
// that need a coarser or uneven frame pass their own.
class LoadingScreen : public frontend_testing::FrontendFixture {
 protected:
  explicit LoadingScreen(double frameTime = 0.1) : FrontendFixture(frameTime) {}

  // The screen in scene S0, with `pictures` pictures and the given fields.
  void LaunchScreen(int pictures, json fields = json::object()) {
    json sprites = json::array();
    for (int i = 0; i < pictures; ++i) sprites.push_back("picture" + std::to_string(i) + ".png");
    // The three refs are matched by id to the child objects built below, so an id renamed in one
    // place must be renamed in the other.
    json loading = {{"type", "Loading"},
                    {"loadingBar", {{"ref", "bar"}}},
                    {"loadingText", {{"ref", "hint"}}},
                    {"backgroundImage", {{"ref", "picture"}}},
                    {"backgroundSprites", sprites},
                    {"messages", {"Read the notes.", "Keep the light on."}}};
    // Copied after the defaults, so a field given by the test replaces the whole default value.
    // Passing one message leaves one message, not three.
    for (auto& [k, v] : fields.items()) loading[k] = v;
    Launch(
        "S0",
        json::array({Canvas(
            "screen", json::array({loading}),
            json::array({Ui("bar", json::array({{{"type", "Slider"}}})),
                         Ui("hint", json::array({{{"type", "Text"}, {"text", "designed"}}})),
                         Ui("picture", json::array({{{"type", "Image"}, {"sprite", "designed.png"}}}))}))}));
  }
  // Looked up again on each call, because tests launch the scene several times and a reference
  // kept from an earlier launch would point into a scene that is gone.
  Loading& Screen() { return Get<Loading>("screen"); }
  std::string Picture() { return Get<engine::Image>("picture").sprite.file; }
  std::string Hint() { return Get<engine::Text>("hint").text; }
  float Bar() { return Get<engine::Slider>("bar").Value(); }
};

// Four pictures over 12 s get 3 s each, so changes are due at 3, 6 and 9 s. One picture has
// nothing to change to, and with none the sprite designed into the scene stays.
TEST_F(LoadingScreen, PicturesAdvanceEvenlyOverTheDurationAndTheLastOneStays) {
  struct Case {
    int pictures;
    std::vector<double> changesAt;  // elapsed seconds at which a new picture shows
    const char* first;
  };
  for (const Case& c :
       {Case{4, {3, 6, 9}, "picture0.png"}, Case{1, {}, "picture0.png"}, Case{0, {}, "designed.png"}}) {
    SCOPED_TRACE(c.pictures);
    LaunchScreen(c.pictures);
    EXPECT_EQ(Picture(), c.first) << "from the first frame";
    std::vector<double> changes;
    std::string shown = Picture();
    // Runs 1 s past the duration on purpose: a return to the first picture at 12 s would be
    // recorded as a fourth change and fail the size check.
    for (int frame = 0; frame < 130; ++frame) {  // 13 s
      world->Step();
      if (Picture() != shown) changes.push_back(Screen().elapsedTime);
      shown = Picture();
    }
    ASSERT_EQ(changes.size(), c.changesAt.size());
    // A change can only be seen at the end of a frame, so it may be noted up to one frame of 0.1 s
    // late. The extra 1e-4 covers rounding in the summed time.
    for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_NEAR(changes[i], c.changesAt[i], 0.1 + 1e-4);
    if (c.pictures == 4) {
      EXPECT_EQ(Picture(), "picture3.png");
    }
  }
}

TEST_F(LoadingScreen, MessagesChangeAboutOnceASecondNeverInTheFirstFrame) {
  // A single message makes the expected text certain, whichever entry is chosen.
  LaunchScreen(0, {{"messages", {"Read the notes."}}});
  EXPECT_EQ(Hint(), "Read the notes.");
  // Writing the same message again would not be visible, so a marker is put in its place. It
  // survives until the next write, which shows when that write happens.
  Get<engine::Text>("hint").text = "scribbled";
  world->Step(9);  // 0.9 s
  EXPECT_EQ(Hint(), "scribbled");
  // Brings the time to 1.1 s, so the two checks stand on either side of the one-second mark.
  world->Step(2);
  EXPECT_EQ(Hint(), "Read the notes.") << "the one message is written again each second";
}

// 12 / 0.07 is about 171.4, so frame 171 stands at 11.97 s and frame 172 at 12.04 s, where an
// unclamped bar would pass 1.
class LoadingFinish : public LoadingScreen {
 protected:
  // Frames that do not divide the duration, so the last one overshoots it.
  LoadingFinish() : LoadingScreen(0.07) {}
};

TEST_F(LoadingFinish, TheBarFillsWithoutPassingOneThenCompletesAndTheStartUpScreenMovesOn) {
  for (bool splashScene : {true, false}) {
    SCOPED_TRACE(splashScene);
    LaunchScreen(4, {{"SplashScene", splashScene}});
    // The finish line of the first pass would otherwise still be counted, and the loop below would
    // end in the second pass before its first step.
    engine::LogSink::ClearCaptured();
    float highest = 0;
    double elapsed = 0;
    for (int frame = 0; frame < 200 && Count("✅ Loading Finished!") == 0; ++frame) {
      // Time and bar are read before the step, so after the loop they hold the state just before
      // the frame that logged the finish. The limit of 200 frames is 14 s, enough for the 12 s
      // run.
      elapsed = Screen().elapsedTime;
      highest = std::max(highest, Bar());
      world->Step();
    }
    EXPECT_FLOAT_EQ(highest, 1.0f);
    EXPECT_GE(elapsed, 12.0) << "finished on the first frame after the duration";
    EXPECT_LT(elapsed, 12.0 + 0.07 + 1e-4);
    EXPECT_EQ(Count("✅ Loading Finished!"), 1);
    if (!splashScene) {
      EXPECT_EQ(Hint(), "Loading Complete!");
    }
    world->Step(3);
    if (splashScene) {
      EXPECT_EQ(SceneIndex(), 1) << "the start-up screen leads to scene 1";
    } else {
      EXPECT_EQ(SceneIndex(), 0);
      EXPECT_EQ(Hint(), "Loading Complete!");
      EXPECT_FLOAT_EQ(Bar(), 1.0f);
      EXPECT_EQ(Count("✅ Loading Finished!"), 1);
    }
  }
}

// Switched off halfway and on again, by the component or by its object: one run, from 0.
TEST_F(LoadingFinish, AScreenSwitchedOffAndOnAgainRunsOnceFromTheStart) {
  // Both ways of switching off are tried, since disabling the component leaves its object active
  // while the other way deactivates the object itself.
  for (bool wholeObject : {false, true}) {
    SCOPED_TRACE(wholeObject);
    LaunchScreen(4);
    engine::LogSink::ClearCaptured();
    world->StepSeconds(5);
    if (wholeObject)
      Object("screen")->SetActive(false);
    else
      Screen().SetEnabled(false);
    world->Step(5);
    EXPECT_GT(Screen().elapsedTime, 4.9f) << "off: the run stands";
    const float before = Screen().elapsedTime;
    world->Step(5);
    EXPECT_FLOAT_EQ(Screen().elapsedTime, before);
    if (wholeObject)
      Object("screen")->SetActive(true);
    else
      Screen().SetEnabled(true);
    EXPECT_LT(Screen().elapsedTime, 0.1f) << "on again: from the start";
    // A run resumed from about 5 s would have finished by now, at 16.8 s. The restarted one is
    // still 0.2 s short of its 12 s.
    world->StepSeconds(11.8);
    EXPECT_EQ(Count("✅ Loading Finished!"), 0);
    world->StepSeconds(0.4);
    EXPECT_EQ(Count("✅ Loading Finished!"), 1);
    world->StepSeconds(6);
    EXPECT_EQ(Count("✅ Loading Finished!"), 1) << "never a second finish";
  }
}

TEST_F(LoadingScreen, MessagesWithoutATextToShowThemAreRefused) {
  world->WriteScene(
      "S0",
      json{{"name", "S0"},
           {"objects", json::array({{{"name", "Screen"},
                                     {"components", {{{"type", "Loading"}, {"messages", {"Hello"}}}}}}})}}
          .dump());
  // LoadNow returns the errors of the load, so the refusal can be checked by its text. The size is
  // asserted first because errors[0] needs an entry.
  const auto errors = world->Rt().scenes.LoadNow(0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Message().find("has messages but no loadingText to show them in"), std::string::npos)
      << errors[0].Message();
}

// ---- Splash ------------------------------------------------------------------------------------

class Splash : public frontend_testing::FrontendFixture {};

// The two steps bracket the 14 s mark at 13.9 and 14.1 s. The second half leaves for scene 3 after
// 5 s and then waits until 15 s, when a load that outlived the splash would have put scene 2 in
// its place.
TEST_F(Splash, LoadsTheMenuAfterFourteenSecondsUnlessTheSceneWasLeft) {
  const json splash = json::array({{{"name", "Splash"}, {"components", {{{"type", "SplashManager"}}}}}});
  Launch("S1", splash);
  world->StepSeconds(13.9);
  EXPECT_EQ(SceneIndex(), 1);
  world->StepSeconds(0.2);
  EXPECT_EQ(SceneIndex(), 2) << "the main menu";

  Launch("S1", splash);
  world->StepSeconds(5);
  engine::SceneManager::LoadScene(3);
  world->StepSeconds(10);
  EXPECT_EQ(SceneIndex(), 3) << "the pending load left with the splash";
}

}  // namespace
