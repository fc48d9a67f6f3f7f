/*
 * Drives Animator components through controllers written as JSON and checks which state they are
 * in, how far its clip has run and what pose it leaves. Most tests set parameters, step the world
 * so that transitions are weighed, then read the state's name; Play, Rebind and a swap of
 * controllers act without waiting for a step. The content tests put controllers and clips into
 * scenes and compare the load errors, down to the JSON path of the faulty value.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// A refused controller comes back false with its reason in error. EXPECT_TRUE does not stop the
// test, so a mistake in a test's JSON shows up here first, with its reason, and then in the checks
// that follow.
AnimatorController Parse(const char* json) {
  std::string error;
  auto c = AnimatorController::Parse(nlohmann::json::parse(json), "Test", error);
  EXPECT_TRUE(c) << error;
  return c;
}

// Three states; "Hit" would carry A to B, then B to C, and A to C too.
const char* kChain = R"({
  "parameters": [{"name": "Hit", "type": "Trigger"}, {"name": "speed", "type": "Float"},
                 {"name": "Burning", "type": "Bool", "default": true}],
  "states": [{"name": "A", "clip": {"name": "a", "length": 1, "wrapMode": "Loop",
                                    "curves": [{"property": "scale", "keys": [[0, 2, 2, 2], [1, 3, 3, 3]]}]}},
             {"name": "B", "clip": {"name": "b", "length": 1,
                                    "curves": [{"property": "position", "keys": [[0, 0, 1, 0], [1, 0, 5, 0]]}]}},
             {"name": "C"}, {"name": "Run"}],
  "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Hit", "mode": "If"}]},
                  {"from": "A", "to": "C", "conditions": [{"parameter": "Hit", "mode": "If"}]},
                  {"from": "B", "to": "C", "conditions": [{"parameter": "Hit", "mode": "If"}]},
                  {"from": "A", "to": "Run", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.1}]},
                  {"from": "Run", "to": "A", "conditions": [{"parameter": "speed", "mode": "Less", "threshold": 0.1}]}]
})";

// Each test starts with a fresh world and one object running kChain. No state is marked as the
// default there: the animator begins in A, the first one listed, and can be asked for it before
// any step.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    InstallAnimation(world.Rt());
    animator = world.World().CreateObject("Demon")->AddComponent<Animator>();
    animator->runtimeAnimatorController = Parse(kChain);
  }
  testing_support::TestWorld world;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerFiresOnlyTheFirstTransitionAndIsConsumed) {
  EXPECT_EQ(animator->CurrentStateName(), "A");
  animator->SetTrigger("Hit");
  EXPECT_TRUE(animator->IsTriggerSet("Hit"));
  // Both A to B and A to C accept Hit, and the one listed first wins. Taking it uses the trigger
  // up; were it still set, B to C would fire on a later step, which the ten extra steps below
  // would reveal.
  world.Step();
  EXPECT_EQ(animator->CurrentStateName(), "B");
  EXPECT_FALSE(animator->IsTriggerSet("Hit"));
  world.Step(10);
  EXPECT_EQ(animator->CurrentStateName(), "B");
  animator->SetTrigger("Hit");
  // A trigger set and reset between two steps is never seen by a transition, so B stays although B
  // to C waits for Hit.
  animator->ResetTrigger("Hit");
  world.Step();
  EXPECT_EQ(animator->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, FloatConditionsMoveBetweenStates) {
  // 2 is greater than the threshold of 0.1, which leads from A to Run; 0 is less than it and leads
  // back. Each move takes a single step.
  animator->SetFloat("speed", 2);
  world.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Run");
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2);
  animator->SetFloat("speed", 0);
  world.Step();
  EXPECT_EQ(animator->CurrentStateName(), "A");
}

TEST(AnimatorSpeedParameter, AStateRunsAtItsSpeedTimesItsFloatParameter) {
  testing_support::TestWorld world("", 0.02);
  InstallAnimation(world.Rt());
  auto* walker = world.World().CreateObject("Walker")->AddComponent<Animator>();
  walker->runtimeAnimatorController = Parse(R"({
    "parameters": [{"name": "locomotion", "type": "Float", "default": 1}],
    "states": [{"name": "Walk", "speed": 0.5, "speedParameter": "locomotion",
                "clip": {"name": "w", "length": 10, "curves": [{"property": "position", "keys": [[0, 0, 0, 0], [10, 10, 0, 0]]}]}}]})");
  // The rows build on each other, since the state's time is not reset between them. The clip
  // advances at 0.5 * locomotion: 1 s at 0.5 gives 0.5, 1 s at 1.5 gives 2.0, 2 s at 0 stays at
  // 2.0, and 1 s at -0.5 goes back to 1.5. A row added or moved changes the times expected after
  // it.
  const struct {
    float locomotion;
    float seconds;
    float expectedTime;
  } cases[] = {{1, 1, 0.5f}, {3, 1, 2.0f}, {0, 2, 2.0f}, {-1, 1, 1.5f}};
  for (const auto& c : cases) {
    walker->SetFloat("locomotion", c.locomotion);
    world.StepSeconds(c.seconds);
    EXPECT_NEAR(walker->CurrentStateTime(), c.expectedTime, 0.03f) << "locomotion " << c.locomotion;
  }

  std::string error;
  // The misspelt parameter is caught while parsing, before any animator uses the controller. The
  // hint offers locomotion, the one Float declared.
  EXPECT_FALSE(AnimatorController::Parse(nlohmann::json::parse(R"({
    "parameters": [{"name": "locomotion", "type": "Float"}, {"name": "Die", "type": "Trigger"}],
    "states": [{"name": "Walk", "speedParameter": "locomoton"}]})"),
                                         "Bad", error));
  EXPECT_EQ(
      error,
      "/states/0/speedParameter: expected the name of a Float parameter (did you mean \"locomotion\"?)");
}

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndSwappingControllersResetsThem) {
  EXPECT_TRUE(animator->GetBool("Burning"));
  animator->SetBool("Burning", false);
  animator->SetFloat("speed", 5);
  // The new controller has the same content as the old one, so only the act of assigning it can
  // explain the reset. Burning returns to its stated default, true, and speed, which states none,
  // to 0.
  animator->runtimeAnimatorController = Parse(kChain);
  EXPECT_TRUE(animator->GetBool("Burning"));
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0);
  EXPECT_EQ(animator->CurrentStateName(), "A");
}

TEST_F(AnimatorTest, UnscaledModeAnimatesWhileTimeIsStopped) {
  Time::SetTimeScale(0);
  // With the scale at 0 these steps carry no game time, so the state stays at exactly 0 and the
  // later half second is counted from there.
  world.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(animator->CurrentStateTime(), 0);
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  world.StepSeconds(0.5);
  EXPECT_NEAR(animator->CurrentStateTime(), 0.5f, 0.02f);
  // A's scale curve goes from 2 to 3 in one second, so half a second of unscaled time gives 2.5.
  EXPECT_NEAR(animator->transform.LocalScale().x, 2.5f, 0.05f);
  Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, PlayRestartsAStateAtANormalisedTime) {
  world.StepSeconds(0.5);
  // The last argument is a fraction of the clip, not seconds. The new state and time can be read
  // at once, without a step.
  animator->Play("B", -1, 0.5f);
  EXPECT_EQ(animator->CurrentStateName(), "B");
  EXPECT_FLOAT_EQ(animator->CurrentNormalizedTime(), 0.5f);
  animator->Play("B", -1, 0);
  // Evaluating with 0 seconds writes the pose without moving time on, so the object takes B's
  // first key, where y is 1.
  animator->Evaluate(0);
  EXPECT_NEAR(animator->transform.LocalPosition().y, 1, 1e-4f);
}

TEST_F(AnimatorTest, RebindRestoresTheRestPoseAndTheDefaultState) {
  // Set before the first step, while no clip has written to the object yet: this is the pose
  // Rebind must bring back.
  animator->transform.SetLocalScale({1, 1, 1});
  world.StepSeconds(0.5);
  EXPECT_GT(animator->transform.LocalScale().x, 2);
  // Moving on to B brings its position curve into play, so Rebind has two things to undo: the
  // scale written by A and the position written by B.
  animator->SetTrigger("Hit");
  world.Step();
  animator->Rebind();
  EXPECT_EQ(animator->transform.LocalScale(), Vector3(1, 1, 1));
  EXPECT_EQ(animator->transform.LocalPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(animator->CurrentStateName(), "A");
  EXPECT_FLOAT_EQ(animator->CurrentStateTime(), 0);
}

TEST(AnimatorAnyState, AnyStateTransitionsComeFirstAndNeverReenterTheirTarget) {
  testing_support::TestWorld world;
  InstallAnimation(world.Rt());
  auto* animator = world.World().CreateObject("Demon")->AddComponent<Animator>();
  animator->runtimeAnimatorController = Parse(R"({
    "parameters": [{"name": "Die", "type": "Trigger"}, {"name": "Run", "type": "Bool"}],
    "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Dead", "clip": {"name": "fall", "length": 0.5}},
               {"name": "Gone"}],
    "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Run", "mode": "If"}]},
                    {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Die", "mode": "If"}]},
                    {"from": "Dead", "to": "Gone", "exitTime": 1}]})");
  // Both transitions out of Idle are open on the same step. The one from Any is listed second and
  // still wins, so the order of the list decides only among transitions of the same kind.
  animator->SetBool("Run", true);
  animator->SetTrigger("Die");
  world.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Dead");
  animator->SetTrigger("Die");
  world.Step();
  EXPECT_EQ(animator->CurrentStateName(), "Dead");
  EXPECT_TRUE(animator->IsTriggerSet("Die")) << "no transition took it, so it stays set";
  // Left set, Die could pull the animator from Gone straight back into Dead, because Gone is not
  // the target of the Any transition.
  animator->ResetTrigger("Die");
  // An exit time of 1 means one full pass of the clip. Fall lasts 0.5 s, and Dead has already run
  // for a step, so this is enough to leave it.
  world.StepSeconds(0.5);
  EXPECT_EQ(animator->CurrentStateName(), "Gone");
}

TEST(AnimatorContent, ControllersComeFromFilesAndBadOnesAreContentErrors) {
  testing_support::TestWorld world;
  world.Assets().Write("animations/Demon.controller.json", kChain);
  world.WriteScene("A", R"({"name": "A", "objects": [{"id": "d", "components": [
      {"type": "Animator", "runtimeAnimatorController": "Demon", "updateMode": "UnscaledTime"}]}]})");
  world.Load(0);
  auto* animator = FindObject("d")->GetComponent<Animator>();
  EXPECT_EQ(animator->CurrentStateName(), "A");
  EXPECT_EQ(animator->updateMode, AnimatorUpdateMode::UnscaledTime);

  struct Case {
    const char* controller;
    const char* reason;
  };
  // Exactly one error is expected for each case. The first also tests a parameter x that is not
  // declared, yet only the unknown target state is reported.
  const Case cases[] = {
      {R"({"states": [{"name": "Idle"}], "transitions": [{"from": "Idle", "to": "Walkk", "conditions": [{"parameter": "x"}]}]})",
       "/transitions/0/to: no state \"Walkk\""},
      {R"({"parameters": [{"name": "Die", "type": "Trigger"}], "states": [{"name": "Idle"}],
           "transitions": [{"to": "Idle", "conditions": [{"parameter": "Dei"}]}]})",
       "no parameter \"Dei\" (did you mean \"Die\"?)"},
      {R"({"parameters": [{"name": "v", "type": "Float"}], "states": [{"name": "Idle"}],
           "transitions": [{"to": "Idle", "conditions": [{"parameter": "v", "mode": "If"}]}]})",
       "\"If\" tests a bool or trigger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controller);
    // The same scene is written again for each case and loaded afresh, so each pass must read the
    // new text, not an earlier result.
    world.WriteScene(
        "B",
        std::string(
            R"({"name": "B", "objects": [{"id": "d", "components": [{"type": "Animator", "runtimeAnimatorController": )") +
            c.controller + "}]}]}");
    auto errors = world.Rt().scenes.LoadNow(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].Message().find(c.reason), std::string::npos) << errors[0].Message();
  }
}

// Values of the wrong kind or beyond float range, and file names outside the assets folder,
// each named at their place in the clip or controller.
TEST(AnimatorContent, HostileClipsAndControllersAreRefusedWithTheirPathAndReason) {
  // One component to build: its type, the field to fill and the raw JSON for that field. A value
  // that is a file name therefore carries its own quotes. The reason is compared whole, so a
  // change of wording in the engine has to be repeated here.
  struct Case {
    const char* type;
    const char* field;
    const char* value;
    const char* reason;
  };
  // 1e39 is a valid JSON number and fits a double, but float ends near 3.4e38; it has to be
  // refused before it is narrowed. The negative speed shows that the limit holds on both sides.
  const Case cases[] = {
      {"Animation", "clip", R"({"name": "X", "curves": [{"property": 5, "keys": [[0, 1, 1, 1]]}]})",
       "in the inline clip, at /curves/0/property: expected \"position\", \"rotation\" or \"scale\""},
      {"Animation", "clip", R"({"name": "X", "curves": [{"property": "scale", "keys": [[0, 1e39, 1, 1]]}]})",
       "in the inline clip, at /curves/0/keys/0: expected [time, x, y, z] numbers (within float range)"},
      {"Animation", "clip", R"({"name": "X", "length": 1e300})",
       "in the inline clip, at /length: expected a number of seconds (0 or more, within float range)"},
      {"Animation", "clip", R"("../../secret")",
       "animation clip \"../../secret\" leaves the assets folder (\"..\"); name a file inside it"},
      {"Animator", "runtimeAnimatorController",
       R"({"parameters": [{"name": "v", "type": 5}], "states": [{"name": "Idle"}]})",
       "in the inline controller, at /parameters/0/type: expected \"Float\", \"Bool\" or \"Trigger\""},
      {"Animator", "runtimeAnimatorController",
       R"({"parameters": [{"name": "v", "default": 1e39}], "states": [{"name": "Idle"}]})",
       "in the inline controller, at /parameters/0/default: the number 1e+39 is beyond the range of float "
       "(about 3.4e38)"},
      {"Animator", "runtimeAnimatorController", R"({"states": [{"name": "Idle", "speed": -1e39}]})",
       "in the inline controller, at /states/0/speed: the number -1e+39 is beyond the range of float (about "
       "3.4e38)"},
      {"Animator", "runtimeAnimatorController",
       R"({"parameters": [{"name": "b", "type": "Bool"}], "states": [{"name": "Idle"}],
           "transitions": [{"to": "Idle", "conditions": [{"parameter": "b", "mode": true}]}]})",
       "in the inline controller, at /transitions/0/conditions/0/mode: expected \"If\", \"IfNot\", "
       "\"Greater\" or "
       "\"Less\""},
      {"Animator", "runtimeAnimatorController",
       R"({"parameters": [{"name": "v"}], "states": [{"name": "Idle"}],
           "transitions": [{"to": "Idle", "conditions": [{"parameter": "v", "threshold": 1e39}]}]})",
       "in the inline controller, at /transitions/0/conditions/0/threshold: the number 1e+39 is beyond the "
       "range "
       "of float (about 3.4e38)"},
      {"Animator", "runtimeAnimatorController", R"("/etc/Demon")",
       "animator controller \"/etc/Demon\" is an absolute path; name a file inside the assets folder"},
  };
  testing_support::TestWorld world;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    world.WriteScene("B", std::string(R"({"name": "B", "objects": [{"id": "d", "components": [{"type": ")") +
                              c.type + "\", \"" + c.field + "\": " + c.value + "}]}]}");
    auto errors = world.Rt().scenes.LoadNow(1);
    ASSERT_EQ(errors.size(), 1u);
    // The path stops at the component's field, while the place inside the clip or controller is
    // given in the reason. For a file name there is no such inner place.
    EXPECT_EQ(errors[0].path, std::string("/objects/0/components/0/") + c.field);
    EXPECT_EQ(errors[0].reason, c.reason);
  }

  // A clip file that is not quite JSON names the file and the place in it.
  world.Assets().Write("animations/Twice.anim.json", R"({"name": "A", "name": "B"})");
  world.WriteScene("B",
                   R"({"name": "B", "objects": [{"components": [{"type": "Animation", "clip": "Twice"}]}]})");
  auto errors = world.Rt().scenes.LoadNow(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].reason.find("Twice.anim.json: /name: the key \"name\" appears twice in this object"),
            std::string::npos)
      << errors[0].reason;
}

}  // namespace
