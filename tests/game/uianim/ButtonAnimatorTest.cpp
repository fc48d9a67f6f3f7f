/*
 * Checks the UI animator type by type: where each animation starts, where it is at chosen moments,
 * how it loops, and what enabling, disabling or destroying its element does. Most tests build an
 * inactive button, pick a type, show it and then sample position, scale, rotation or opacity at
 * set times after the enable. The count of live tweens serves as a second measure, since a leaked
 * or doubled animation may look right on screen. Further tests cover the delayed fade-in, the
 * loading bar and the shot flash, which have timelines of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/Tweens.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/uianim/ButtonAnimator.h"
#include "game/uianim/UiAnimFixture.h"

namespace {

using engine::Ease;
using Varkhold::ButtonAnimator;
using Type = ButtonAnimator::AnimationType;
using namespace uianim_testing;

class ButtonAnimatorTest : public UiAnim {
 protected:
  // An inactive button with an animator of `type`.
  ButtonAnimator& Button(Type type, Vector2 at = {0, 0}) {
    // The element is still inactive when the animator is added, so tests can set the type and
    // other fields before the enable step reads them.
    button = Element("Button", at);
    auto* animator = button->AddComponent<ButtonAnimator>();
    animator->animationType = type;
    return *animator;
  }
  void Show() {
    // Activating runs the enable step at once; the clock is restarted right after it, so the times
    // used in the tests count from the enable.
    button->SetActive(true);
    Restart();
  }
  GameObject* button = nullptr;
};

// ---- Every looping type ------------------------------------------------------------------------

enum class Probe { X, Y, ScaleX, ScaleY, AngleZ, Turned, Alpha };

float Read(Probe probe, const GameObject& go) {
  switch (probe) {
    case Probe::X:
      return Place(go).x;
    case Probe::Y:
      return Place(go).y;
    case Probe::ScaleX:
      return go.transform.LocalScale().x;
    case Probe::ScaleY:
      return go.transform.LocalScale().y;
    case Probe::AngleZ:
      return AngleZ(go);
    case Probe::Turned:
      return Turned(go);
    case Probe::Alpha:
      return Alpha(go);
  }
  // Reached only for a value outside the enum, since every enumerator returns above.
  return 0;
}

// An angle past 180 degrees reads as the turn the other way round.
float Folded(float degrees) {
  // Lets the flip's eased angle be compared when it overshoots: 185 degrees reads as 175. Negative
  // angles lose their sign, so -30 reads as 30.
  return degrees > 180 ? 360 - degrees : std::abs(degrees);
}

// One expected timeline, sampled at three moments through a single property. Times are in seconds
// from the enable; the values use the probe's own unit, such as degrees for angles or a factor for
// scale.
struct LoopRow {
  Type type;
  Probe probe;
  float start;     // right after the enable
  double firstAt;  // the end of the first step
  float first;
  double loopAt;  // a moment in the second cycle, where yoyo and restart differ
  float loop;
};

const std::vector<LoopRow>& LoopRows() {
  using P = Probe;
  // The loop values tell a yoyo from a restart. Scale takes 0.5 s each way, so at 0.6 s it is 0.1
  // s into the way back, the same as 0.8 of the way out; a restart would be at 0.2. Bounce rises
  // and falls in 0.6 s and then plays in reverse, so 0.75 s falls halfway through the drop and
  // reads 2.5, where a restart would read 7.5.
  static const std::vector<LoopRow> rows = {
      {Type::Bounce, P::Y, 0, 0.3, 10, 0.75, Along(Ease::OutQuad, 10, 0, 0.5f)},
      {Type::Scale, P::ScaleX, 1, 0.5, 1.2f, 0.6, Along(Ease::InOutSine, 1, 1.2f, 0.8f)},
      {Type::Fade, P::Alpha, 1, 1.0, 0.5f, 1.1, Along(Ease::OutQuad, 1, 0.5f, 0.9f)},
      {Type::Rotate, P::AngleZ, 0, 0.5, 10, 0.6, Along(Ease::InOutSine, 0, 10, 0.8f)},
      {Type::Pulse, P::ScaleX, 1, 0.6, 1.1f, 0.7, Along(Ease::InOutQuad, 1, 1.1f, 5 / 6.0f)},
      {Type::Slide, P::X, 0, 0.5, 20, 0.6, Along(Ease::InOutQuad, 0, 20, 0.8f)},
      {Type::Jump, P::Y, 0, 0.4, 20, 1.0, Along(Ease::OutBack, 20, 0, 0.5f)},
      {Type::Hover, P::Y, 0, 1.0, 5, 1.1, Along(Ease::InOutSine, 0, 5, 0.9f)},
      {Type::Flip, P::Turned, 0, 0.6, 180, 0.65, Folded(Along(Ease::InOutBack, 0, 180, 11 / 12.0f))},
      {Type::Flash, P::Alpha, 1, 0.3, 0.2f, 0.35, Along(Ease::OutQuad, 1, 0.2f, 5 / 6.0f)},
      {Type::ZoomInOut, P::ScaleX, 1, 0.5, 1.2f, 0.6, Along(Ease::InOutElastic, 1, 1.2f, 0.8f)},
      {Type::Swing, P::AngleZ, 0, 0.5, 15, 0.6, Along(Ease::InOutSine, 0, 15, 0.8f)},
      {Type::ElasticStretch, P::ScaleY, 1, 0.6, 0.9f, 0.7, Along(Ease::OutElastic, 1, 0.9f, 5 / 6.0f)},
      {Type::ElasticStretch2, P::ScaleX, 1, 0.6, 1.2f, 1.0, Along(Ease::InQuad, 1, 0.8f, 0.5f)},
      {Type::SideToSideThin, P::X, 0, 1.0, 200, 2.0, -200},
      {Type::CloudMoveEffect, P::X, 0, 5.0, 300, 10.5, 30},
      {Type::PhoneRingTwo, P::AngleZ, 0, 0.1, 15, 0.15, Along(Ease::InOutSine, 0, 15, 0.5f)},
      {Type::Heartbeat, P::ScaleX, 1, 0.3, 1.1f, 0.4, Along(Ease::InOutQuad, 1, 1.1f, 2 / 3.0f)},
      {Type::PopSettle, P::ScaleX, 1, 0.1, 1.4f, 0.45, Along(Ease::OutCubic, 1, 1.4f, 0.5f)},
      {Type::GlowFade, P::Alpha, 1, 1.0, 0.6f, 1.1, Along(Ease::InOutSine, 1, 0.6f, 0.9f)},
      {Type::TiltSwing, P::AngleZ, 0, 1.0, 10, 1.1, Along(Ease::InOutSine, 0, 10, 0.9f)},
      {Type::Breathing, P::ScaleX, 1, 2.0, 1.05f, 2.2, Along(Ease::InOutSine, 1, 1.05f, 0.9f)},
      {Type::DoubleTapRing, P::AngleZ, 0, 0.2, -20, 0.85, Along(Ease::InOutSine, 0, 20, 0.5f)},
      {Type::TinyNudge, P::AngleZ, 0, 0.2, 5, 0.25, Along(Ease::InOutSine, 0, 5, 0.75f)},
  };
  return rows;
}

TEST_F(ButtonAnimatorTest, EveryLoopingTypeStartsAtRestReachesItsEndAndLoopsTheWayItShould) {
  // Paused or not: the animators run on real time.
  for (float timeScale : {1.0f, 0.0f}) {
    for (const LoopRow& row : LoopRows()) {
      SCOPED_TRACE(testing::Message()
                   << "type " << static_cast<int>(row.type) << ", time scale " << timeScale);
      engine::Time::SetTimeScale(timeScale);
      Button(row.type);
      Show();
      EXPECT_NEAR(Read(row.probe, *button), row.start, 1e-3f);
      At(row.firstAt);
      EXPECT_NEAR(Read(row.probe, *button), row.first, 0.02f);
      At(row.loopAt);
      EXPECT_NEAR(Read(row.probe, *button), row.loop, 0.05f);
      // Types built from several steps must still count as one, so a single stop ends all of them.
      EXPECT_EQ(LiveTweens(), 1) << "one tween or one sequence per animation";
      engine::Destroy(button);
      // One frame is stepped after the destroy before counting. It also keeps a leftover tween of
      // this row from being counted in the next.
      world.Step();
      EXPECT_EQ(LiveTweens(), 0) << "the animation ends with its element";
    }
  }
}

TEST_F(ButtonAnimatorTest, SideToSideThinSwingsToBothEndsFixedAtTheStartAndBackTheSameWay) {
  Button(Type::SideToSideThin);
  Show();
  // The vector holds two unrelated readings: x is the position, y the horizontal scale. The ends
  // are absolute, so the second step goes from 200 to -200; a relative move of -200 would stop at
  // 0. The third and fourth seconds retrace the first two in reverse.
  const std::vector<std::pair<double, Vector2>> xAndScaleX = {
      {1, {200, 0.5f}}, {2, {-200, 1}}, {3, {200, 0.5f}}, {4, {0, 1}}};
  for (const auto& [at, expected] : xAndScaleX) {
    At(at);
    EXPECT_NEAR(Place(*button).x, expected.x, 0.05f) << "at " << at << " s";
    EXPECT_NEAR(button->transform.LocalScale().x, expected.y, 1e-3f) << "at " << at << " s";
  }
}

// The cycle is longer than the shake when a pause follows it: Shake moves for 1.0 s and rests for
// 0.2 s, while the other three repeat without a gap.
struct ShakeRow {
  Type type;
  bool position;  // else the rotation about z
  float strength;
  double shakeSeconds;
  double cycleSeconds;
};

TEST_F(ButtonAnimatorTest, ShakesStayWithinTheirStrengthSettleAtRestAndRepeat) {
  const std::vector<ShakeRow> rows = {{Type::Shake, true, 5, 1.0, 1.2},
                                      {Type::Wiggle, false, 15, 1.0, 1.0},
                                      {Type::PhoneRing, false, 25, 0.5, 0.5},
                                      {Type::BuzzVibrate, false, 10, 0.4, 0.4}};
  for (const ShakeRow& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    // The button is placed at 40, but enabling moves it to 0, so offsets are measured from 0.
    Button(row.type, {40, 0});
    Show();
    auto offset = [&] {
      // The strength limits each axis separately, so the larger of the two is compared and not the
      // length of the offset.
      if (row.position) return std::max(std::abs(Place(*button).x), std::abs(Place(*button).y));
      return std::abs(AngleZ(*button));
    };
    float largest = 0;
    // The small margin keeps rounding in the repeated additions from adding a sample at the very
    // end of the shake.
    for (double t = 0.05; t < row.shakeSeconds - 1e-6; t += 0.05) {
      At(t);
      EXPECT_LE(offset(), row.strength + 1e-3f);
      largest = std::max(largest, offset());
    }
    // A shake that never moved would satisfy the upper limit too, so at least a fifth of the
    // strength must be seen: 1 unit for Shake, 5 degrees for PhoneRing.
    EXPECT_GT(largest, row.strength * 0.2f);
    At(row.shakeSeconds);
    EXPECT_NEAR(offset(), 0, 1e-3f) << "back at rest when the shake is over";
    largest = 0;
    for (double t = row.cycleSeconds + 0.05; t < row.cycleSeconds + row.shakeSeconds - 0.05; t += 0.05) {
      At(t);
      largest = std::max(largest, offset());
    }
    EXPECT_GT(largest, row.strength * 0.2f) << "the next cycle shakes again";
    engine::Destroy(button);
    world.Step();
  }
}

// ---- The enable and disable steps --------------------------------------------------------------

TEST_F(ButtonAnimatorTest, EveryEnablePutsTheElementBackToRestBeforeAnimating) {
  ButtonAnimator& animator = Button(Type::Slide, {40, 0});
  button->transform.SetLocalScale({2, 2, 2});
  button->transform.SetLocalEulerAngles({0, 0, 30});
  Show();
  EXPECT_NEAR(Place(*button).x, 0, 1e-4f) << "(40, 0) jumps to (0, 0)";
  EXPECT_NEAR(button->transform.LocalScale().x, 1, 1e-5f);
  EXPECT_NEAR(AngleZ(*button), 0, 1e-3f);
  At(0.5);
  EXPECT_NEAR(Place(*button).x, 20, 0.05f) << "slides from the rest position, not from 40";

  At(0.7);
  button->SetActive(false);
  // Moved while disabled, the element must again start from rest, which shows that the reset
  // belongs to every enable and not just the first.
  button->GetComponent<engine::RectTransform>()->SetAnchoredPosition({40, 0});
  button->SetActive(true);
  EXPECT_NEAR(Place(*button).x, 0, 1e-4f);
  (void)animator;
}

TEST_F(ButtonAnimatorTest, DisableAndEnableLeaveExactlyOneRunningAnimation) {
  for (Type type :
       {Type::Scale, Type::ElasticStretch2, Type::Fade, Type::FadeInWithRaycast, Type::FlagWave}) {
    SCOPED_TRACE(static_cast<int>(type));
    Button(type);
    Show();
    for (int round = 0; round < 3; ++round) {
      // The clock is not restarted between rounds, so the animation is interrupted at 0.35, 1.35
      // and 2.35 s. The first stop catches the fade partway and the delayed fade-in still inside
      // its delay.
      At(0.35 + round);
      button->SetActive(false);
      // Checked without stepping a frame, so the stop has to happen inside the disable itself.
      EXPECT_EQ(LiveTweens(), 0) << "a disable stops the animation, sequences and opacity included";
      EXPECT_NEAR(Alpha(*button), 1, 1e-5f) << "a stopped fade gives its opacity back";
      button->SetActive(true);
      EXPECT_EQ(LiveTweens(), 1);
    }
    engine::Destroy(button);
    world.Step();
  }
}

TEST_F(ButtonAnimatorTest, BounceNeverGoesBelowWhereItStarted) {
  Button(Type::Bounce);
  Show();
  float lowest = 0, highest = 0;
  for (int frame = 0; frame < 80; ++frame) {
    world.Step();
    lowest = std::min(lowest, Place(*button).y);
    highest = std::max(highest, Place(*button).y);
  }
  EXPECT_GE(lowest, -1e-4f);
  EXPECT_NEAR(highest, 10, 1e-2f);
}

TEST_F(ButtonAnimatorTest, OpacityTypesAddTheGroupTheyNeedOnTheFirstEnable) {
  Button(Type::Flash);
  // Confirms that the element has no group beforehand; otherwise the check after the enable would
  // prove nothing.
  ASSERT_EQ(button->GetComponent<engine::CanvasGroup>(), nullptr);
  Show();
  ASSERT_NE(button->GetComponent<engine::CanvasGroup>(), nullptr);
  At(0.3);
  EXPECT_NEAR(Alpha(*button), 0.2f, 0.02f);
}

TEST_F(ButtonAnimatorTest, NoneAndValuesPastTheListStartNothing) {
  for (int value : {0, 33, 99, -1}) {
    Button(static_cast<Type>(value), {40, 0});
    Show();
    At(1);
    EXPECT_EQ(LiveTweens(), 0) << value;
    // The reset to rest happens even when no animation follows, so the button still moves from 40
    // to 0.
    EXPECT_FLOAT_EQ(Place(*button).x, 0) << value;
    engine::Destroy(button);
    world.Step();
  }
}

// ---- The special types -------------------------------------------------------------------------

TEST_F(ButtonAnimatorTest, AnimateToZeroSpendsHalfASecondGettingThereThenBounces) {
  Button(Type::AnimateToZeroAndPlay, {40, 0});
  Show();
  At(0.45);
  // The enable has already put the element at rest, so the half second of travel shows as standing
  // still. The bounce begins at 0.5 s and peaks 0.3 s later.
  EXPECT_NEAR(Place(*button).y, 0, 1e-4f);
  At(0.5 + 0.3);
  EXPECT_NEAR(Place(*button).y, 10, 0.02f);
  EXPECT_EQ(LiveTweens(), 1);
}

TEST_F(ButtonAnimatorTest, FadeInGrowsAfterItsDelayOfRealTimeAndOnlyThenTakesThePointer) {
  ButtonAnimator& animator = Button(Type::FadeInWithRaycast);
  auto* group = button->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
  animator.canvasGroup = group;
  animator.buttonImage = button->GetComponent<engine::Image>();
  // With the time scale at 0, scaled time stands still, so the delay and the growth can finish
  // only if both run on real time.
  engine::Time::SetTimeScale(0);  // shown on the pause screen
  Show();
  EXPECT_FALSE(animator.buttonImage->IsEnabled());
  EXPECT_FLOAT_EQ(button->transform.LocalScale().x, 0);
  At(0.45);
  EXPECT_FLOAT_EQ(button->transform.LocalScale().x, 0);
  EXPECT_FALSE(animator.buttonImage->IsEnabled());
  At(0.6);
  EXPECT_TRUE(animator.buttonImage->IsEnabled());
  EXPECT_GT(button->transform.LocalScale().x, 0.05f);
  EXPECT_FALSE(group->interactable) << "not pressable before it has grown in";
  // Growth takes 0.8 s after the 0.5 s delay, so the button is full size at 1.3 s, and only then
  // does the group accept input.
  At(0.5 + 0.8);
  EXPECT_NEAR(button->transform.LocalScale().x, 1, 1e-4f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_TRUE(group->interactable);
}

TEST_F(ButtonAnimatorTest, FadeInStoppedDuringItsDelayShowsTheImageAgain) {
  ButtonAnimator& animator = Button(Type::FadeInWithRaycast);
  animator.buttonImage = button->GetComponent<engine::Image>();
  Show();
  At(0.2);
  button->SetActive(false);
  // The image is hidden during the delay. Without this step a stop at 0.2 s would leave it hidden,
  // as nothing would run later to show it.
  EXPECT_TRUE(animator.buttonImage->IsEnabled());
}

TEST_F(ButtonAnimatorTest, FlagWaveTracesItsFigureOfEightAroundTheRestPosition) {
  Button(Type::FlagWave);
  Show();
  for (double at : {0.3, 1.1, 2.65}) {
    At(at);
    // The phase follows the absolute unscaled clock and not the time since the enable, so the
    // expected point is computed from that clock right after the sample time is reached.
    const float t = engine::Time::UnscaledTime();
    EXPECT_NEAR(Place(*button).x, 5 * std::cos(2 * t), 1e-3f) << at;
    EXPECT_NEAR(Place(*button).y, 10 * std::sin(4 * t), 1e-3f) << at;
  }
}

TEST_F(ButtonAnimatorTest, FillLoopRunsTheImageFillBackAndForthAndDoesNothingWithoutAnImage) {
  ButtonAnimator& animator = Button(Type::FillLoop);
  Show();
  At(1);
  // A missing image is accepted: no tween starts and the element keeps its rest position.
  EXPECT_EQ(LiveTweens(), 0);
  EXPECT_FLOAT_EQ(Place(*button).x, 0);

  button->SetActive(false);
  // Assigned while the button is inactive, because the next enable is what picks the image up.
  animator.targetImage = button->GetComponent<engine::Image>();
  Show();
  EXPECT_FLOAT_EQ(animator.targetImage->FillAmount(), 0);
  At(1);
  EXPECT_NEAR(animator.targetImage->FillAmount(), 1, 1e-3f);
  At(1.5);
  EXPECT_NEAR(animator.targetImage->FillAmount(), 0.5f, 1e-3f);
  At(2);
  EXPECT_NEAR(animator.targetImage->FillAmount(), 0, 1e-3f);
}

// ---- Loading bar and shot flash ----------------------------------------------------------------

TEST_F(ButtonAnimatorTest, LoadingModeFillsTheBarInSixSecondsWithItsLabelThenEnds) {
  ButtonAnimator& animator = Button(Type::Pulse);
  GameObject* bar = Element("Bar");
  bar->SetActive(true);
  auto* slider = bar->AddComponent<engine::Slider>();
  auto* label = bar->AddComponent<engine::Text>();
  animator.isLoading = true;
  animator.loadingSlider = slider;
  animator.loadingText = label;
  Show();
  // Loading does not begin with the enable but with the frame stepped here, so the clock is
  // restarted afterwards to count the six seconds from the bar's own start.
  world.Step();
  Restart();
  EXPECT_EQ(label->text, "0%  LOADING  ");
  EXPECT_FLOAT_EQ(button->transform.LocalScale().x, 1) << "no attention animation in loading mode";
  At(3.4);
  // 3.4 s of 6 is 56.67%, so the label rounds to the nearest whole number; cutting off the
  // fraction would show 56%.
  EXPECT_EQ(label->text, "57%  LOADING  ");
  At(6);
  EXPECT_EQ(label->text, "100%  LOADING  ");
  EXPECT_FLOAT_EQ(slider->Value(), 1);
  // The flag drops by itself when the bar is full, and setting it again is enough to start another
  // run from 0 on the next frame.
  EXPECT_FALSE(animator.isLoading);
  world.Step(5);
  EXPECT_EQ(LiveTweens(), 0);

  animator.isLoading = true;  // a new run
  world.Step();
  EXPECT_EQ(label->text, "0%  LOADING  ");
  EXPECT_EQ(LiveTweens(), 1);
}

TEST_F(ButtonAnimatorTest, LoadingModeWithoutItsBarIsAContentError) {
  world.WriteScene("A", R"({"objects": [{"name": "Bar", "components": [
      {"type": "RectTransform"}, {"type": "ButtonAnimator", "isLoading": true}]}]})");
  auto errors = world.Rt().scenes.LoadNow(0);
  // Must stop the test on failure, because the next line reads the first element. The load reports
  // the missing references as an error in its result.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Message().find("isLoading needs loadingSlider and loadingText"), std::string::npos)
      << errors[0].Message();
}

TEST_F(ButtonAnimatorTest, ShotFlashKicksTheScaleAndDipsTheOpacityOnce) {
  ButtonAnimator& animator = Button(Type::None);
  Show();
  world.Step();  // Start takes the group
  Restart();
  animator.GunShootFlashEffect();
  // Scale and opacity run on offset timelines. The scale peaks at 1.3 after 0.1 s and is back at 1
  // by 0.3 s; halfway down, the bounce easing has covered about 0.766 of the drop, which gives
  // roughly 1.07. The opacity is still full at 0.1 s, sits at 0.2 from 0.2 to 0.3 s and is
  // restored by 0.5 s.
  struct Moment {
    double at;
    float scale, alpha;
  };
  for (const Moment& m : std::vector<Moment>{
           {0.1, 1.3f, 1}, {0.2, Along(Ease::OutBounce, 1.3f, 1, 0.5f), 0.2f}, {0.3, 1, 0.2f}, {0.5, 1, 1}}) {
    At(m.at);
    EXPECT_NEAR(button->transform.LocalScale().x, m.scale, 0.02f) << m.at;
    EXPECT_NEAR(Alpha(*button), m.alpha, 0.02f) << m.at;
  }
  world.Step(2);
  EXPECT_EQ(LiveTweens(), 0);

  animator.GunShootFlashEffect();
  world.Step();
  animator.GunShootFlashEffect();  // fired again mid-flash: the new flash replaces the old
  EXPECT_EQ(LiveTweens(), 1);
}

}  // namespace
