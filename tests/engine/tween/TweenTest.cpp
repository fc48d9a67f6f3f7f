/*
 * Checks the tween system by stepping a test world in fixed frames and comparing animated values
 * with numbers worked out by hand. A tween reads its start through a getter when it begins and
 * writes through a setter on each frame; a sequence places tweens, pauses and callbacks on one
 * timeline. The tests follow this path through easing, delays, loops, nesting, killing by target
 * and the loss of a target or linked object. Handles stay usable after their tween has ended and
 * then report it as inactive. The last test covers how handles are shown as JSON and read from
 * content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/content/LoadContext.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenCodec.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Curve and its value at half time. The value may lie outside 0 to 1, as the Back and Elastic
// curves overshoot: InBack is about -0.088 there.
struct EaseCase {
  Ease ease;
  float midpoint;
};

// The midpoint tells curves of one family apart: InCubic is 0.5 cubed, 0.125, and OutCubic mirrors
// it as 1 - 0.125 = 0.875. InOut curves are symmetrical and pass 0.5, so for them the check can't
// tell one from another. The ends must be exact even where the plain formula isn't: 2^(10t - 10)
// gives about 0.001 at t = 0.
TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndPassesItsKnownMidpoint) {
  const std::vector<EaseCase> cases = {
      {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
      {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
      {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
      {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
      {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
      {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
      {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
      {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
      {Ease::InOutBounce, 0.5f},
  };
  // Fails when the table gets longer or shorter, as a reminder to keep it in step with the
  // enumeration.
  ASSERT_EQ(cases.size(), 31u);  // every curve of the enumeration
  for (const auto& c : cases) {
    // Adds the number of the curve to a failure message, since the loop shares its lines among
    // them.
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 0), 0);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 1), 1);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.midpoint, 1e-5f);
  }
  // Tests below that set no ease rely on this for their expected values.
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

// Fixture with an installed tween system and one float to animate.
class TweenTest : public ::testing::Test {
 protected:
  // 0.1 s frames keep the arithmetic readable.
  testing_support::TestWorld w{"", 0.1};
  void SetUp() override { InstallTweens(w.Rt()); }
  float x = 0;
  // The lambdas read and write the fixture's x, so a tween started here sees whatever x holds when
  // it begins, not when it was made.
  Tween FloatTo(float end, float duration) {
    return Tween::To<float>([this] { return x; }, [this](float v) { x = v; }, end, duration);
  }
};

// Uses its own world without InstallTweens, so the first tween has to bring the system up itself.
// It must also be stepped from the first frame on: five frames are half of the duration and give
// 0.5.
TEST(TweenSystemTest, FirstTweenWithoutAnInstalledSystemStillRunsOnTime) {
  testing_support::TestWorld w{"", 0.1};
  float x = 0;
  Tween::To<float>([&] { return x; }, [&](float v) { x = v; }, 1, 1).SetEase(Ease::Linear);
  w.Step(5);
  EXPECT_NEAR(x, 0.5f, 1e-3f);
}

// OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, hence 7.5. The three extra frames would reveal a
// second completion.
TEST_F(TweenTest, ReachesTheEndAlongTheDefaultEaseAndCompletesOnce) {
  int completions = 0;
  Tween t = FloatTo(10, 1).OnComplete([&] { ++completions; });
  w.Step(5);
  EXPECT_NEAR(x, 7.5f, 1e-4f);  // OutQuad at half time
  w.Step(5);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FALSE(t.IsActive());
  w.Step(3);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItIsOver) {
  FloatTo(10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  w.Step(4);
  x = 2;  // changed during the delay: the tween starts from here
  w.Step(1);
  EXPECT_FLOAT_EQ(x, 2);
  // Half of the way from 2 to 10 is 6. A start read when the tween was created would give 5.
  w.Step(5);
  EXPECT_NEAR(x, 6, 1e-4f);
}

// Incremental moves both ends by the change of one cycle, so its cycles end at 10, 20, 30 and 40.
// Yoyo runs every second cycle backwards, so an even number of cycles ends at the start value.
TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    std::vector<float> afterEachCycle;
  };
  const std::vector<Case> cases = {
      {LoopType::Restart, {10, 10, 10, 10}},
      {LoopType::Yoyo, {10, 0, 10, 0}},
      {LoopType::Incremental, {10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    x = 0;
    int steps = 0;
    // Each case runs to completion before the next begins, so no older tween writes to x after it
    // is reset.
    Tween t = FloatTo(10, 1).SetEase(Ease::Linear).SetLoops(4, c.type).OnStepComplete([&] { ++steps; });
    for (std::size_t cycle = 0; cycle < c.afterEachCycle.size(); ++cycle) {
      w.Step(10);
      if (cycle + 1 < c.afterEachCycle.size()) {
        // At a cycle boundary a restarting tween already shows the next cycle's start.
        if (c.type != LoopType::Restart) {
          EXPECT_NEAR(x, c.afterEachCycle[cycle], 1e-3f);
        }
      } else {
        EXPECT_NEAR(x, c.afterEachCycle[cycle], 1e-3f);
      }
    }
    EXPECT_FALSE(t.IsActive());
    // The last cycle raises the step callback too, besides completing the tween.
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(t.CompletedLoops(), 4);
  }
}

// A loop count of -1 never ends. Three pairs of cycles are checked so that an error building up
// from cycle to cycle would show.
TEST_F(TweenTest, EndlessYoyoIsBackAtTheStartAfterEveryEvenCycle) {
  FloatTo(10, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  for (int pair = 1; pair <= 3; ++pair) {
    w.Step(5);
    EXPECT_NEAR(x, 10, 1e-3f);
    w.Step(5);
    EXPECT_NEAR(x, 0, 1e-3f) << "after cycle " << pair * 2;
  }
}

// Join starts at the same time as the step before it and doesn't lengthen the sequence when it is
// no longer than that step. The length is therefore 1 + 0.5 + 1 = 2.5 s, with the callback taking
// no time.
TEST_F(TweenTest, JoinedTweenRunsAlongsideTheStepBeforeItAndAppendWaitsForBoth) {
  float y = 0, z = 0;
  std::vector<float> callbackAt;
  Sequence s = Sequence::Create();
  s.Append(FloatTo(10, 1).SetEase(Ease::Linear))
      .Join(Tween::To<float>([&] { return y; }, [&](float v) { y = v; }, 20, 1).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { callbackAt.push_back(Time::GameTime()); })
      .Append(Tween::To<float>([&] { return z; }, [&](float v) { z = v; }, 4, 1).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  w.Step(5);
  EXPECT_NEAR(x, 5, 1e-3f);
  EXPECT_NEAR(y, 10, 1e-3f);
  EXPECT_FLOAT_EQ(z, 0);
  w.Step(10);  // 1.5 s: both done, interval over
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FLOAT_EQ(y, 20);
  ASSERT_EQ(callbackAt.size(), 1u);
  // The last step began at 1.5 s, so at 2.0 s it is half done and z is 2.
  w.Step(5);
  EXPECT_NEAR(z, 2, 1e-3f);
  w.Step(5);
  EXPECT_FLOAT_EQ(z, 4);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceStepReadsItsStartWhenReachedAndYoyoStaysInRange) {
  // A bounce: up 10 then back down, looping back and forth.
  Sequence s = Sequence::Create();
  // Both tweens are made while x is 0. The second must read its start when reached, at 10; read
  // any earlier, it would run from 0 to 0. Backward cycles have to reuse the starts recorded on
  // the way forward.
  s.Append(FloatTo(10, 0.3f)).Append(FloatTo(0, 0.3f)).SetLoops(-1, LoopType::Yoyo);
  float lowest = 0, highest = 0;
  // Four seconds cover more than six cycles of 0.6 s, so both directions are seen several times.
  for (int i = 0; i < 40; ++i) {
    w.Step(1);
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  EXPECT_GE(lowest, -1e-4f);
  EXPECT_NEAR(highest, 10, 1e-3f);
}

TEST_F(TweenTest, RestartingSequenceRewindsItsStepsIncludingNestedSequences) {
  Sequence inner = Sequence::Create();
  inner.Append(FloatTo(10, 0.5f).SetEase(Ease::Linear));
  int cycles = 0;
  Sequence outer = Sequence::Create();
  outer.AppendInterval(0.5f).Append(inner).SetLoops(2, LoopType::Restart).OnStepComplete([&] { ++cycles; });
  // The inner step starts at 0.5 s, so it is 0.3 s into its 0.5 s and x is 6.
  w.Step(8);  // 0.8 s
  EXPECT_NEAR(x, 6, 1e-3f);
  // The restart has to put x back at 0 although the interval itself writes nothing. Without the
  // rewind, x would stay at 10 until the inner sequence began again.
  w.Step(4);  // 0.2 s into the second cycle: back in the interval, at the start
  EXPECT_NEAR(x, 0, 1e-3f);
  EXPECT_EQ(cycles, 1);
  w.Step(6);
  EXPECT_NEAR(x, 6, 1e-3f);
  w.Step(3);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_EQ(cycles, 2);
  EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenTest, InsertPlacesAStepAtATime) {
  Sequence s = Sequence::Create();
  // Nothing fills the first half second. At 0.8 s the step is 0.3 s into its 0.5 s, which gives
  // 0.6.
  s.Insert(0.5f, FloatTo(1, 0.5f).SetEase(Ease::Linear));
  w.Step(5);
  EXPECT_NEAR(x, 0, 1e-4f);
  w.Step(3);
  EXPECT_NEAR(x, 0.6f, 1e-3f);
}

// After 0.6 s the scale is 1 + 2 * 0.6 = 2.2 and the x position 4 * 0.6 = 2.4. Kill returns how
// many tweens it stopped. The value is neither reset nor finished, and the completion callback
// doesn't run.
TEST_F(TweenTest, KillByTargetLeavesTheValueWhereItStopped) {
  auto* go = w.World().CreateObject("Box");
  int completions = 0;
  Tween scale =
      Tweens::Scale(go->transform, 3.0f, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Tween move = Tweens::LocalMove(go->transform, {4, 0, 0}, 1).SetEase(Ease::Linear);
  float other = 0;
  Tween unrelated = Tween::To<float>([&] { return other; }, [&](float v) { other = v; }, 1, 1);
  w.Step(6);
  EXPECT_EQ(Tweens::Kill(&go->transform), 2);
  Vector3 stopped = go->transform.LocalScale();
  EXPECT_NEAR(stopped.x, 2.2f, 1e-3f);
  w.Step(10);
  // Compared exactly, since a stopped tween must not write at all.
  EXPECT_EQ(go->transform.LocalScale(), stopped);
  EXPECT_NEAR(go->transform.LocalPosition().x, 2.4f, 1e-3f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FLOAT_EQ(other, 1);  // other targets run on
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsOnComplete) {
  int completions = 0;
  Tween t = FloatTo(10, 1).OnComplete([&] { ++completions; }).SetTarget(&x);
  w.Step(3);
  // A target is just an address used as a key, so the address of a plain float will do. The second
  // argument finishes the tween before removing it, here from 0.3 s straight to 10.
  EXPECT_EQ(Tweens::Kill(static_cast<const void*>(&x), true), 1);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_EQ(completions, 1);
  w.Step(2);
  EXPECT_EQ(completions, 1);
}

// An element's tweens may be filed under its Transform or its RectTransform, depending on which
// call made them. Counting and killing by either must reach both groups, or some would keep
// running after the element was thought to be still.
TEST_F(TweenTest, RectTransformTweensAreKilledThroughEitherComponent) {
  auto* go = w.World().CreateObject("Element");
  auto* rect = go->AddComponent<RectTransform>();
  Tweens::AnchorPosY(*rect, 10, 1);
  Tweens::ShakePosition(go->transform, 1, 5);
  Tweens::LocalRotate(go->transform, {0, 0, 10}, 1);
  FloatTo(1, 1).SetTarget(rect);  // a custom tween named after the RectTransform itself
  w.Step(2);
  EXPECT_EQ(Tweens::Count(rect), 4);
  EXPECT_EQ(Tweens::Kill(rect), 4);
  EXPECT_EQ(Tweens::Count(&go->transform), 0);
}

// Two equal tweens differ just in SetUpdate(true), which puts one on real time. After ten frames,
// five of them frozen, the real-time one is finished and the other is at half.
TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroWhileScaledOnesStandStill) {
  float real = 0;
  FloatTo(1, 1).SetEase(Ease::Linear);
  Tween::To<float>([&] { return real; }, [&](float v) { real = v; }, 1, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::SetTimeScale(0);
  w.Step(5);
  EXPECT_FLOAT_EQ(x, 0);
  EXPECT_NEAR(real, 0.5f, 1e-3f);
  Time::SetTimeScale(1);
  w.Step(5);
  EXPECT_NEAR(x, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsWithoutTouchingIt) {
  auto* go = w.World().CreateObject("Doomed");
  Tween t = Tweens::Scale(go->transform, 2.0f, 1);
  // The move belongs to a sequence, so the system has to notice the lost target inside a sequence
  // as well as in a free tween.
  Sequence s = Sequence::Create();
  s.Append(Tweens::LocalMove(go->transform, {1, 1, 1}, 1));
  w.Step(2);
  Destroy(go);
  w.Step(3);  // the sanitizers catch any write into the freed transform
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);  // completing a dead tween is harmless too
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  int rounds = 0;
  std::function<void()> again = [&] {
    // The callback starts a new tween while the system is still dealing with the finished one, so
    // the system's storage may change under it. Rounds 1 and 2 start tweens to 2 and 3, and round
    // 3 starts none. The three take 0.6 s together.
    if (++rounds < 3) FloatTo(static_cast<float>(rounds + 1), 0.2f).OnComplete(again);
  };
  FloatTo(1, 0.2f).OnComplete(again);
  w.Step(20);
  EXPECT_EQ(rounds, 3);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_EQ(TweenSystem::Get().CountActive(), 0);
}

// From 0 to 270 degrees the short way is -90, so half time is -45, read back as 315. FastBeyond360
// keeps the full +270 and is at 135. Both end at the same angle.
TEST_F(TweenTest, RotationTakesTheShortWayUnlessAllowedBeyond360) {
  auto* fast = w.World().CreateObject("Fast");
  auto* beyond = w.World().CreateObject("Beyond");
  Tweens::LocalRotate(fast->transform, {0, 0, 270}, 1).SetEase(Ease::Linear);
  Tweens::LocalRotate(beyond->transform, {0, 0, 270}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  w.Step(5);
  EXPECT_NEAR(fast->transform.LocalEulerAngles().z, 315, 1e-2f);    // -45: the short way round
  EXPECT_NEAR(beyond->transform.LocalEulerAngles().z, 135, 1e-2f);  // half of +270
  // One frame more than needed, so rounding in the time sum can't leave the tweens just short of
  // their end.
  w.Step(6);
  EXPECT_NEAR(fast->transform.LocalEulerAngles().z, 270, 1e-2f);
  EXPECT_NEAR(beyond->transform.LocalEulerAngles().z, 270, 1e-2f);
}

// The start isn't the origin, so a shake that forgot it would fail at once. Each axis has its own
// strength, and zero on z must leave z untouched.
TEST_F(TweenTest, ShakeStaysWithinItsStrengthOnItsAxesAndEndsWhereItBegan) {
  auto* go = w.World().CreateObject("Shaken");
  go->transform.SetLocalPosition({3, 4, 5});
  Tweens::ShakePosition(go->transform, 1, Vector3{5, 2, 0}, 10, 90, false, true);
  float largestX = 0;
  bool moved = false;
  for (int i = 0; i < 11; ++i) {
    w.Step(1);
    Vector3 offset = go->transform.LocalPosition() - Vector3{3, 4, 5};
    EXPECT_LE(std::abs(offset.x), 5 + 1e-4f);
    EXPECT_LE(std::abs(offset.y), 2 + 1e-4f);
    EXPECT_FLOAT_EQ(offset.z, 0);
    largestX = std::max(largestX, std::abs(offset.x));
    // A shake that did nothing would meet the bounds above, so real movement is required as well.
    moved = moved || glm::length(offset) > 0.1f;
  }
  EXPECT_TRUE(moved);
  EXPECT_GT(largestX, 0.5f);
  Vector3 end = go->transform.LocalPosition();
  EXPECT_NEAR(end.x, 3, 1e-4f);
  EXPECT_NEAR(end.y, 4, 1e-4f);
}

// A link ties a tween to the life of another object than the one it animates. The run would last
// 1.6 s in all, past the tween's end at 1 s, so a link that was ignored would show as a
// completion.
TEST_F(TweenTest, LinkedTweenStopsWithItsLinkWhileItsTargetLivesOn) {
  auto* owner = w.World().CreateObject("Animator");
  auto* element = w.World().CreateObject("Element");
  int updates = 0, completions = 0;
  Tween t =
      Tweens::Scale(element->transform, 2.0f, 1).SetLink(*owner).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
      });
  Sequence s = Sequence::Create();
  s.Append(Tweens::LocalMove(element->transform, {1, 0, 0}, 1))
      .AppendCallback([&] { ++completions; })
      .SetLink(*owner);
  w.Step(3);
  EXPECT_GT(updates, 0);
  Destroy(owner);
  w.Step(1);  // destruction takes effect at the end of the frame
  // Taken after the frame of the destruction, because the tween may still update during it.
  const int before = updates;
  w.Step(12);
  EXPECT_EQ(updates, before);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Tweens::Kill(&element->transform), 0) << "the target itself is still there";
  // Shows that the link ended the tween and not the loss of its target.
  EXPECT_TRUE(t.Core()->target == &element->transform);
}

TEST_F(TweenTest, HandleFieldsShowRunningTweensAndAcceptOnlyNullFromContent) {
  // Collects errors in place of a real loader. The other two overrides do nothing, as a tween
  // handle holds no references or templates to load.
  struct Ctx final : LoadContext {
    std::vector<std::string> errors;
    void Error(std::string reason) override { errors.push_back(reason); }
    void DeferRef(const std::string&, Binder) override {}
    std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view) override { return nullptr; }
  };
  Sequence none;
  EXPECT_TRUE(FieldCodec<Sequence>::Write(none).is_null());
  Tween running = FloatTo(1, 2).SetLoops(-1);
  w.Step(5);
  // A running tween is written as elapsed and total time, for display only. An empty handle and a
  // killed one are both written as null.
  nlohmann::json shown = FieldCodec<Tween>::Write(running);
  EXPECT_NEAR(shown.at("elapsed").get<float>(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(shown.at("duration").get<float>(), 2);
  running.Kill();
  EXPECT_TRUE(FieldCodec<Tween>::Write(running).is_null());

  Ctx ctx;
  Tween read;
  FieldCodec<Tween>::Read(nullptr, read, ctx);
  EXPECT_TRUE(ctx.errors.empty());
  // Reading anything but null is refused through the context, with no exception, so loading can go
  // on with the next field.
  FieldCodec<Tween>::Read(nlohmann::json{{"elapsed", 1}}, read, ctx);
  ASSERT_EQ(ctx.errors.size(), 1u);
  EXPECT_EQ(ctx.errors[0], "a running Tween is kept at run time; write null or leave it out");
}

}  // namespace
