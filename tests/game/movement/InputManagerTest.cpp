/*
 * Checks the input manager's virtual buttons and axes: when button edges appear, how several axes
 * of one name are resolved against a physical one, and what unregistering an unknown control logs.
 * Controls live in a static registry shared by the tests, so a small wrapper registers each one
 * and removes it when the test's scope ends. The fixture supplies a world with input installed and
 * captures the log, because some results can be seen only there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/movement/FPS_InputManager.h"
#include "support/TestWorld.h"

namespace {

using Varkhold::FPS_InputManager;
using Varkhold::VirtualAxis;
using Varkhold::VirtualButton;

class InputManager : public ::testing::Test {
 protected:
  // Capture is cleared after it starts, so a test can compare the whole log with an exact list.
  // The sink's settings are static and outlast the fixture, which is why the destructor puts them
  // back.
  InputManager() {
    engine::InstallInput(world.Rt());
    engine::LogSink::SetStdout(false);
    engine::LogSink::StartCapture();
    engine::LogSink::ClearCaptured();
  }
  ~InputManager() override {
    engine::LogSink::StopCapture();
    engine::LogSink::SetStdout(true);
  }
  testing_support::TestWorld world;
};

// The registry lives for the whole run; each test takes its controls out again.
template <class Control>
struct Registered {
  // The registry refers to this very control and does not keep a copy: tests change its Value
  // later and lookups see the change. It must therefore be unregistered before it dies, which the
  // destructor body ensures by running ahead of the member's destruction. The value argument has
  // no effect for buttons.
  explicit Registered(std::string name, float value = 0) : control(std::move(name)) {
    if constexpr (std::is_same_v<Control, VirtualAxis>) {
      control.Value = value;
      FPS_InputManager::RegisterVirtualAxis(control);
    } else {
      FPS_InputManager::RegisterVirtualButton(control);
    }
  }
  ~Registered() {
    if constexpr (std::is_same_v<Control, VirtualAxis>)
      FPS_InputManager::UnregisterVirtualAxis(control);
    else
      FPS_InputManager::UnregisterVirtualButton(control);
  }
  Control control;
};

TEST_F(InputManager, VirtualButtonEdgesShowInTheFollowingFrameOnly) {
  Registered<VirtualButton> use("UseTest");
  world.Step(10);
  ASSERT_EQ(engine::Time::FrameCount(), 10);
  // The held state changes at once, but the edge is reported one frame later: a press in frame 10
  // reads as down in frame 11 and no longer in frame 12. Release follows the same pattern.
  use.control.Press();
  EXPECT_FALSE(use.control.GetButtonDown());
  EXPECT_TRUE(FPS_InputManager::GetButton("UseTest"));
  world.Step();
  EXPECT_TRUE(FPS_InputManager::GetButtonDown("UseTest"));
  EXPECT_EQ(FPS_InputManager::GetAxis("UseTest"), 1);  // a held button reads as a full axis
  use.control.Press();                                 // already held: the edge stays put
  world.Step();
  EXPECT_FALSE(use.control.GetButtonDown());
  EXPECT_TRUE(use.control.GetButton());
  use.control.Release();
  EXPECT_FALSE(FPS_InputManager::GetButton("UseTest"));
  EXPECT_FALSE(use.control.GetButtonUp());
  world.Step();
  EXPECT_TRUE(FPS_InputManager::GetButtonUp("UseTest"));
  world.Step();
  EXPECT_FALSE(FPS_InputManager::GetButtonUp("UseTest"));
  EXPECT_FALSE(VirtualButton("fresh").GetButtonDown());
}

TEST_F(InputManager, VirtualAxesResolveInRegistrationOrderBehindAMovingPhysicalAxis) {
  Registered<VirtualAxis> first("Horizontal", 0);
  Registered<VirtualAxis> second("Horizontal", 0.4f);
  Registered<VirtualAxis> third("Horizontal", -0.7f);
  world.Step();
  EXPECT_TRUE(FPS_InputManager::AxisExists("Horizontal"));
  // The first non-zero axis in registration order wins, not the largest: the leading 0 is skipped
  // and 0.4 is returned although -0.7 is stronger. Once the first axis holds -0.2 it takes over.
  EXPECT_FLOAT_EQ(FPS_InputManager::GetAxis("Horizontal"), 0.4f);
  first.control.Value = -0.2f;
  EXPECT_FLOAT_EQ(FPS_InputManager::GetAxisRaw("Horizontal"), -0.2f);
  engine::InputFeed::KeyDown(engine::KeyCode::D);
  world.Step();
  EXPECT_FLOAT_EQ(FPS_InputManager::GetAxisRaw("Horizontal"), 1);
  engine::InputFeed::KeyUp(engine::KeyCode::D);
  world.Step();
  first.control.Value = second.control.Value = third.control.Value = 0;
  EXPECT_EQ(FPS_InputManager::GetAxisRaw("Horizontal"), 0);
  EXPECT_FALSE(FPS_InputManager::AxisExists("NoSuchAxis"));
}

TEST_F(InputManager, UnregisteringUnknownControlsLogsAndChangesNothing) {
  Registered<VirtualAxis> kept("LookTest", 0.5f);
  // This control shares a registered name but is a different object. Removal has to match the
  // object as well as the name, otherwise it would take out the kept axis.
  VirtualAxis stranger("LookTest");
  VirtualAxis unnamed("NeverRegistered");
  FPS_InputManager::UnregisterVirtualAxis(unnamed);
  FPS_InputManager::UnregisterVirtualAxis(stranger);
  Registered<VirtualButton> keptButton("FireTest");
  VirtualButton strangerButton("FireTest");
  VirtualButton unnamedButton("NeverRegistered");
  FPS_InputManager::UnregisterVirtualButton(unnamedButton);
  FPS_InputManager::UnregisterVirtualButton(strangerButton);
  const std::vector<std::string> expected = {
      "Trying to unregister an axis NeverRegistered is not registered", "Requested axis LookTest exists.",
      "Trying to unregister a button that was never registered",
      "Requested button axis exists, but there's no such virtual button that you're trying to "
      "unregister"};
  EXPECT_EQ(engine::LogSink::Captured(), expected);
  EXPECT_FLOAT_EQ(FPS_InputManager::GetAxis("LookTest"), 0.5f);
  EXPECT_TRUE(FPS_InputManager::ButtonExists("FireTest"));
}

}  // namespace
