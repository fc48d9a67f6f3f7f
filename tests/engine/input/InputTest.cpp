/*
 * Checks how raw events and text timelines become the per-frame state that game code reads through
 * Input. Events come either from InputFeed calls or from a ScriptedInput that the input system
 * polls as a source; both take effect at the next world step, and the tests read the result after
 * it. One step is one frame of 1/60 s, so timelines can be matched to frame numbers and game time.
 * The parser tests need no world: they compare exact error texts, and the last one runs the real
 * program on a bad timeline.
 */
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class InputTest : public ::testing::Test {
 protected:
  // The device layer is installed as well because timelines can also change focus and
  // reachability, which are read back through AppFocus and Network.
  InputTest() {
    InstallDevice(world.Rt());
    InstallInput(world.Rt());
  }
  // Plays a timeline from its text.
  void Script(const std::string& text) {
    // The script is held by a shared pointer that the polling lambda copies, so it lives on with
    // the input system after this method returns. A malformed text throws from Parse before a
    // source is added.
    auto script = std::make_shared<ScriptedInput>(ScriptedInput::Parse(text, "test.txt"));
    world.Rt().GetSystem<InputSystem>()->AddSource([script] { script->Poll(); });
  }
  TestWorld world;
};

// The three key queries read in one frame, with equality, so that a whole history can be compared
// at once.
struct Edges {
  bool down, held, up;
  friend bool operator==(const Edges&, const Edges&) = default;
};
Edges KeyW() {
  return {Input::GetKeyDown(KeyCode::W), Input::GetKey(KeyCode::W), Input::GetKeyUp(KeyCode::W)};
}

TEST_F(InputTest, ScriptedPressIsDownInOneFrameAndHeldUntilReleased) {
  Script("# walk forward a little\nframe 3 key W down\n\nframe 6 key W up\n");
  std::vector<Edges> seen;
  // The first step makes the frame count 1, so after the Nth step the state is that of "frame N"
  // in the timeline.
  for (int frame = 1; frame <= 8; ++frame) {
    world.Step();
    ASSERT_EQ(Time::FrameCount(), frame);
    seen.push_back(KeyW());
  }
  // Entries are frames 1 to 8. Frame 3 is both down and held, frames 4 and 5 only held, and frame
  // 6 only up: a key no longer counts as held in the frame it is released.
  std::vector<Edges> expected = {{false, false, false}, {false, false, false}, {true, true, false},
                                 {false, true, false},  {false, true, false},  {false, false, true},
                                 {false, false, false}, {false, false, false}};
  EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, PressAndReleaseInOneFrameStillShowsAFrameHeld) {
  world.Step();
  // Both events arrive between two steps. Applied together they would cancel out and a quick press
  // would be lost, so the release is put off: the next frame shows down and held, the one after
  // shows up.
  InputFeed::KeyDown(KeyCode::W);
  InputFeed::KeyUp(KeyCode::W);
  world.Step();
  EXPECT_EQ(KeyW(), (Edges{true, true, false}));
  world.Step();
  EXPECT_EQ(KeyW(), (Edges{false, false, true}));
  world.Step();
  EXPECT_EQ(KeyW(), (Edges{false, false, false}));
}

TEST_F(InputTest, MouseButtonsNamedButtonsAndTimedEvents) {
  Script("time 0.05 mouse right click\nframe 2 key Space press\n");
  world.Step(2);  // game time 1/30 s: the timed click is not due yet; Space is
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  // The third step brings game time to 3/60 = 0.05 s, so the timed click falls due now. Space,
  // pressed in frame 2, is released in the same step because "press" spans two frames.
  world.Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // Button 1 also answers to the name "Fire2", just as Space answers to "Jump" above.
  EXPECT_TRUE(Input::GetButtonDown("Fire2"));
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, KeyAxesGlideWhileRawAxesJump) {
  InputFeed::KeyDown(KeyCode::D);
  world.Step();  // 1/60 s held
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  // The axis climbs 3 units a second, so one step gives 3/60 = 0.05. Thirty more steps would add
  // 1.5, but the value stops at 1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-4);
  world.Step(30);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
  // Reversing snaps through rest instead of gliding back across it.
  InputFeed::KeyUp(KeyCode::D);
  InputFeed::KeyDown(KeyCode::LeftArrow);
  // Gliding on from 1 would read 0.95 here. Starting from rest, one step towards the left gives
  // -0.05.
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60, 1e-4);
  InputFeed::KeyDown(KeyCode::UpArrow);
  world.Step();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1);
}

TEST_F(InputTest, MouseAxesAreThisFramesMovement) {
  // The first step sets a known position, so the movement measured in the next one starts from
  // (100, 100).
  InputFeed::MouseMove({100, 100});
  world.Step();
  // The move from (100, 100) gives (30, -20) and the delta adds (10, 0), in total (40, -20). At
  // 0.1 per pixel the axes read 4 and -2. The delta does not shift the pointer, which stays at
  // (130, 80).
  InputFeed::MouseMove({130, 80});
  InputFeed::MouseDelta({10, 0});
  world.Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  EXPECT_EQ(Input::MousePosition(), Vector2(130, 80));
  // With no new event the axis falls back to 0: it is one frame's movement, not a held value.
  world.Step();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputTest, TouchPhasesOverFrames) {
  // Frame 2 has no event, yet the finger is still down and must read as Stationary. An ended touch
  // is still counted in frame 4 and is gone in frame 5.
  Script("frame 1 touch 0 begin 10 20\nframe 3 touch 0 move 15 25\nframe 4 touch 0 end\n");
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 4; ++i) {
    world.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    phases.push_back(Input::GetTouch(0).phase);
    if (i == 2) {
      EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 5));
    }
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                             TouchPhase::Ended}));
  // The "end" event carries no coordinates, so the touch keeps the point of its last move.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(15, 25));
  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, TheFirstTouchActsAsTheLeftMouseButton) {
  InputFeed::TouchEvent(0, TouchPhase::Began, {50, 60});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(50, 60));
  InputFeed::TouchEvent(0, TouchPhase::Ended, {50, 60});
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TapsPressAtTheUiElementsCentreWithTouchOrMouse) {
  world.World().CreateObject("Canvas");
  auto* button = world.World().CreateObject("Play");
  button->transform.SetParent(&FindObject("Canvas")->transform);
  // Stands in for the UI: only "Play" has a point on screen. "Canvas" therefore exists but cannot
  // be tapped, which is a different refusal from "Nowhere", an object that is not found.
  Input::SetUiPointResolver([](GameObject& go) -> std::optional<Vector2> {
    if (go.name == "Play") return Vector2{300, 200};
    return std::nullopt;
  });
  LogSink::StartCapture();
  // The tap begins in frame 2 and ends in frame 3; the click goes down in frame 4 and up in frame
  // 5. Both bad taps fall in frame 6 and are logged with their own timeline line, 3 and 4, without
  // stopping the run.
  Script("frame 2 tap Canvas/Play\nframe 4 click Canvas/Play\nframe 6 tap Canvas\nframe 6 tap Nowhere\n");
  world.Step(2);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(300, 200));
  world.Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  world.Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(300, 200));
  world.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  world.Step();
  EXPECT_EQ(LogSink::CountCaptured("input: tap on \"Canvas\" (line 3): not a UI element on screen"), 1);
  EXPECT_EQ(LogSink::CountCaptured("input: tap on \"Nowhere\" (line 4): no such active object"), 1);
  LogSink::StopCapture();
  // The resolver is set through a static call, not on this test's world, so the test takes it out
  // again itself.
  Input::SetUiPointResolver(nullptr);
}

// Records focus changes as a component in the scene receives them, to compare with those an
// AppFocus listener hears.
class FocusProbe final : public Component {
 public:
  std::vector<bool> seen;
  void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
};

TEST_F(InputTest, TimelineDrivesFocusAndNetwork) {
  auto* probe = world.World().CreateObject("Probe")->AddComponent<FocusProbe>();
  std::vector<bool> heard;
  AppFocus::AddListener([&](bool f) { heard.push_back(f); });
  // W goes down in frame 1 and no release is ever sent, so the false in frame 2 can only come from
  // losing focus.
  InputFeed::KeyDown(KeyCode::W);
  Script("frame 2 focus lost\nframe 2 network carrier\nframe 3 focus gained\nframe 4 network none\n");
  world.Step(2);
  EXPECT_FALSE(AppFocus::HasFocus());
  EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "keys are let go when focus is lost";
  EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  world.Step(2);
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
}

TEST(ScriptedInputParse, MalformedLinesAreRefusedWithLineAndReason) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"frame 1 key W down\nframe 2 key Spcae down\n",
       "t.txt:2: unknown key \"Spcae\" (did you mean \"Space\"?)"},
      {"frame 0 key W down", "t.txt:1: frame must be a whole number from 1, got \"0\""},
      {"time -1 key W down", "t.txt:1: time must be a number of seconds from 0, got \"-1\""},
      {"at 5 key W down", "t.txt:1: a line starts with \"frame N\" or \"time S\", not \"at\""},
      {"# fine\nframe 3 key W", "t.txt:2: \"W\" needs one of: down, up, press"},
      {"frame 3 key", "t.txt:1: \"key\" needs a key name and down, up or press"},
      {"frame 3 key W sideways",
       "t.txt:1: unknown key action \"sideways\" (expected one of: down, up, press)"},
      {"frame 3 mouse left down now", "t.txt:1: unexpected \"now\" after \"down\""},
      {"frame 3 mouse move 10", "t.txt:1: expected a screen point X Y"},
      {"frame 3 mouse move 10 abc", "t.txt:1: expected numbers for X Y, got \"10 abc\""},
      {"frame 3 touch x begin 1 2", "t.txt:1: finger id must be a whole number 0..1000, got \"x\""},
      {"frame 3 tap", "t.txt:1: \"tap\" needs the object path of a UI element"},
      {"frame 3", "t.txt:1: expected \"frame N\" or \"time S\" followed by an event"},
      {"frame 3 focus away", "t.txt:1: unknown focus \"away\" (expected one of: lost, gained)"},
      {"frame 3 network wifi", "t.txt:1: unknown network \"wifi\" (expected one of: none, carrier, lan)"},
      {"frame 3 jump",
       "t.txt:1: unknown event \"jump\" (expected one of: key, mouse, touch, tap, click, focus, network)"},
  };
  for (const auto& c : cases) {
    try {
      ScriptedInput::Parse(c.text, "t.txt");
      // Reached only when Parse returns instead of throwing, so an accepted bad line fails the
      // test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
  // Object names may hold spaces, so the path runs to the end of the line, less the trailing
  // comment and the blanks before it.
  EXPECT_EQ(ScriptedInput::Parse("frame 2 tap Canvas/Main Menu/Play  # go\n", "t.txt").Size(), 1u);
}

// A timeline saved with CRLF line ends reads exactly like the same text with LF.
TEST(ScriptedInputParse, CrlfLineEndsAreText) {
  const std::pair<const char*, const char*> refused[] = {
      {"frame 5 tap \r\n", "t.txt:1: \"tap\" needs the object path of a UI element"},
      {"frame 1 key W down\r\nframe 5 click\t\r\n",
       "t.txt:2: \"click\" needs the object path of a UI element"},
      {"frame 5 key W down \r\n\r\nframe 6 key W sideways\r\n",
       "t.txt:3: unknown key action \"sideways\" (expected one of: down, up, press)"},
      {"frame 5 mouse move 1e39 0\r\n",
       "t.txt:1: X Y must be pixels within a million of the origin, got \"1e39 0\""},
  };
  for (const auto& [text, message] : refused) {
    try {
      ScriptedInput::Parse(text, "t.txt");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InputScriptError& e) {
      EXPECT_EQ(std::string(e.what()), message) << text;
    }
  }
  auto script = ScriptedInput::Parse("# start\r\nframe 2 tap Canvas/Play\r\nframe 3 key W up\r\n", "t.txt");
  EXPECT_EQ(script.Size(), 2u);
}

TEST(ScriptedInputProgram, AMalformedTimelineStopsTheProgram) {
  testing_support::TempDir dir;
  // The bad line is meant for frame 2 but the run is limited to one frame, so the error has to
  // come from reading the whole timeline up front.
  auto file = dir.Write("bad.txt", "frame 1 key W down\nframe 2 key W updown\n");
  std::string output;
  int code = testing_support::RunProgram("--headless --frames 1 --input " + file.string(), &output);
  EXPECT_NE(code, 0);
  EXPECT_NE(output.find(file.string() + ":2: unknown key action \"updown\" (did you mean \"down\"?)"),
            std::string::npos)
      << output;
}

}  // namespace
