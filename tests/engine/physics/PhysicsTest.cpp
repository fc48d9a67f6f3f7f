/*
 * Runs small physics scenes and checks what game code can observe: controller movement, queries,
 * trigger messages, rigid bodies, and the errors given for bad physics content. The scene tests
 * share a fixture that adds the physics system to a test world and builds box colliders and a
 * capsule player. Frames are advanced explicitly, and small components placed on the objects
 * record the callbacks that arrive meanwhile. Whether a frame is stepped between a change and its
 * check matters: without one, the change must show at once. Parameterised suites repeat a scene
 * over frame lengths, shapes or speeds, because tunnelling and step climbing depend on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Content.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Counts trigger messages and keeps the name of the object in each controller hit. Names are
// copied as strings, and an object touched over many frames appears many times, so tests search or
// count rather than compare the whole list.
struct Recorder : Component {
  int enters = 0, exits = 0;
  std::vector<std::string> hits;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
  void OnControllerColliderHit(const ControllerColliderHit& hit) override {
    hits.push_back(hit.gameObject->name);
  }
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  // The frame length is a constructor argument so that parameterised suites can run the same scene
  // at several frame rates. The system is added here, before a test body creates its first
  // collider.
  explicit PhysicsWorldTest(double frameTime = 1.0 / 60.0) : tw_("", frameTime) {
    tw_.Rt().AddSystem<PhysicsSystem>();
  }

  // The position is the centre and the size is the full edge length, so a floor at y = -0.5 with
  // height 1 has its top at y = 0. No Rigidbody is added; tests that need a moving body add one to
  // the returned object.
  GameObject* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject* go = tw_.World().CreateObject(name);
    go->transform.SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
  }

  CharacterController* Player(Vector3 at) {
    GameObject* go = tw_.World().CreateObject("Player");
    go->tag = "Player";
    go->transform.SetPosition(at);
    auto* cc = go->AddComponent<CharacterController>();
    // Lifts the capsule's centre one unit above the transform, so the transform marks the feet: a
    // player standing on a floor at y = 0 reports a height near 0.
    cc->center = {0, 1, 0};
    return cc;
  }

  // Walks the capsule for `seconds`, with a small pull down while grounded and gravity otherwise.
  void Walk(CharacterController& cc, Vector3 velocity, double seconds,
            const std::function<void()>& eachFrame = {}) {
    float fall = 0;
    // Rounds because the quotient may land just under a whole number, and truncation would then
    // lose a frame. Two seconds at 1/60 gives 120 frames, and at 1/10 gives 20.
    int frames = static_cast<int>(std::lround(seconds / tw_.FrameTime()));
    for (int i = 0; i < frames; ++i) {
      // Stepping comes before the move, so DeltaTime belongs to the frame the move is made in.
      tw_.Step();
      float dt = Time::DeltaTime();
      // IsGrounded here still tells the outcome of the previous Move. On the ground the speed is
      // reset to a steady -2, which keeps the capsule pressed down so the next move finds the
      // floor again; in the air the speed builds up by 15 per second. It starts from 0 in each
      // call, so a second Walk begun in mid-air restarts the fall.
      fall = cc.IsGrounded() ? -2.0f : fall - 15.0f * dt;
      // The y part of the requested velocity is dropped; vertical motion comes from the fall speed
      // alone.
      cc.Move(Vector3(velocity.x, 0, velocity.z) * dt + Vector3(0, fall * dt, 0));
      if (eachFrame) eachFrame();
    }
  }

  testing_support::TestWorld tw_;
};

}  // namespace

// ---- Character controller ---------------------------------------------------------------------

class WallSlide : public PhysicsWorldTest, public ::testing::WithParamInterface<double> {
 protected:
  // GetParam is static and googletest sets the parameter before it constructs the fixture, so it
  // can be read here while the base class is still being built.
  WallSlide() : PhysicsWorldTest(GetParam()) {}
};

TEST_P(WallSlide, SlidesAlongTheWallAndNeverPassesThrough) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  // The near face is at 3 - 0.1 = 2.9, so a capsule of radius 0.5 has to stop with its centre at
  // 2.4.
  Box("Wall", {3, 1.5f, 0}, {0.2f, 3, 30});
  CharacterController* cc = Player({0, 0.02f, 0});
  auto* rec = cc->gameObject.AddComponent<Recorder>();
  // Tracks the furthest x over the whole walk, since the final position alone would not show a
  // capsule that entered the wall and was pushed back out.
  float maxX = -1;
  // Into the wall at an angle, fast enough to cross it in one long frame.
  Walk(*cc, glm::normalize(Vector3(1, 0, 0.5f)) * 6.0f, 2.0,
       [&] { maxX = std::max(maxX, cc->transform.Position().x); });
  Vector3 p = cc->transform.Position();
  EXPECT_LE(maxX, 3 - 0.1f - 0.5f + 0.02f);
  EXPECT_GT(p.x, 2.2f);
  EXPECT_GT(p.z, 3.0f) << "slid along the wall";
  EXPECT_NEAR(p.y, 0, 0.05f);
  EXPECT_TRUE(cc->IsGrounded());
  EXPECT_NE(std::find(rec->hits.begin(), rec->hits.end(), "Wall"), rec->hits.end());
  // The request still points into the wall, so this checks that the reported velocity keeps its
  // sliding part while contact lasts.
  EXPECT_GT(cc->Velocity().z, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, WallSlide, ::testing::Values(1.0 / 240, 1.0 / 60, 1.0 / 30, 1.0 / 10));

// One step height, whether the controller should get on top of it, and the frame length to try it
// at. The two heights used, 0.25 and 0.5, lie on either side of what the controller climbs.
struct StepCase {
  float height;
  bool climbs;
  double frameTime;
};

class StepClimb : public PhysicsWorldTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  StepClimb() : PhysicsWorldTest(GetParam().frameTime) {}
};

TEST_P(StepClimb, ClimbsOnlyLowSteps) {
  const StepCase c = GetParam();
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  // Half the height as the centre puts the underside on the floor and the top at y = height. The
  // front face is at 4 - 2 = 2.
  Box("Step", {4, c.height / 2, 0}, {4, c.height, 6});
  CharacterController* cc = Player({0, 0.02f, 0});
  // Covers 4.5 units if nothing blocks it, which would end on the step, since that spans x = 2 to
  // 6.
  Walk(*cc, {3, 0, 0}, 1.5);
  Vector3 p = cc->transform.Position();
  if (c.climbs) {
    EXPECT_NEAR(p.y, c.height, 0.05f);
    EXPECT_GT(p.x, 2.5f);
  } else {
    EXPECT_NEAR(p.y, 0, 0.05f);
    // A blocked capsule stops one radius before the face, at 1.5, with 0.02 of slack.
    EXPECT_LE(p.x, 2 - 0.5f + 0.02f);
  }
  EXPECT_TRUE(cc->IsGrounded());
}

// Both heights run at three frame lengths, because the forward distance per move ranges from
// 0.0125 to 0.3 and the result must not depend on it.
INSTANTIATE_TEST_SUITE_P(Heights, StepClimb,
                         ::testing::Values(StepCase{0.25f, true, 1.0 / 60}, StepCase{0.5f, false, 1.0 / 60},
                                           StepCase{0.25f, true, 1.0 / 240}, StepCase{0.5f, false, 1.0 / 240},
                                           StepCase{0.25f, true, 1.0 / 10}, StepCase{0.5f, false, 1.0 / 10}));

struct SlopeCase {
  float degrees;
  bool walks;
};

class SlopeWalk : public PhysicsWorldTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeWalk, WalksUpSlopesWithinTheLimitOnly) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* ramp = Box("Ramp", {6, 0, 0}, {8, 0.2f, 6});
  ramp->transform.SetEulerAngles({0, 0, GetParam().degrees});  // rises towards +X
  CharacterController* cc = Player({0, 0.02f, 0});
  // With a 20 degree slope, 3 units/s for 3.2 s reaches at most x = 9.6, just short of the ramp's
  // upper end near 9.76. That is about 3.9 along the slope's base, a rise of up to 1.4, so the
  // check for 1.0 tolerates some slowing. A longer walk could go over the end.
  Walk(*cc, {3, 0, 0}, 3.2);  // the ramp's surface meets the floor near x = 5.7
  if (GetParam().walks)
    EXPECT_GT(cc->transform.Position().y, 1.0f);
  else
    EXPECT_LT(cc->transform.Position().y, cc->stepOffset + 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeWalk, ::testing::Values(SlopeCase{20, true}, SlopeCase{60, false}));

TEST_F(PhysicsWorldTest, GroundedOnTheFloorNotAfterWalkingOffALedge) {
  Box("Floor", {-2, -0.5f, 0}, {8, 1, 8});  // ends at x = 2, far above nothing
  CharacterController* cc = Player({0, 0.02f, 0});
  Walk(*cc, {0, 0, 0}, 0.2);
  EXPECT_TRUE(cc->IsGrounded());
  // Equality, not a bit test: standing still must report contact below and no side or top contact
  // with it.
  EXPECT_EQ(cc->CollisionFlags(), kCollisionBelow);
  // The centre crosses the edge after about 0.67 s, leaving most of the walk for the fall, so
  // dropping more than 1 unit is well within reach.
  Walk(*cc, {3, 0, 0}, 1.5);
  EXPECT_FALSE(cc->IsGrounded());
  EXPECT_LT(cc->transform.Position().y, -1.0f);
  EXPECT_LT(cc->Velocity().y, -1.0f);
}

TEST_F(PhysicsWorldTest, DisabledControllerNeitherBlocksNorMovesAndHeightActsAtOnce) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  Box("Ceiling", {0, 2.3f, 0}, {4, 0.2f, 4});
  CharacterController* cc = Player({0, 0.02f, 0});
  // Nothing but the capsule stands at this height between x = -3 and 2, so the result tells
  // directly whether the controller is present in the world.
  EXPECT_TRUE(Physics::Raycast(Vector3(-3, 1, 0), kRight, 5.0f));
  cc->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(Vector3(-3, 1, 0), kRight, 5.0f)) << "out of the world";
  // Moving a disabled controller is allowed; it must report no contact and leave the transform
  // untouched.
  EXPECT_EQ(cc->Move({1, 0, 0}), kCollisionNone);
  EXPECT_EQ(cc->transform.Position().x, 0);
  cc->SetEnabled(true);
  cc->height = 1.0f;
  cc->center = {0, 0.5f, 0};
  // No frame is stepped after the resize. The capsule now spans 1 unit up from the feet, so a ray
  // at 1.5 must pass over it.
  EXPECT_FALSE(Physics::Raycast(Vector3(-3, 1.5f, 0), kRight, 5.0f)) << "shorter capsule at once";
  tw_.Step();
  // The ceiling's underside is at 2.3 - 0.1 = 2.2. The first move lifts the top from about 1.02 to
  // 2.02 and stays clear; the second is stopped after roughly 0.18, and this one must raise the
  // above flag.
  EXPECT_EQ(cc->Move({0, 1.0f, 0}) & kCollisionAbove, 0) << "room to rise under the ceiling";
  EXPECT_NE(cc->Move({0, 1.0f, 0}) & kCollisionAbove, 0);
  EXPECT_LT(cc->transform.Position().y + 1.0f, 2.2f + 0.02f);
}

// ---- Queries ----------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, ExcludedLayersNeitherStopNorTouchTheCapsule) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* aim = Box("AimBox", {2, 1, 0}, {0.4f, 2, 4});
  aim->layer = 8;
  Box("Wall", {5, 1.5f, 0}, {0.2f, 3, 10});
  CharacterController* cc = Player({0, 0.02f, 0});
  // The value is a bit mask, so layer 8 is written as 1 << 8. Excluding it affects what the
  // controller collides with and not what queries find, as the ray at the end shows.
  cc->excludeLayers.value = 1 << 8;
  auto* log = cc->gameObject.AddComponent<Recorder>();
  Walk(*cc, {3, 0, 0}, 2.0);
  EXPECT_NEAR(cc->transform.Position().x, 5 - 0.1f - cc->radius, 0.1f) << "through the box, up to the wall";
  EXPECT_EQ(std::count(log->hits.begin(), log->hits.end(), "AimBox"), 0);
  RaycastHit hit;
  // By now the player stands near x = 4.4, so the box at x = 1.8 is the first thing on the ray's
  // path.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.gameObject(), aim) << "rays still meet it";
}

TEST_F(PhysicsWorldTest, ScreenCentreRayHitsTheFirstColliderWithinReachOnly) {
  Vector3 eye{0, 1.6f, 0};
  Player({0, 0, 0});  // the ray starts inside the player's own capsule
  GameObject* near = Box("Near", {0, 1.6f, 2.5f}, {1, 1, 1});
  Box("Far", {0, 1.6f, 5}, {1, 1, 1});
  // This box is nearest to the eye, with its front at z = 0.75, so a default ray that failed to
  // skip its layer would return it instead of the one behind.
  GameObject* hidden = Box("Hidden", {0, 1.6f, 1.0f}, {0.5f, 0.5f, 0.5f});
  hidden->layer = LayerMask::NameToLayer("Ignore Raycast");
  // Pixel (640, 360) is the middle of a 1280 by 720 screen and the rotation is the identity, so
  // the ray must run straight along forward whatever the field of view.
  Ray ray = Physics::ScreenPointToRay(eye, Quaternion(1, 0, 0, 0), 60, {1280, 720}, {640, 360});
  EXPECT_NEAR(glm::length(ray.direction - kForward), 0, 1e-5f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, 3.0f));
  EXPECT_EQ(hit.gameObject(), near);
  // The box is centred at 2.5 and is 1 deep, so its front face lies at 2.0. The normal points back
  // at the eye, hence -1 on z.
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 2.0f, 1e-3f);

  auto all = Physics::RaycastAll(ray, 10.0f);
  // Results come nearest first. The player's capsule is absent even though the ray begins within
  // it, and asking for the full mask below adds just the hidden box.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject()->name, "Near");
  EXPECT_EQ(all[1].gameObject()->name, "Far");
  EXPECT_EQ(Physics::RaycastAll(ray, 10.0f, LayerMask::kAll).size(), 3u) << "every layer when asked";

  near->GetComponent<Collider>()->SetEnabled(false);
  // The next box has its face at 4.5, out of a reach of 3 but within 10.
  EXPECT_FALSE(Physics::Raycast(ray, hit, 3.0f)) << "nothing within 3 units";
  EXPECT_TRUE(Physics::Raycast(ray, hit, 10.0f));
  EXPECT_EQ(hit.gameObject()->name, "Far");
}

TEST_F(PhysicsWorldTest, QueriesSeeTriggersUnlessToldNotToAndFollowMovedColliders) {
  GameObject* zone = Box("Zone", {0, 0, 2}, {1, 1, 1}, true);
  Box("Wall", {0, 0, 4}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, hit));
  EXPECT_EQ(hit.gameObject(), zone);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, hit, 10, LayerMask::DefaultRaycastLayers(),
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->name, "Wall");

  // The sphere reaches from z = 1.8 to 4.2, overlapping the zone, which ends at 2.5, and the wall,
  // which begins at 3.5. Both are returned because this query counts triggers by default, unlike
  // CheckSphere below.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 1.2f).size(), 2u);
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 2}, 0.2f, LayerMask::kAll, QueryTriggerInteraction::Collide));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 2}, 0.2f)) << "CheckSphere ignores triggers";

  GameObject* wall = tw_.World().Find("Wall");
  // The layer is changed with no frame stepped before the next query, which has to use the new
  // one.
  wall->layer = LayerMask::NameToLayer("Interactable");
  EXPECT_EQ(LayerMask::GetMask("Default", "Interactable"), (1 << 0) | (1 << 8));
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, kForward, hit, 10, LayerMask::GetMask("Interactable")));
  EXPECT_EQ(hit.gameObject(), wall) << "the trigger's layer is not in the mask";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, kForward, 10, LayerMask::GetMask("UI")));

  zone->transform.SetPosition({5, 0, 0});
  tw_.Step(2);
  auto found = Physics::OverlapSphere({5, 0, 0}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->gameObject, zone);
}

// ---- Triggers ---------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, WalkingThroughATriggerReportsOneEntryAndOneExitOnBothSides) {
  Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
  GameObject* zone = Box("Zone", {3, 1, 0}, {1, 2, 4}, true);
  auto* zoneLog = zone->AddComponent<Recorder>();
  CharacterController* cc = Player({0, 0.02f, 0});
  auto* playerLog = cc->gameObject.AddComponent<Recorder>();

  // The zone covers x = 2.5 to 3.5, so a capsule of radius 0.5 touches it from centre 2 to 4.
  // Walking 8 units passes completely through, and staying inside for many frames must not repeat
  // the entry.
  Walk(*cc, {4, 0, 0}, 2.0);
  EXPECT_EQ(zoneLog->enters, 1);
  EXPECT_EQ(zoneLog->exits, 1);
  EXPECT_EQ(playerLog->enters, 1);
  EXPECT_EQ(playerLog->exits, 1);

  zone->GetComponent<Collider>()->SetEnabled(false);
  Walk(*cc, {-4, 0, 0}, 2.0);
  EXPECT_EQ(zoneLog->enters, 1) << "a disabled trigger reports nothing";

  // Places the player in the middle of the disabled zone, so that enabling it creates a contact
  // with no movement across its border.
  cc->transform.SetPosition({3, 0.02f, 0});
  Walk(*cc, {0, 0, 0}, 0.1);
  zone->GetComponent<Collider>()->SetEnabled(true);
  Walk(*cc, {0, 0, 0}, 0.1);
  EXPECT_EQ(zoneLog->enters, 2) << "re-enabled around the capsule";
  zone->SetActive(false);
  Walk(*cc, {0, 0, 0}, 0.1);
  // The count stays at the 1 from the first walk. Code that pairs entries with exits must
  // therefore cope with a contact that simply ends when an object is deactivated.
  EXPECT_EQ(zoneLog->exits, 1) << "deactivation ends the contact without an exit";
}

// A trigger and a kinematic body that both stand still, their bounds overlapping: what changes
// their contact without moving either must still be heard.
struct StillChange {
  const char* name;
  float zoneRadius;  // a sphere at the origin
  float bodySize;    // a cube at (0.9, 0.9, 0): its nearest corner is in reach from 0.39 up
  // The body is passed as a reference to the pointer so that a case can destroy it and put another
  // in its place.
  std::function<void(testing_support::TestWorld& tw, GameObject& zone, GameObject*& body)> change;
  int enters, exits;  // the zone's, after the change
};

// Here the bounding boxes overlap before and after the change: a sphere of radius 0.9 reaches x =
// 0.9 while a 0.4 cube starts at 0.7. Watching for bounds that begin to overlap would thus miss
// these contacts; the real shapes must be compared again.
class StillTrigger : public PhysicsWorldTest, public ::testing::WithParamInterface<StillChange> {};

TEST_P(StillTrigger, ReportsContactsThatChangeWithoutAMove) {
  const StillChange& c = GetParam();
  GameObject* zone = tw_.World().CreateObject("Zone");
  auto* sphere = zone->AddComponent<SphereCollider>();
  sphere->radius = c.zoneRadius;
  sphere->isTrigger = true;
  auto* log = zone->AddComponent<Recorder>();
  GameObject* body = Box("Body", {0.9f, 0.9f, 0}, Vector3(c.bodySize));
  body->AddComponent<Rigidbody>()->isKinematic = true;
  tw_.Step(5);
  // A case may begin in contact, so the entry from the settling frames is subtracted. Exits are
  // compared as a plain total, which relies on none happening before the change.
  const int entersBefore = log->enters;
  c.change(tw_, *zone, body);
  tw_.Step(5);
  EXPECT_EQ(log->enters - entersBefore, c.enters);
  EXPECT_EQ(log->exits, c.exits);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, StillTrigger,
    ::testing::Values(
        StillChange{"TriggerGrowsOverTheBody", 0.9f, 0.4f,
                    [](testing_support::TestWorld&, GameObject& zone, GameObject*&) {
                      zone.GetComponent<SphereCollider>()->radius = 1.2f;
                    },
                    1, 0},
        StillChange{"TriggerShrinksOffTheBody", 1.2f, 0.4f,
                    [](testing_support::TestWorld&, GameObject& zone, GameObject*&) {
                      zone.GetComponent<SphereCollider>()->radius = 0.9f;
                    },
                    0, 1},
        StillChange{"BodyGrowsIntoTheTrigger", 1, 0.2f,
                    [](testing_support::TestWorld&, GameObject&, GameObject*& body) {
                      body->GetComponent<BoxCollider>()->size = Vector3(0.6f);
                    },
                    1, 0},
        // The new body stands exactly where the old one stood: only its shape tells them apart.
        StillChange{"BodyInsideGivesWayToASmallerOneOnTheSameSpot", 1, 0.6f,
                    [](testing_support::TestWorld& tw, GameObject&, GameObject*& body) {
                      engine::Destroy(body);
                      tw.Step();
                      body = tw.World().CreateObject("Small");
                      body->transform.SetPosition({0.9f, 0.9f, 0});
                      body->AddComponent<BoxCollider>()->size = Vector3(0.2f);
                      body->AddComponent<Rigidbody>()->isKinematic = true;
                    },
                    0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Rigid bodies -----------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, ExplosionPushesBodiesAwayWithStrengthFallingToZeroAtTheRadius) {
  std::vector<Rigidbody*> bodies;
  for (float x : {1.5f, 3.0f, 6.0f}) {
    GameObject* go = tw_.World().CreateObject("Ball");
    go->transform.SetPosition({x, 0, 0});
    go->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    bodies.push_back(rb);
  }
  // Strength is measured to the nearest surface point, not the centre: 1.5 - 0.5 = 1.0, then 2.5,
  // then 5.5. With a radius of 5 that gives factors of 0.8, 0.5 and none. The velocities are read
  // before a step, so an impulse has to act at once.
  for (Rigidbody* rb : bodies) rb->AddExplosionForce(10, {0, 0, 0}, 5, 0, ForceMode::Impulse);
  EXPECT_NEAR(bodies[0]->Velocity().x, 10 * (1 - 1.0f / 5), 1e-3f);
  EXPECT_NEAR(bodies[1]->Velocity().x, 10 * (1 - 2.5f / 5), 1e-3f);
  EXPECT_EQ(bodies[2]->Velocity(), Vector3(0)) << "beyond the radius";
  EXPECT_NEAR(bodies[0]->Velocity().y, 0, 1e-4f);

  bodies[1]->SetVelocity({0, 0, 0});
  bodies[1]->AddExplosionForce(10, {0, 0, 0}, 5, 1, ForceMode::Impulse);
  EXPECT_GT(bodies[1]->Velocity().y, 0.5f) << "the upward modifier lifts the push";

  // Ten frames at 1/60 and a speed of 8 carry the first ball about 1.33, from 1.5 to roughly 2.8.
  tw_.Step(10);
  EXPECT_GT(bodies[0]->transform.Position().x, 2.5f) << "the simulated pose is written back";
}

TEST_F(PhysicsWorldTest, KinematicBodyHoldsUntilSwitchedOffThenFallsAndTakesTorque) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  // A push on a kinematic body must be dropped, not stored; otherwise it would fire once the body
  // becomes dynamic. The exact comparison afterwards also shows that gravity did not act.
  rb->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  tw_.Step(30);
  EXPECT_EQ(crate->transform.Position().y, 3.0f);

  rb->isKinematic = false;
  // VelocityChange disregards mass and inertia, so the spin read back equals the argument, and 5
  // is below the default limit of 7.
  rb->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->AngularVelocity().y, 5, 1e-3f) << "acts on the dynamic body in the same frame";
  tw_.Step(90);
  EXPECT_NEAR(crate->transform.Position().y, 0.5f, 0.05f) << "fell and rests on the floor";
}

TEST_F(PhysicsWorldTest, ASpinIsCutToTheBodysLimitAndAStrongTorqueCannotThrowItThroughTheFloor) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* picture = Box("Picture", {0, 2, 0}, {0.6f, 0.5f, 0.05f});
  auto* rb = picture->AddComponent<Rigidbody>();
  // The torque's length is about 1150, far more than needed to exceed the limit, so the result
  // shows the clamp and not the inertia.
  rb->AddTorque({600, -900, 400}, ForceMode::Impulse);
  EXPECT_NEAR(glm::length(rb->AngularVelocity()), 7, 1e-3f) << "the default limit";
  tw_.Step(150);
  EXPECT_LT(picture->transform.Position().y, 0.4f) << "down on the floor";
  EXPECT_GT(picture->transform.Position().y, 0.0f) << "and not through it";

  rb->maxAngularVelocity = 50;
  // The clamp shortens the vector without turning it, so 80 about y becomes 50 about y. The raised
  // limit applies immediately, with no frame in between.
  rb->SetAngularVelocity({0, 80, 0});
  EXPECT_VEC3_NEAR(rb->AngularVelocity(), Vector3(0, 50, 0), 1e-3f);  // about the same axis
  // Zero is a real limit, not a way to switch limiting off.
  rb->maxAngularVelocity = 0;
  tw_.Step(2);
  EXPECT_EQ(glm::length(rb->AngularVelocity()), 0) << "a limit of 0 holds it from turning";
}

// Pushes loose bodies the controller runs into and keeps the last hit that passed the filter. The
// filter drops hits without a body, kinematic bodies and mostly downward moves, so standing on
// something does not shove it. The push is flattened to the horizontal plane.
struct Pusher : Component {
  ControllerColliderHit last;
  void OnControllerColliderHit(const ControllerColliderHit& hit) override {
    if (!hit.rigidbody || hit.rigidbody->isKinematic || hit.moveDirection.y < -0.3f) return;
    last = hit;
    hit.rigidbody->AddForce(Vector3(hit.moveDirection.x, 0, hit.moveDirection.z) * 1.1f, ForceMode::Impulse);
  }
};

TEST_F(PhysicsWorldTest, ControllerHitsReportTheLooseCrateItPushes) {
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* crate = Box("Crate", {2, 0.5f, 0}, {1, 1, 1});
  auto* rb = crate->AddComponent<Rigidbody>();
  CharacterController* cc = Player({0, 0.02f, 0});
  auto* pusher = cc->gameObject.AddComponent<Pusher>();
  // The crate's face is at x = 1.5, so the capsule meets it near x = 1, a third of the way
  // through, and pushes during the rest.
  Walk(*cc, {3, 0, 0}, 1.0);
  EXPECT_EQ(pusher->last.rigidbody, rb);
  EXPECT_EQ(pusher->last.gameObject, crate);
  EXPECT_NEAR(pusher->last.moveDirection.x, 1, 0.05f);
  EXPECT_GT(crate->transform.Position().x, 2.3f) << "pushed along";

  RaycastHit hit;
  // Casting down from above the crate avoids the player beside it, and confirms that queries hit
  // it at its pushed position.
  ASSERT_TRUE(Physics::Raycast(crate->transform.Position() + Vector3(0, 3, 0), -kUp, hit));
  EXPECT_EQ(hit.rigidbody.Get(), rb);
  EXPECT_EQ(hit.collider.Get(), crate->GetComponent<Collider>());
}

TEST_F(PhysicsWorldTest, FallingBodyEntersATriggerAndDestroyingItsTreeInsideIsSilent) {
  GameObject* zone = Box("Zone", {0, 1, 0}, {4, 1, 4}, true);
  auto* log = zone->AddComponent<Recorder>();
  GameObject* ball = tw_.World().CreateObject("Ball");
  ball->transform.SetPosition({0, 3, 0});
  ball->AddComponent<Rigidbody>();
  GameObject* part = tw_.World().CreateObject("Part");
  part->transform.SetParent(&ball->transform, false);
  // The body already exists when the colliders are added, and the box sits on a child object, so
  // this also covers shapes that join a body later and from further down the tree.
  ball->AddComponent<SphereCollider>()->radius = 0.3f;
  part->AddComponent<BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  // Stops at the first entry. The zone's top is at 1.5, so the sphere touches it at height 1.8,
  // before the smaller box on the child would at 1.6. The frame limit ends the loop if no entry
  // ever comes.
  for (int i = 0; i < 120 && log->enters == 0; ++i) tw_.Step();
  EXPECT_EQ(log->enters, 1);
  engine::Destroy(ball);
  tw_.Step(10);
  // As with deactivation, destruction ends the contact without an exit message. The empty overlap
  // that follows shows that neither the sphere nor the child's box was left behind.
  EXPECT_EQ(log->exits, 0);
  EXPECT_TRUE(
      Physics::OverlapSphere({0, 1, 0}, 1.0f, LayerMask::kAll, QueryTriggerInteraction::Ignore).empty());
}

// A creature's body: a capsule on a kinematic body, moved by code, re-shaped and switched off
// at run time, behind a pick-up reach (a trigger) that a shot ignoring triggers passes through.
TEST_F(PhysicsWorldTest, AShotIgnoringTriggersFindsAMovedReshapedCapsuleUntilItIsSwitchedOff) {
  GameObject* reach = tw_.World().CreateObject("Reach");
  reach->transform.SetPosition({0, 1, 2});
  auto* sphere = reach->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 0.7f;
  GameObject* body = tw_.World().CreateObject("Creature");
  body->transform.SetPosition({0, 0, 4});
  auto* rb = body->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  auto* capsule = body->AddComponent<CapsuleCollider>();
  capsule->direction = 2;  // lying along z, low to the ground
  capsule->radius = 0.3f;
  capsule->height = 1.6f;
  capsule->center = {0, 0.3f, 0};
  tw_.Step();

  const Vector3 eye{0, 1.2f, 0};
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(eye, kForward, hit, 10));
  EXPECT_EQ(hit.gameObject(), reach) << "an ordinary query stops at the reach";
  // Lying down, the capsule's top is at 0.3 + 0.3 = 0.6, half the eye's height of 1.2.
  EXPECT_FALSE(Physics::Raycast(eye, kForward, hit, 10, LayerMask::DefaultRaycastLayers(),
                                QueryTriggerInteraction::Ignore))
      << "the lying capsule is below the eye line";

  capsule->direction = 1;  // stood up
  capsule->center = {0, 0.8f, 0};
  body->transform.SetPosition({0.2f, 0, 5});
  // Shape and position were both changed, and the step lets the system take them over before the
  // next query.
  tw_.Step();
  ASSERT_TRUE(Physics::Raycast(eye, kForward, hit, 10, LayerMask::DefaultRaycastLayers(),
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject(), body);
  // Upright, the capsule's straight section runs from 0.3 to 1.3, so a ray at 1.2 meets a plain
  // cylinder. It passes 0.2 beside the axis, which puts the hit sqrt(0.09 - 0.04) = 0.22 before
  // the centre, at about 4.78.
  EXPECT_NEAR(hit.distance, 5 - std::sqrt(0.3f * 0.3f - 0.2f * 0.2f), 0.01f);
  EXPECT_EQ(hit.rigidbody.Get(), rb);

  capsule->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast(eye, kForward, hit, 10, LayerMask::DefaultRaycastLayers(),
                                QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsWorldTest, MeshColliderFromAPrimitiveIsHitFromBothSides) {
  GameObject* go = tw_.World().CreateObject("Ground");
  go->transform.SetPosition({0, 1, 0});
  go->AddComponent<MeshCollider>()->shape = "Plane";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 1}, -kUp, hit));
  EXPECT_NEAR(hit.distance, 4, 1e-3f);
  // The sign is left open; what matters is that the surface is horizontal and can be hit from
  // above and below.
  EXPECT_NEAR(std::abs(hit.normal.y), 1, 1e-3f);
  EXPECT_TRUE(Physics::Raycast({1, -5, 1}, kUp, hit));
  EXPECT_FALSE(Physics::Raycast({6, 5, 0}, -kUp, hit)) << "the plane is 10 wide";
}

TEST(PhysicsContent, LayerMaskFieldsReadNumbersNamesAndLists) {
  testing_support::TestWorld tw;
  // Collects the reported errors so the test can read them. Deferred references and templates play
  // no part in reading a mask, so those overrides do nothing.
  struct Ctx final : LoadContext {
    std::vector<std::string> errors;
    void Error(std::string reason) override { errors.push_back(reason); }
    void DeferRef(const std::string&, Binder) override {}
    std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view) override { return nullptr; }
  };
  struct Case {
    const char* json;
    int mask;
    // An empty text means the input is valid. For the failing rows only the message is compared,
    // so their mask value is never checked.
    const char* error;
  } cases[] = {
      {"5", 5, ""},
      {R"("Interactable")", 1 << 8, ""},
      {R"(["Default", "Interactable"])", 1 | (1 << 8), ""},
      {R"(["Defualt"])", 0, "unknown layer \"Defualt\""},
      {"true", 0, "expected a layer mask"},
  };
  for (const Case& c : cases) {
    Ctx ctx;
    LayerMask mask;
    FieldCodec<LayerMask>::Read(nlohmann::json::parse(c.json), mask, ctx);
    if (*c.error) {
      ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
      EXPECT_NE(ctx.errors[0].find(c.error), std::string::npos) << ctx.errors[0];
    } else {
      EXPECT_TRUE(ctx.errors.empty()) << c.json;
      EXPECT_EQ(mask.value, c.mask) << c.json;
    }
  }
}

// ---- Content ----------------------------------------------------------------------------------

TEST(PhysicsContent, BrokenGeometryIsAContentError) {
  testing_support::TestWorld tw;
  struct Case {
    const char* component;
    const char* expect;
  } cases[] = {
      {R"({"type": "BoxCollider", "size": [0, 1, 1]})", "must be greater than 0 on every axis"},
      {R"({"type": "SphereCollider", "radius": -1})", "radius -1 is negative"},
      {R"({"type": "CapsuleCollider", "direction": 3})", "direction 3 is not an axis"},
      {R"({"type": "MeshCollider", "shape": "Cub"})", "did you mean \"Cube\""},
      {R"({"type": "Rigidbody", "mass": 0})", "mass 0 must be greater than 0"},
  };
  for (const Case& c : cases) {
    // Rewrites the same scene file with one broken component per case. Exactly one error is
    // expected, so a mistake must not set off follow-up messages, and the text is matched as a
    // part of the message.
    tw.WriteScene("A",
                  std::string(R"({"name": "A", "objects": [{"id": "o", "name": "Thing", "components": [)") +
                      c.component + "]}]}");
    auto errors = ValidateFiles(*tw.Rt().content, {(tw.Assets().Path() / "scenes/A.json").string()});
    ASSERT_EQ(errors.size(), 1u) << c.component;
    EXPECT_NE(errors[0].Message().find(c.expect), std::string::npos) << errors[0].Message();
  }
}

// ---- Small fast bodies ------------------------------------------------------------------------

// A floor or wall of the kinds the House and the test level are built from: scaled unit boxes
// (0.2 thick upstairs, 0.3 the ground, 0.2 walls) and a flat mesh plane with no thickness.
struct Surface {
  const char* name;
  Vector3 position;
  Vector3 scale;    // of a unit box collider; zero for the mesh plane
  Vector3 towards;  // direction from the body's start to the surface
  Vector3 face;     // a point of the face the body arrives at
};

struct SmallBody {
  const char* name;
  Vector3 boxSize;  // zero: a sphere of `radius`
  float radius;
  float mass;
};

// How the body arrives: from `distance` away at `speed`, spinning as fast as a body may.
struct Throw {
  const char* name;
  float distance;
  float speed;
};

// googletest finds these overloads by argument type, so they must stay in the namespace of the
// structs. Without them a failing case would print the parameter as raw bytes.
void PrintTo(const Surface& s, std::ostream* os) {
  *os << s.name;
}
void PrintTo(const SmallBody& b, std::ostream* os) {
  *os << b.name;
}
void PrintTo(const Throw& t, std::ostream* os) {
  *os << t.name;
}

// The face is the centre moved by half the thickness towards the body: 3.1 + 0.1 = 3.2 upstairs,
// -0.17 + 0.15 = -0.02 for the ground, and 3 - 0.1 = 2.9 for the wall.
const Surface kSurfaces[] = {
    {"UpperFloor", {0, 3.1f, 0}, {9, 0.2f, 17}, {0, -1, 0}, {0, 3.2f, 0}},
    {"Ground", {0, -0.17f, 0}, {32, 0.3f, 40}, {0, -1, 0}, {0, -0.02f, 0}},
    {"MeshFloor", {0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}},
    {"Wall", {3, 1.5f, 0}, {0.2f, 3, 10}, {1, 0, 0}, {2.9f, 0, 0}},
};
const SmallBody kBodies[] = {
    {"Plank", {1.5f, 0.22f, 0.06f}, 0, 3},
    {"Key", {0.12f, 0.02f, 0.05f}, 0, 0.1f},
    {"Pebble", {0, 0, 0}, 0.03f, 0.05f},
};
// Thrown: 1.2 m between two steps, more than any of the bodies or surfaces is thick.
const Throw kThrows[] = {{"Thrown", 40, 60}, {"Dropped", 0.5f, 0}};

class SmallFastBody : public PhysicsWorldTest,
                      public ::testing::WithParamInterface<std::tuple<Surface, SmallBody, Throw>> {};

TEST_P(SmallFastBody, StopsAtTheSurfaceInsteadOfPassingThrough) {
  const auto& [surface, shape, how] = GetParam();
  GameObject* wall = tw_.World().CreateObject(surface.name);
  wall->transform.SetPosition(surface.position);
  // A zero scale marks the mesh plane. It is 10 wide before scaling, so a factor of 6 gives 60 by
  // 60, and the y factor adds no thickness.
  if (surface.scale == Vector3(0)) {
    wall->transform.SetLocalScale({6, 1, 6});
    wall->AddComponent<MeshCollider>()->shape = "Plane";
  } else {
    wall->transform.SetLocalScale(surface.scale);
    wall->AddComponent<BoxCollider>();
  }
  GameObject* body = tw_.World().CreateObject(shape.name);
  const Vector3 start = surface.face - surface.towards * how.distance;
  // Along the approach axis the body takes the computed start; the other coordinates are fixed.
  // For the wall it begins at y = 3.2, just above the wall's top at 3, and falls during the flight
  // of 40 / 60 = 0.67 s, so it arrives lower down on the face.
  body->transform.SetPosition({surface.towards.x ? start.x : 0.4f, surface.towards.y ? start.y : 3.2f, 0.3f});
  if (shape.boxSize == Vector3(0))
    body->AddComponent<SphereCollider>()->radius = shape.radius;
  else
    body->AddComponent<BoxCollider>()->size = shape.boxSize;
  auto* rb = body->AddComponent<Rigidbody>();
  rb->mass = shape.mass;
  rb->SetVelocity(surface.towards * how.speed);
  // The length of this spin is about 166, far above the default limit, so the body flies at its
  // highest permitted rate and can strike with an edge or a corner.
  rb->SetAngularVelocity({140, 0, 90});
  tw_.Step(180);

  // How far past the face the body's centre is (negative: in front of it).
  const float beyond = glm::dot(body->transform.Position() - surface.face, surface.towards);
  EXPECT_LT(beyond, 0.05f) << shape.name << " went " << beyond << " m into or through " << surface.name;
  // Floors get a lower bound too: a body that bounced away or stayed in the air would pass the
  // first check alone. At a wall the body may fall away afterwards, so no such bound applies.
  if (surface.towards.y != 0) {
    EXPECT_GT(beyond, -0.2f) << "lies on the floor";
  }
}

// Four surfaces, three bodies and two throws make 24 tests. The generator joins the names with
// underscores, as in Wall_Key_Thrown, so the names must stay unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Surfaces, SmallFastBody,
                         ::testing::Combine(::testing::ValuesIn(kSurfaces), ::testing::ValuesIn(kBodies),
                                            ::testing::ValuesIn(kThrows)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name + "_" + std::get<2>(info.param).name;
                         });

TEST_F(PhysicsWorldTest, SpinIsCappedAtTheBodysMaximumAngularVelocity) {
  GameObject* plank = Box("Plank", {0, 5, 0}, {1.5f, 0.22f, 0.06f});
  auto* rb = plank->AddComponent<Rigidbody>();
  rb->mass = 3;
  rb->useGravity = false;
  // As a uniform box, the plank has an inertia about x of 3 / 12 * (0.22 * 0.22 + 0.06 * 0.06) =
  // 0.013. A torque of 89 over a 0.02 s step would therefore spin it at about 137, so the cap has
  // to act.
  rb->AddTorque({89, -90, 60}, ForceMode::Force);  // a knocked-down plank's kick
  tw_.Step(3);
  EXPECT_LE(glm::length(rb->AngularVelocity()), rb->maxAngularVelocity + 1e-3f);
  // The lower bound rules out a cap that stops the spin or cuts it well below the limit; the 1
  // percent leaves room for a small loss over the stepped frames.
  EXPECT_GT(glm::length(rb->AngularVelocity()), rb->maxAngularVelocity * 0.99f) << "still turns at the cap";
  rb->maxAngularVelocity = 50;
  rb->SetAngularVelocity({0, 40, 0});
  EXPECT_NEAR(rb->AngularVelocity().y, 40, 1e-3f) << "a higher cap lets it turn faster";
  rb->SetAngularVelocity({0, 80, 0});
  EXPECT_NEAR(rb->AngularVelocity().y, 50, 1e-3f);
}
