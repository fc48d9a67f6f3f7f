/*
 * Drives Entrance_Script through world steps: the room tests place trigger volumes, move the
 * player in and out, and read the colliders, sounds, jolt, log lines and bodies that result. JSON
 * helpers build the objects, and the Scares fixture adds the walking and the check that a scare
 * has fired. Effects are checked in frame order, so a test steps up to the firing frame, reads it,
 * then steps on for what comes later. The last suite opens no room; it writes a level file and
 * reads the verdict of a --validate run.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/physics/Rigidbody.h"
#include "game/atmosphere/Entrance_Script.h"
#include "game/atmosphere/ScareRoomFixture.h"

namespace {

using scare_testing::Box;
using scare_testing::json;
using scare_testing::Placed;
using Varkhold::EffectType;
using Varkhold::Entrance_Script;

// Must equal the time one world->Step() covers: the explosion test divides a velocity by it to get
// the acceleration of a single step, so 5 m/s gained in one step reads as 5 / 0.02 = 250.
constexpr float kDt = 0.02f;

// A clip of one second turning its object from 0 to 90 degrees about y.
json Turning(const std::string& name) {
  return {{"name", name},
          {"length", 1},
          {"curves", {{{"path", ""}, {"property", "rotation"}, {"keys", {{0, 0, 0, 0}, {1, 0, 90, 0}}}}}}};
}

// Both clips hold the same motion, so only IsPlaying() can tell which one the scare chose.
json Chair(const std::string& id, std::vector<float> at) {
  return Placed(id, at,
                json::array({{{"type", "Animation"},
                              {"playAutomatically", false},
                              {"clips", {Turning("MoveObject"), Turning("Rock")}}}}));
}

// A 2 m trigger box standing on the floor at `at`.
json Scare(const std::string& id, std::vector<float> at, json fields) {
  json scare = {{"type", "Entrance_Script"}};
  // Keys are merged at the top level, where "type" already names the component, so a test picks
  // the effect through a nested object: {"fields": {"type": "ObjectFall"}}.
  for (auto& [k, v] : fields.items()) scare[k] = v;
  return Placed(id, at, json::array({Box({2, 2, 2}, true), scare}));
}

json Refs(const std::vector<std::string>& ids) {
  json refs = json::array();
  for (const auto& id : ids) refs.push_back({{"ref", id}});
  return refs;
}

class Scares : public scare_testing::ScareRoom {
 protected:
  // Firing switches the trigger's BoxCollider off, and that is the sign read here. It needs the
  // scare object to exist still and to carry a box, so tests that keep asking set
  // destroyAfterAction to false.
  bool Fired(const std::string& id) const { return !Get<engine::BoxCollider>(id).IsEnabled(); }
  // Steps until the scare has fired (at most ten frames); false when it never did.
  bool StepUntilFired(const std::string& id) {
    for (int i = 0; i < 10; ++i) {
      world->Step();
      if (Fired(id)) return true;
    }
    return false;
  }
  void WalkIn() { PlaceThePlayer({0, 1, 0}); }
  void WalkOut() { PlaceThePlayer({0, 1, -10}); }
  engine::Rigidbody& Body(const std::string& id) const { return Get<engine::Rigidbody>(id); }
};

// ---- Chance --------------------------------------------------------------------------------

struct ChanceCase {
  const char* name;
  int possibility;
  int triggers;
  double lowShare, highShare;  // of the armed triggers firing on each entry
};

class ScareChance : public Scares, public ::testing::WithParamInterface<ChanceCase> {};

// Many scares share one volume, so each entry of the player draws once for every armed one.
TEST_P(ScareChance, FiresOnAboutOneEntryInPossibilityAndAMissStaysArmed) {
  const ChanceCase& c = GetParam();
  std::vector<json> objects = {
      Chair("chair", {5, 0, 5}),
      // A body resting inside the volume from the start: not the player.
      Placed("ball", {0, 0.3f, 0},
             json::array({{{"type", "SphereCollider"}, {"radius", 0.25}}, {{"type", "Rigidbody"}}}))};
  for (int i = 0; i < c.triggers; ++i)
    objects.push_back(Scare(
        fmt::format("s{}", i), {0, 1, 0},
        {{"Possibility", c.possibility}, {"destroyAfterAction", false}, {"objectsToAct", Refs({"chair"})}}));
  Open(objects);
  auto count = [&] {
    int fired = 0;
    for (int i = 0; i < c.triggers; ++i) fired += Fired(fmt::format("s{}", i));
    return fired;
  };
  // The player is still outside here, so the ball alone could fire a scare. The check is an ASSERT
  // because the shares below start from a count of zero.
  Seconds(0.5);
  ASSERT_EQ(count(), 0) << "another body in the volume sets nothing off";

  int before = 0;
  // Stops early once no scare is left armed, which is what happens for 0 and 1 after the first
  // entry; going on would divide by zero in the share.
  for (int entry = 0; entry < 3 && before < c.triggers; ++entry) {
    WalkIn();
    world->Step(3);
    const int fired = count();
    // Only scares still armed before this entry count. If 100 of 300 fired on the first entry and
    // the total is 166 after the second, the share is 66 / 200 = 0.33.
    const double share = static_cast<double>(fired - before) / (c.triggers - before);
    EXPECT_GE(share, c.lowShare) << "entry " << entry;
    EXPECT_LE(share, c.highShare) << "entry " << entry;
    before = fired;
    WalkOut();
    world->Step(3);
  }
  int lines = 0;
  for (const auto& line : engine::LogSink::Captured()) lines += line.rfind("Scare \"s", 0) == 0;
  EXPECT_EQ(lines, before) << "one line for every scare that fired, and only once";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScareChance,
                         ::testing::Values(ChanceCase{"Zero", 0, 20, 1, 1}, ChanceCase{"One", 1, 20, 1, 1},
                                           // 3 standard deviations either side of a third.
                                           ChanceCase{"Three", 3, 300, 0.24, 0.42}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Animation -----------------------------------------------------------------------------

TEST_F(Scares, AnimationPlaysTheClipOnEachObjectThenTheSoundTheJoltAndTheGaspOnTheNextFrame) {
  // No effect type and no Possibility are given, so the test also pins the defaults: an Animation
  // scare that fires on the first entry.
  Open({Chair("chair1", {4, 0, 4}), Chair("chair2", {-4, 0, 4}),
        Scare("scare", {0, 1, 0},
              {{"Audio_SoundEffect", "door_slam"},
               {"hasPlayerShock", true},
               {"objectsToAct", Refs({"chair1", "chair2"})}})});
  Seconds(1);
  EXPECT_EQ(Effects().OneShotCount(), 0);
  EXPECT_EQ(Jolt(), 0);

  WalkIn();
  // Everything up to the next Step() is read on the firing frame itself: the clips, the slam and
  // the jolt are there, the gasp is not yet.
  ASSERT_TRUE(StepUntilFired("scare"));
  for (const char* chair : {"chair1", "chair2"}) {
    EXPECT_TRUE(Get<engine::Animation>(chair).IsPlaying("MoveObject")) << chair;
    EXPECT_FALSE(Get<engine::Animation>(chair).IsPlaying("Rock")) << chair;
  }
  EXPECT_EQ(LastSound(), "door_slam");
  EXPECT_EQ(Effects().OneShotCount(), 1);
  EXPECT_EQ(Jolt(), 1);
  world->Step();
  EXPECT_EQ(LastSound(), "player_shock_1") << "the gasp comes one frame after the scare";
  EXPECT_EQ(Effects().OneShotCount(), 2);
  EXPECT_EQ(engine::LogSink::CountCaptured("Scare \"scare\" fired (Animation)"), 1);

  // Times add up from the firing frame: 0.02 + 1.2 = 1.22 s is past the one-second clip, 9.72 s is
  // just before the removal and 10.12 s just after it.
  Seconds(1.2);
  EXPECT_NEAR(Object("chair1")->transform.EulerAngles().y, 90, 0.5);
  Seconds(8.5);
  EXPECT_NE(Object("scare"), nullptr);
  Seconds(0.4);
  EXPECT_EQ(Object("scare"), nullptr) << "gone 10 s after it fired";
  EXPECT_EQ(Effects().OneShotCount(), 2);
}

// ---- Fall ----------------------------------------------------------------------------------

json Picture(const std::string& id, std::vector<float> at, bool gravity) {
  // Hangs because it is kinematic, even with gravity on, and starts as a trigger so that the test
  // can see the scare turn it solid.
  return Placed(
      id, at,
      json::array({Box({0.6f, 0.5f, 0.05f}, true),
                   {{"type", "Rigidbody"}, {"mass", 2}, {"isKinematic", true}, {"useGravity", gravity}}}));
}

class ScareFall : public Scares, public ::testing::WithParamInterface<int> {};

TEST_P(ScareFall, DropsItsObjectsSolidAndTipsThemOver) {
  Open({Picture("picture", {1, 1.8f, 3}, true), Picture("floating", {-1, 1.8f, 3}, false),
        Scare("scare", {0, 1, 0},
              {{"fields", {{"type", "ObjectFall"}}},
               {"Audio_SoundEffect", "wood_break_1"},
               {"destroyAfterAction", false},
               {"objectsToAct", Refs({"picture", "floating"})}})},
       {0, 1, -10}, GetParam());
  Seconds(1);
  EXPECT_NEAR(Object("picture")->transform.Position().y, 1.8f, 1e-4) << "hanging until the scare";

  WalkIn();
  ASSERT_TRUE(StepUntilFired("scare"));
  EXPECT_EQ(LastSound(), "wood_break_1");
  for (const char* id : {"picture", "floating"}) {
    EXPECT_FALSE(Body(id).isKinematic) << id;
    EXPECT_FALSE(Get<engine::BoxCollider>(id).isTrigger) << id;
  }
  EXPECT_FALSE(Body("floating").useGravity) << "a fall keeps the object's own gravity setting";
  world->Step();
  EXPECT_GT(glm::length(Body("picture").AngularVelocity()), 1) << "the torque impulse spins it";
  EXPECT_EQ(Effects().OneShotCount(), 1) << "no gasp asked for";

  Seconds(4);
  const engine::Transform& fallen = Object("picture")->transform;
  // A corner of the 0.6 by 0.5 m picture is about 0.39 m from its centre, so a centre below 0.45 m
  // means it has reached the floor in whatever pose it rests.
  EXPECT_LT(fallen.Position().y, 0.45f) << "down on the floor";
  // Up().y is 1 upright and -1 upside down; abs() rejects both. Below 0.9 means a tilt of more
  // than about 26 degrees.
  EXPECT_LT(std::abs(fallen.Up().y), 0.9f) << "tipped over, not standing as it hung";
  EXPECT_NEAR(Object("floating")->transform.Position().y, 1.8f, 0.05f) << "without gravity it only spins";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScareFall, ::testing::Values(1, 2, 3, 4));

// ---- Explosion -----------------------------------------------------------------------------

json Ball(const std::string& id, engine::Vector3 at) {
  return Placed(id, {at.x, at.y, at.z},
                json::array({{{"type", "SphereCollider"}, {"radius", 0.05}},
                             {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}));
}

class ScareExplosion : public Scares, public ::testing::WithParamInterface<int> {};

// From the push each ball gets in the first step (strength falling linearly from 500 at the
// centre to 0 at 3 m, along the line from the centre to the ball) the centre is worked back.
TEST_P(ScareExplosion, PushesEachObjectOutwardFromItsOwnPointNearTheFirstNeverFromAbove) {
  // The centre may lie up to 1 m from the first ball on each axis. Even the worst case for b1,
  // from (1, 1.5, 3.5) to (-1, 0.5, 2), is 2.69 m, inside the 3 m reach, so every ball must get a
  // push.
  const engine::Vector3 first{0, 1.5f, 3}, balls[] = {first, {1, 1.5f, 3.5f}, {-0.5f, 1.2f, 2.5f}};
  Open({Ball("b0", balls[0]), Ball("b1", balls[1]), Ball("b2", balls[2]),
        Scare("scare", {0, 1, 0},
              {{"fields", {{"type", "Explosion"}}},
               {"Audio_SoundEffect", "scare_hit"},
               {"destroyAfterAction", false},
               {"objectsToAct", Refs({"b0", "b1", "b2"})}})},
       {0, 1, -10}, GetParam());
  WalkIn();
  ASSERT_TRUE(StepUntilFired("scare"));
  EXPECT_EQ(LastSound(), "scare_hit");
  world->Step();

  for (int i = 0; i < 3; ++i) {
    const std::string id = fmt::format("b{}", i);
    SCOPED_TRACE(id);
    EXPECT_FALSE(Body(id).isKinematic);
    EXPECT_TRUE(Body(id).useGravity) << "an explosion switches gravity on";
    // Velocity over step time is the whole acceleration; taking gravity's -9.81 away leaves the
    // explosion's part. This equals the force as long as the ball's mass is 1.
    const engine::Vector3 push = Body(id).Velocity() / kDt - engine::Vector3(0, -9.81f, 0);
    const float strength = glm::length(push);
    ASSERT_GT(strength, 1);
    // Above 499 the gap would be under 3 * (1 / 500) = 0.006 m, too close to the surface for the
    // direction to say where the centre is.
    if (strength > 499) continue;  // the centre fell inside the ball
    const engine::Vector3 away = push / strength;
    // Inverts the linear falloff: a strength of 250 gives 3 * (1 - 0.5) = 1.5 m. The falloff is
    // measured to the ball's surface, so the next line adds the radius of 0.05 m to reach its
    // middle.
    const float gap = 3 * (1 - strength / 500);
    const engine::Vector3 centre = balls[i] - (gap + 0.05f) * away;
    // Each ball has a centre of its own, but all are bounded around the first ball, with 0.02 m of
    // slack for rounding.
    EXPECT_GE(centre.x, first.x - 1.02f);
    EXPECT_LE(centre.x, first.x + 1.02f);
    EXPECT_GE(centre.y, first.y - 1.02f);
    EXPECT_LE(centre.y, first.y + 0.02f) << "never above the first object";
    EXPECT_GE(centre.z, first.z - 1.02f);
    EXPECT_LE(centre.z, first.z + 1.02f);
    if (i == 0) {
      EXPECT_GE(away.y, -0.01f) << "the first object is never pushed down";
    }
  }
  Seconds(0.3);
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(glm::distance(Object(fmt::format("b{}", i))->transform.Position(), balls[i]), 0.1f)
        << "b" << i << " flew";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScareExplosion, ::testing::Values(1, 2, 3, 4, 5, 6));

// ---- Incomplete scares ---------------------------------------------------------------------

// Made in code, where no content check stands in the way: a sphere for a volume, an empty
// list, an empty entry and an object with nothing the scare uses.
std::string TypeName(EffectType type) {
  // The results become test names, where GoogleTest allows letters, digits and underscores only.
  switch (type) {
    case EffectType::Animation:
      return "Animation";
    case EffectType::ObjectFall:
      return "ObjectFall";
    case EffectType::Explosion:
      return "Explosion";
  }
  return "?";
}

class IncompleteScare : public Scares, public ::testing::WithParamInterface<EffectType> {};

TEST_P(IncompleteScare, PlaysWhatItCanAndStillFiresOnlyOnce) {
  Open({});
  engine::GameObject* bare = world->World().CreateObject("Bare");
  bare->transform.SetPosition({3, 1, 3});
  // Both scares share one volume: the first keeps an empty list, the second gets a null entry and
  // a bare object.
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* go = world->World().CreateObject(fmt::format("Scare{}", i));
    go->transform.SetPosition({0, 1, 0});
    go->AddComponent<engine::SphereCollider>()->isTrigger = true;
    auto* scare = go->AddComponent<Entrance_Script>();
    scare->type = GetParam();
    scare->destroyAfterAction = false;
    scare->hasPlayerShock = true;
    scare->Audio_SoundEffect = engine::AudioClip::Find("scare_hit");
    if (i == 1) scare->objectsToAct = {nullptr, bare};
  }
  world->Step();

  WalkIn();
  world->Step(3);
  EXPECT_EQ(Effects().OneShotCount(), 4) << "each: its sound, then the gasp";
  EXPECT_EQ(Jolt(), 1);
  EXPECT_VEC3_NEAR(bare->transform.Position(), engine::Vector3(3, 1, 3), 1e-6f);
  // Fired() reads a BoxCollider, which these scares lack, so a second entry that adds no sound
  // stands for the volume being off.
  WalkOut();
  world->Step(3);
  WalkIn();
  world->Step(3);
  EXPECT_EQ(Effects().OneShotCount(), 4) << "the sphere was switched off instead of a box";
}

INSTANTIATE_TEST_SUITE_P(Types, IncompleteScare,
                         ::testing::Values(EffectType::Animation, EffectType::ObjectFall,
                                           EffectType::Explosion),
                         [](const auto& info) { return TypeName(info.param); });

// ---- Content checks ------------------------------------------------------------------------

struct ContentCase {
  const char* name;
  const char* scare;   // the scare object's components
  const char* target;  // the components of House/Thing, the scare's object to act on
  const char* expect;  // "" for a valid scare
};

class ScareContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ScareContent, NamesWhatIsMissing) {
  const ContentCase& c = GetParam();
  testing_support::TempDir dir;
  // Thing and Scare are siblings under House, which gives the path "House/Scare" that the output
  // is searched for below.
  const auto file =
      dir.Write("Level.json", std::string(R"({"name": "A", "objects": [{"name": "House", "children": [
      {"id": "thing", "name": "Thing", "components": [)") +
                                  c.target + R"(]},
      {"name": "Scare", "components": [)" +
                                  c.scare + "]}]}]}");
  std::string out;
  const int code = testing_support::RunProgram("--validate " + file.string(), &out);
  if (std::string(c.expect).empty()) {
    EXPECT_EQ(code, 0) << out;
    return;
  }
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find(std::string("\"House/Scare\" (Entrance_Script): ") + c.expect), std::string::npos)
      << out;
}

#define BOX_TRIGGER R"({"type": "BoxCollider", "isTrigger": true}, )"
// Works by joining neighbouring string literals, so the argument must itself be a literal, not a
// variable.
#define SCARE(fields) R"({"type": "Entrance_Script", "objectsToAct": [{"ref": "thing"}], )" fields "}"
#define CHAIR R"({"type": "Animation", "clips": [{"name": "MoveObject", "length": 1}]})"
#define BODY R"({"type": "BoxCollider"}, {"type": "Rigidbody"})"

// Complete shows that "MoveObject" in CHAIR satisfies a scare that names no clip. NoObjects spells
// out its scare because SCARE would fill objectsToAct.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScareContent,
    ::testing::Values(
        ContentCase{"Complete", BOX_TRIGGER SCARE(R"("Possibility": 3)"), CHAIR, ""},
        ContentCase{"CompleteFall", BOX_TRIGGER SCARE(R"("fields": {"type": "ObjectFall"})"), BODY, ""},
        ContentCase{"SphereVolume",
                    R"({"type": "SphereCollider", "isTrigger": true}, )" SCARE(R"("Range": 3)"), CHAIR,
                    "needs a BoxCollider with isTrigger on its object"},
        ContentCase{"SolidBox", R"({"type": "BoxCollider"}, )" SCARE(R"("Range": 3)"), CHAIR,
                    "its BoxCollider must have isTrigger set"},
        ContentCase{"NoObjects", BOX_TRIGGER R"({"type": "Entrance_Script"})", CHAIR,
                    "objectsToAct is empty: list the objects this Animation scare acts on"},
        ContentCase{"OtherClip", BOX_TRIGGER SCARE(R"("AnimationNameForMove": "Slam")"), CHAIR,
                    "\"House/Thing\" in objectsToAct needs an Animation with a clip \"Slam\""},
        ContentCase{"FallWithoutBody", BOX_TRIGGER SCARE(R"("fields": {"type": "ObjectFall"})"), CHAIR,
                    "\"House/Thing\" in objectsToAct needs a Rigidbody to fall"},
        ContentCase{"FallWithoutCollider", BOX_TRIGGER SCARE(R"("fields": {"type": "ObjectFall"})"),
                    R"({"type": "Rigidbody"})", "\"House/Thing\" in objectsToAct needs a collider"},
        ContentCase{"ExplosionWithoutBody", BOX_TRIGGER SCARE(R"("fields": {"type": "Explosion"})"),
                    R"({"type": "BoxCollider"})",
                    "\"House/Thing\" in objectsToAct needs a Rigidbody to be blown away"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
