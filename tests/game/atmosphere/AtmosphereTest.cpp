/*
 * Builds lights, glowing meshes, thunder and an invisible touch area in code and steps them at
 * 0.02 s a frame. The fixtures add the engine components first and the effect under test after
 * them, then the tests read the light, material, sound or tap count that it changed. Pauses and
 * flash counts differ from run to run, so the tests check their ranges and work out the expected
 * frames from the values drawn. Frame counts and deadlines here depend on the fixed step length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/atmosphere/Blink_Effect.h"
#include "game/atmosphere/Empty_Graphics.h"
#include "game/atmosphere/Flickable_Object.h"
#include "game/atmosphere/Light_Flicker.h"
#include "game/atmosphere/Thunder_Manager.h"
#include "game/level/GameManager.h"
#include "support/TestWorld.h"

namespace {

using engine::Color;
using namespace Varkhold;

constexpr const char* kEmission = "_EmissionColor";

// On a straight ramp from 0 to 1 over one second, a channel moves 0.02 in a 0.02 s frame, so the
// tolerance covers about one frame of difference.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 0.02f) << what;
  EXPECT_NEAR(actual.g, expected.g, 0.02f) << what;
  EXPECT_NEAR(actual.b, expected.b, 0.02f) << what;
  EXPECT_NEAR(actual.a, expected.a, 0.02f) << what;
}

class Atmosphere : public ::testing::Test {
 protected:
  // The log switch is global, so the destructor has to turn output back on for whatever test runs
  // next.
  Atmosphere() { engine::LogSink::SetStdout(false); }
  ~Atmosphere() override { engine::LogSink::SetStdout(true); }

  engine::GameObject* Make(const std::string& name) { return world.World().CreateObject(name); }
  void Seconds(double s) { world.StepSeconds(s); }

  testing_support::TestWorld world{"", 0.02};
};

// ---- Glow ------------------------------------------------------------------------------------

class Glow : public Atmosphere {
 protected:
  // A plank whose mesh sits on a child, as imported models have it.
  Blink_Effect* MakeGlow(bool levelGlows) {
    auto* rules = Make("GameManager")->AddComponent<GameManager>();
    // Set before the glow component is added, so that the level's rule is in place when the glow
    // first looks at it.
    rules->blinkOnInteractableObjects = levelGlows;
    engine::GameObject* plank = Make("Plank");
    engine::GameObject* mesh = Make("Mesh");
    // The mesh must be attached before Blink_Effect is added: the glow has already found the
    // child's renderer when MakeGlow returns.
    mesh->transform.SetParent(&plank->transform, false);
    renderer = mesh->AddComponent<engine::MeshRenderer>();
    return plank->AddComponent<Blink_Effect>();
  }
  Color Emission() const { return renderer->material().GetColor(kEmission); }

  engine::MeshRenderer* renderer = nullptr;
};

TEST_F(Glow, PulsesOverTwoSecondsThenHoldsStartColourAndSwitchesOffHalfASecondLater) {
  Blink_Effect* glow = MakeGlow(true);
  ASSERT_EQ(glow->ren.Get(), renderer);
  EXPECT_TRUE(renderer->material().IsKeywordEnabled("_EMISSION"));

  Seconds(1.0);  // half a pulse at speed 1: the end colour
  ExpectColor(Emission(), glow->endColor, "mid pulse");
  // At 1.5 s the pulse is halfway back from the end colour, so green stands at 0.5. It would reach
  // the start colour again at 2 s.
  Seconds(0.5);
  ExpectColor(Emission(), {0, 0.5f, 0, 1}, "three quarters");
  ExpectColor(glow->a.GetColor(kEmission), Emission(), "the mirrored material");

  glow->Disable();
  world.Step();
  EXPECT_EQ(glow->speed, 0);
  ExpectColor(Emission(), glow->startColor, "held");
  // With the step above, 0.46 s of the half-second hold have passed. The next 0.1 s brings it to
  // 0.56 s and past the switch-off.
  Seconds(0.44);
  EXPECT_TRUE(glow->IsEnabled()) << "still held, not yet off";
  Seconds(0.1);
  EXPECT_FALSE(glow->IsEnabled());
  Seconds(1.3);
  ExpectColor(Emission(), glow->startColor, "stays on the start colour once off");
}

TEST_F(Glow, NeverPulsesInALevelWithGlowsSwitchedOff) {
  Blink_Effect* glow = MakeGlow(false);
  // Red is not a colour the glow produces, so any pulse would show up as a change.
  renderer->material().SetColor(kEmission, {1, 0, 0, 1});
  world.Step();
  EXPECT_FALSE(glow->IsEnabled());
  // A speed above zero would drive a pulse if the component were running. It was disabled on the
  // first step, so the value has no effect.
  glow->speed = 2;  // dropped from the inventory
  Seconds(0.7);
  ExpectColor(Emission(), {1, 0, 0, 1}, "the designer's emission, untouched");
}

TEST_F(Glow, DoorsHoldTheGlowThemselvesAndRunDisableNowOnTheirOwnObject) {
  Blink_Effect* glow = MakeGlow(true);
  auto* door = Make("Door")->AddComponent<engine::AudioSource>();  // any component of another object
  Seconds(0.3);
  glow->speed = 0;
  // The sequence belongs to the door but acts on the glow. The speed is set to zero by hand first,
  // because this route does not go through Disable.
  door->StartSequence(glow->DisableNow());
  Seconds(0.56);
  EXPECT_FALSE(glow->IsEnabled());
  ExpectColor(Emission(), glow->startColor, "held");

  // A glow destroyed during the wait is simply gone when it ends.
  Blink_Effect* other = MakeGlow(true);
  door->StartSequence(other->DisableNow());
  world.World().Destroy(&other->gameObject);
  // No expectation follows. Stepping past the half-second wait is the test: the sequence resumes
  // on the door after its glow has gone and must end quietly.
  Seconds(0.6);
}

// ---- Flickable light -------------------------------------------------------------------------

TEST_F(Atmosphere, BurstCalledTwiceEndsAtTheFirstDeadlineAndLeavesTheLightOn) {
  engine::GameObject* lamp = Make("Lamp");
  auto* light = lamp->AddComponent<engine::Light>();
  light->range = 9;
  auto* flick = lamp->AddComponent<Flickable_Object>();
  world.Step();
  // The component replaces the range of 9 set above with its own value.
  EXPECT_FLOAT_EQ(light->range, 6);

  flick->FlickerNow();
  int offFrames = 0;
  for (int i = 0; i < 25; ++i) {  // 0.5 s
    world.Step();
    offFrames += light->IsEnabled() ? 0 : 1;
  }
  flick->StartSequence(flick->Basla());
  // The first call was 0.5 s ago, so this stops at 0.96 s and the next wait at 1.02 s, on either
  // side of its one-second deadline. The second call's own deadline would be at 1.5 s.
  Seconds(0.46);
  EXPECT_TRUE(flick->FlickIt);
  Seconds(0.06);
  EXPECT_FALSE(flick->FlickIt) << "the burst ends one second after the first call";
  EXPECT_GT(offFrames, 0);

  // A flicker already running finishes, and none starts after it.
  Seconds(0.45);
  EXPECT_FALSE(flick->isFlickering);
  EXPECT_TRUE(light->IsEnabled());
  // Brings the total to about 1.97 s, well past the second call's deadline.
  Seconds(0.5);
  EXPECT_FALSE(flick->FlickIt) << "the second call's deadline changes nothing";
  EXPECT_TRUE(light->IsEnabled());
}

TEST_F(Atmosphere, FlickerDroppedByDeactivationLeavesTheLightOnAndFlickersAgainLater) {
  engine::GameObject* lamp = Make("Lamp");
  auto* light = lamp->AddComponent<engine::Light>();
  auto* flick = lamp->AddComponent<Flickable_Object>();
  world.Step();
  // Setting the flag directly starts a flicker without a burst and its deadline.
  flick->FlickIt = true;
  world.Step();
  ASSERT_TRUE(flick->isFlickering);
  ASSERT_FALSE(light->IsEnabled());
  // Deactivation drops the running sequence while the light is dark, so nothing is left to switch
  // it on again. The component has to restore the light and clear its running state itself, or the
  // next step could not start a new flicker.
  lamp->SetActive(false);
  lamp->SetActive(true);
  EXPECT_TRUE(light->IsEnabled());
  world.Step();
  EXPECT_TRUE(flick->isFlickering) << "a new flicker starts";
}

// ---- Flickering lamp -------------------------------------------------------------------------

TEST_F(Atmosphere, LampWithNoDelayRunsItsWholeBurstInConsecutiveFrames) {
  engine::GameObject* lamp = Make("Lamp");
  auto* light = lamp->AddComponent<engine::Light>();
  light->intensity = 2;
  auto* mesh = lamp->AddComponent<engine::MeshRenderer>();
  auto* flicker = lamp->AddComponent<Light_Flicker>();
  flicker->light = light;
  flicker->meshRenderer = mesh;
  world.Step();
  ASSERT_TRUE(flicker->isFlicking);
  EXPECT_FLOAT_EQ(flicker->startIntesity, 2);
  // The pause is drawn during the first step, so it can be read only after that.
  const float pause = flicker->waitTime;
  ASSERT_GE(pause, 2);
  ASSERT_LE(pause, 4);
  flicker->delayBetweenFlickers = 0;

  // Up to the end of the pause the lamp stays lit.
  while (engine::Time::GameTime() < pause - 0.03f) {
    world.Step();
    ASSERT_FLOAT_EQ(light->intensity, 2);
  }
  // The loop stops 0.03 s before the pause ends, so recording begins while the lamp is still lit
  // and the first dark frame is not missed.
  std::vector<float> frames;
  // Twenty frames are enough for the longest burst: at most 2 lit frames, then 2 * 7 = 14 frames
  // of flashing, which leaves at least 4 to show that the lamp stays lit.
  for (int i = 0; i < 20; ++i) {
    world.Step();
    frames.push_back(light->intensity);
  }
  const int flashes = static_cast<int>(flicker->flickerCount);
  ASSERT_GE(flashes, 3);
  ASSERT_LE(flashes, 7);
  // Lit frames until the burst, then dark and lit in turn, one frame each, then lit.
  const auto firstDark = std::find(frames.begin(), frames.end(), 0.0f) - frames.begin();
  ASSERT_LT(firstDark, 3);
  // A burst of 3 flashes takes 6 frames: even positions are dark and odd ones are back at the
  // starting intensity of 2.
  for (int i = 0; i < 2 * flashes; ++i)
    EXPECT_FLOAT_EQ(frames[firstDark + i], i % 2 == 0 ? 0 : 2) << "frame " << i << " of the burst";
  for (std::size_t i = firstDark + 2 * flashes; i < frames.size(); ++i) EXPECT_FLOAT_EQ(frames[i], 2);
  ExpectColor(mesh->material().GetColor(kEmission), {1, 1, 1, 1}, "lamp glow back on");
}

// ---- Thunder ---------------------------------------------------------------------------------

class Thunder : public Atmosphere {
 protected:
  Thunder_Manager* MakeThunder(float shortest, float longest) {
    engine::GameObject* sky = Make("Sky");
    light = sky->AddComponent<engine::Light>();
    // The light is off and the source silent before the manager is added, so any flash or sound
    // seen later comes from the manager.
    light->SetEnabled(false);
    auto* source = sky->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* thunder = sky->AddComponent<Thunder_Manager>();
    thunder->audioSource = source;
    thunder->thunderSounds = {engine::AudioClip::Find("thunder_1"), engine::AudioClip::Find("thunder_2")};
    thunder->anonymousWaitTime = shortest;
    thunder->maxWaitTime = longest;
    world.Step();
    return thunder;
  }
  // Steps `seconds`, counting the frames in which the light changed.
  int Changes(double seconds) {
    // Compares the state once per frame, so switching on and off within one frame counts as no
    // change. Adding 0.5 rounds the frame count to the nearest whole number instead of cutting off
    // a result such as 74.99.
    int changes = 0;
    bool was = light->IsEnabled();
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) {
      world.Step();
      if (light->IsEnabled() != was) ++changes;
      was = light->IsEnabled();
    }
    return changes;
  }

  engine::Light* light = nullptr;
};

TEST_F(Thunder, FlashesCountTimesWithASoundAndLeavesTheLightOff) {
  Thunder_Manager* thunder = MakeThunder(0.1f, 0.1f);
  EXPECT_GE(thunder->ThunderPeriod, 5);
  EXPECT_LE(thunder->ThunderPeriod, 10);
  EXPECT_EQ(thunder->ThunderPeriodMin, 10);
  EXPECT_EQ(thunder->ThunderPeriodMax, 30);
  EXPECT_EQ(thunder->testLight.Get(), light);

  // A period of zero makes the thunder due on the next step. Seven toggles 0.1 s apart fit well
  // within the 1.5 s below, and the next gap of at least 10 s keeps a second thunder out of the
  // count.
  thunder->ThunderPeriod = 0;
  const int changes = Changes(1.5);
  const int count = thunder->count;
  ASSERT_GE(count, 3);
  ASSERT_LE(count, 7);
  // From off, an odd count's last toggle turns the light on and off in the same frame.
  EXPECT_EQ(changes, count % 2 == 0 ? count : count - 1);
  EXPECT_FALSE(light->IsEnabled());
  EXPECT_TRUE(thunder->audioSource->isPlaying());
  const auto& clip = thunder->audioSource->clip;
  EXPECT_TRUE(clip == thunder->thunderSounds[0] || clip == thunder->thunderSounds[1]);
  // Starting a thunder draws the next gap from the minimum and maximum, which replaces the zero
  // written above.
  EXPECT_GE(thunder->ThunderPeriod, 10);
  EXPECT_LE(thunder->ThunderPeriod, 30);
}

TEST_F(Thunder, OverlappingThundersEachEndAndLeaveTheSkyDark) {
  Thunder_Manager* thunder = MakeThunder(0.3f, 0.5f);
  thunder->ThunderPeriod = 0;
  // Equal bounds fix the next gap at 0.5 s. Even 3 toggles at least 0.3 s apart take longer than
  // that, so the second thunder starts while the first is still flashing.
  thunder->ThunderPeriodMin = thunder->ThunderPeriodMax = 0.5f;
  world.Step();
  const float first = thunder->LastThunderTime;
  while (thunder->LastThunderTime == first) world.Step();
  thunder->ThunderPeriod = 1000;  // no third thunder
  // The longest sequence is about 7 * 0.5 = 3.5 s, so 8 s lets both finish before the light is
  // checked.
  Changes(8);
  EXPECT_FALSE(light->IsEnabled());
  EXPECT_EQ(Changes(5), 0) << "a flashing sequence never ended";
}

TEST_F(Thunder, QuietAndLoudSettingsChangeVolumeAndTheNextGapOnly) {
  Thunder_Manager* thunder = MakeThunder(0.1f, 0.1f);
  const float period = thunder->ThunderPeriod;
  thunder->DecreaseVolume();
  EXPECT_FLOAT_EQ(thunder->audioSource->volume, 0.15f);
  EXPECT_EQ(thunder->ThunderPeriod, period);
  // The gap in progress was drawn under the old bounds and is kept. Forcing a thunder makes the
  // manager draw again, now between 30 and 60.
  thunder->ThunderPeriod = 0;
  world.Step();
  EXPECT_GE(thunder->ThunderPeriod, 30);
  EXPECT_LE(thunder->ThunderPeriod, 60);
  thunder->IncreaseVolume();
  EXPECT_FLOAT_EQ(thunder->audioSource->volume, 1);
  EXPECT_EQ(thunder->ThunderPeriodMin, 10);
  EXPECT_EQ(thunder->ThunderPeriodMax, 30);
}

// ---- Invisible touch area --------------------------------------------------------------------

TEST_F(Atmosphere, InvisibleAreaTakesTapsAndDrawsNothing) {
  engine::Screen::SetSize(1280, 720);
  engine::InstallUi(world.Rt());
  auto* canvas = Make("Canvas")->AddComponent<engine::Canvas>();
  engine::GameObject* area = Make("TouchArea");
  area->transform.SetParent(&canvas->transform, false);
  area->AddComponent<engine::RectTransform>()->sizeDelta = {400, 400};
  area->AddComponent<Empty_Graphics>();
  int taps = 0;
  area->AddComponent<engine::Button>()->onClick.AddListener([&taps] { ++taps; });
  world.Step();
  // The tap lands at the centre of the 1280 by 720 screen, inside the 400 by 400 area. The area
  // has to accept it through Empty_Graphics although the UI reports no drawn element.
  engine::EventSystem::PointerDown(0, {640, 360});
  engine::EventSystem::PointerUp(0, {640, 360});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(engine::UiSystem::Get().DrawnElements(), 0);
}

}  // namespace
