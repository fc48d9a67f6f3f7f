/*
 * Checks navigation from baking a mesh out of box colliders to agents walking on it and plain path
 * queries. A test places boxes, bakes, then adds agents and steps the world, since paths are
 * planned and agents moved during steps; scene loading does the bake itself from the scene's
 * settings. NavSystem holds the level's mesh and its crowd, while a separate NavMesh can be baked
 * and queried without touching either. Expected positions allow for a mesh that ends short of the
 * floor's edge by about the agent's radius.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class NavTest : public ::testing::Test {
 protected:
  // The runtime owns the system; nav_ only borrows it and stays valid as long as tw_ lives.
  NavTest() { nav_ = &tw_.Rt().AddSystem<NavSystem>(); }

  // The position is the box's centre. A floor 1 high at y = -0.5 therefore has its top at y = 0,
  // the height agents are placed at.
  GameObject* Box(const std::string& name, Vector3 position, Vector3 size) {
    GameObject* go = tw_.World().CreateObject(name);
    go->transform.SetPosition(position);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }

  // An agent tries to join the crowd as soon as the component is added, so the mesh should be
  // baked before this call unless the test is about a missing mesh. The object's name turns up in
  // the expected log lines.
  NavMeshAgent* Agent(Vector3 at) {
    GameObject* go = tw_.World().CreateObject("Demon");
    go->transform.SetPosition(at);
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 4;
    agent->stoppingDistance = 0.5f;
    return agent;
  }

  testing_support::TestWorld tw_;
  NavSystem* nav_ = nullptr;
};

}  // namespace

TEST_F(NavTest, AgentWalksAroundAWallAndArrivesWithinStoppingDistance) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // Covers x from -4 to 4 on a floor reaching from -10 to 10, so the way round is past either end.
  Box("Wall", {0, 1, 0}, {8, 2, 0.4f});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* agent = Agent({0, 0, -4});
  Vector3 goal{0, 0, 4};
  ASSERT_TRUE(agent->SetDestination(goal));
  EXPECT_TRUE(agent->PathPending());
  float widest = 0;
  bool sawSpeed = false;
  // Gives up after 900 frames, or 15 s. Distance alone does not end the loop: a path still pending
  // counts as not arrived.
  for (int i = 0;
       i < 60 * 15 && !(agent->RemainingDistance() <= agent->stoppingDistance && !agent->PathPending());
       ++i) {
    tw_.Step();
    Vector3 p = agent->transform.Position();
    widest = std::max(widest, std::abs(p.x));
    // The wall is 0.2 thick on each side of z = 0, and 0.4 more is kept for the agent's body.
    // Being within 0.6 of the wall's middle line is allowed only beyond its ends.
    EXPECT_FALSE(std::abs(p.z) < 0.2f + 0.4f && std::abs(p.x) < 4.0f) << "walked through the wall at " << p.x;
    sawSpeed = sawSpeed || glm::length(agent->Velocity()) > 3.0f;
  }
  EXPECT_LE(agent->RemainingDistance(), agent->stoppingDistance);
  EXPECT_LE(glm::length(agent->transform.Position() - goal), agent->stoppingDistance + 0.1f);
  EXPECT_GT(widest, 4.0f) << "went round the wall's end";
  EXPECT_TRUE(sawSpeed);
  tw_.Step(30);
  EXPECT_LT(glm::length(agent->Velocity()), 0.01f) << "stays arrived";
}

TEST_F(NavTest, StoppedAgentHoldsAndADestinationOffTheMeshGoesToItsNearestPoint) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* agent = Agent({0, 0, 0});
  ASSERT_TRUE(agent->SetDestination({30, 0, 0}));
  // The floor ends at x = 5 and the mesh a little before it, so the goal at 30 is replaced by a
  // point on the mesh edge and Destination returns that point.
  EXPECT_LE(agent->Destination().x, 5.0f);
  EXPECT_GT(agent->Destination().x, 3.5f);
  agent->isStopped = true;
  tw_.Step(60);
  EXPECT_NEAR(agent->transform.Position().x, 0, 0.01f);
  // The destination survives the stop: clearing the flag is enough to walk on, with no second
  // SetDestination.
  agent->isStopped = false;
  tw_.Step(180);
  EXPECT_NEAR(agent->transform.Position().x, agent->Destination().x, agent->stoppingDistance + 0.1f);
  EXPECT_LT(agent->transform.Position().x, agent->Destination().x) << "stops short by the stopping distance";
}

TEST_F(NavTest, AgentWithoutAMeshStandsStillAndSaysWhyOnce) {
  LogSink::StartCapture();
  NavMeshAgent* agent = Agent({1, 0, 1});
  // Both calls fail and the steps follow, yet the log below must hold the message once, not once
  // per attempt or frame.
  EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
  EXPECT_FALSE(agent->SetDestination({6, 0, 6}));
  tw_.Step(30);
  EXPECT_EQ(agent->transform.Position(), Vector3(1, 0, 1));
  EXPECT_EQ(
      LogSink::CountCaptured("NavMeshAgent on \"Demon\" has no navigation mesh to walk on; it stands still"),
      1);
  LogSink::StopCapture();
}

TEST_F(NavTest, SceneLoadBakesWithTheSceneSettingsAndRejectsUnknownOnes) {
  tw_.WriteScene("A", R"({"name": "A", "navigation": {"agentRadius": 0.3},
    "objects": [{"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
                 "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
                {"id": "walker", "name": "Walker", "position": [1, 0, 1], "components": [{"type": "NavMeshAgent"}]}]})");
  LogSink::StartCapture();
  // The walker is created along with the floor, before there is a mesh. It has to wait for the
  // scene's bake without logging that it has none.
  tw_.Load(0);
  EXPECT_EQ(
      LogSink::CountCaptured("NavMeshAgent on \"Walker\" has no navigation mesh to walk on; it stands still"),
      0)
      << "an agent of the scene waits for the scene's mesh";
  LogSink::StopCapture();
  EXPECT_TRUE(nav_->HasMesh());
  EXPECT_TRUE(tw_.World().Find("Walker")->GetComponent<NavMeshAgent>()->IsOnNavMesh());
  Vector3 nearest;
  // The query point lies outside the eroded mesh, so the answer is the mesh's edge: near 4.7 with
  // a radius of 0.3 on a floor ending at 5.
  ASSERT_TRUE(nav_->NearestPoint({4.9f, 0, 0}, 1, nearest));
  Vector3 defaultEdge;
  // Baking again replaces the scene's mesh, so the first edge is kept in its own variable for the
  // comparison.
  nav_->Bake(NavSettings{});
  ASSERT_TRUE(nav_->NearestPoint({4.9f, 0, 0}, 1, defaultEdge));
  EXPECT_GT(nearest.x, defaultEdge.x + 0.1f) << "eroded less with the scene's smaller radius";

  // The setting's name is misspelt on purpose. ValidateFiles returns the error as data, so the
  // scene need not be loaded.
  tw_.WriteScene("B", R"({"name": "B", "navigation": {"agentRadios": 0.3}, "objects": []})");
  auto errors = ValidateFiles(*tw_.Rt().content, {(tw_.Assets().Path() / "scenes/B.json").string()});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Message().find("did you mean \"agentRadius\""), std::string::npos)
      << errors[0].Message();
}

TEST_F(NavTest, TheCrowdHoldsAsManyAgentsAsTheSceneAllows) {
  tw_.WriteScene("A", R"({"name": "A", "navigation": {"maxAgents": 2},
    "objects": [{"name": "Floor", "position": [0, -0.5, 0],
                 "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}]})");
  tw_.Load(0);
  LogSink::StartCapture();
  NavMeshAgent* first = Agent({-2, 0, 0});
  NavMeshAgent* second = Agent({0, 0, 0});
  NavMeshAgent* third = Agent({2, 0, 0});
  EXPECT_TRUE(nav_->OnMesh(*first));
  EXPECT_TRUE(nav_->OnMesh(*second));
  // The third agent is still created, but with two places taken it stays out of the crowd and
  // stands still.
  EXPECT_FALSE(nav_->OnMesh(*third));
  EXPECT_EQ(LogSink::CountCaptured(
                "NavMeshAgent on \"Demon\" cannot join the crowd (too many agents); it stands still"),
            1);
  LogSink::StopCapture();

  // Room again once one leaves.
  Destroy(&first->gameObject);
  // The place is free again after this step, once the destroyed object has gone.
  tw_.Step();
  EXPECT_TRUE(nav_->OnMesh(*Agent({-2, 0, 0})));
}

TEST_F(NavTest, ABadCrowdSizeIsAContentErrorAtItsPath) {
  // Covers each way to miss a whole number from 1 to 4096: too small, negative, fractional, a
  // string, too large and null. All give the same message, and the path points at the setting
  // rather than at the file.
  const char* bad[] = {"0", "-3", "2.5", "\"many\"", "100000", "null"};
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    tw_.WriteScene("B", std::string(R"({"name": "B", "navigation": {"agentRadius": 0.3, "maxAgents": )") +
                            value + R"(}, "objects": []})");
    auto errors = ValidateFiles(*tw_.Rt().content, {(tw_.Assets().Path() / "scenes/B.json").string()});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, "/navigation/maxAgents");
    EXPECT_EQ(errors[0].reason, "navigation setting \"maxAgents\" must be a whole number from 1 to 4096");
  }
}

// ---- Agents that stop, arrive, slow down and are carried -------------------------------------

TEST_F(NavTest, StoppedMidWalkStandsAtOnceAndAnotherAgentWalksRoundIt) {
  Box("Floor", {0, -0.5f, 0}, {12, 1, 8});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* stopped = Agent({-4, 0, 0});
  ASSERT_TRUE(stopped->SetDestination({4, 0, 0}));
  tw_.Step(40);
  ASSERT_GT(glm::length(stopped->Velocity()), 2.0f) << "walking when stopped";
  stopped->isStopped = true;
  // One step is enough for the velocity to be exactly zero: stopping does not brake over several
  // frames.
  tw_.Step();
  const Vector3 held = stopped->transform.Position();
  EXPECT_EQ(glm::length(stopped->Velocity()), 0.0f);

  // Start and goal lie 3 units to either side of the stopped agent, so the straight line runs
  // through it and the other has to steer round.
  NavMeshAgent* other = Agent({held.x + 3, 0, held.z});
  ASSERT_TRUE(other->SetDestination({held.x - 3, 0, held.z}));
  for (int i = 0; i < 180; ++i) {
    tw_.Step();
    // Checked in each frame, so a push that is later undone would still be caught.
    ASSERT_LT(glm::length(stopped->transform.Position() - held), 1e-3f) << "pushed at frame " << i;
  }
  EXPECT_LT(other->transform.Position().x, held.x - 1) << "went past it";

  stopped->isStopped = false;
  tw_.Step(240);
  EXPECT_TRUE(stopped->HasArrived());
  EXPECT_NEAR(stopped->transform.Position().x, 4, stopped->stoppingDistance + 0.1f);
}

TEST_F(NavTest, ArrivedMeansPlannedAndWithinTheStoppingDistance) {
  Box("Floor", {0, -0.5f, 0}, {12, 1, 12});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* agent = Agent({0, 0, 0});
  EXPECT_TRUE(agent->HasArrived()) << "no destination";

  // A destination already within the stopping distance is not reached before it is planned.
  ASSERT_TRUE(agent->SetDestination({0.3f, 0, 0}));
  EXPECT_LE(agent->RemainingDistance(), agent->stoppingDistance);
  EXPECT_TRUE(agent->PathPending());
  EXPECT_FALSE(agent->HasArrived());
  // Planning happens in a step, not in SetDestination. Once planned, the 0.3 to the goal is within
  // 0.5 and counts as arrived without walking.
  tw_.Step();
  EXPECT_TRUE(agent->HasArrived());

  ASSERT_TRUE(agent->SetDestination({4, 0, 4}));
  // This step gets the path planned, so the false below comes from the distance of more than 5
  // units and not from a pending path.
  tw_.Step();
  EXPECT_FALSE(agent->HasArrived());
  int frames = 0;
  while (!agent->HasArrived() && frames < 600) tw_.Step(), ++frames;
  EXPECT_LE(agent->RemainingDistance(), agent->stoppingDistance);
  // About 5 units remain after the stopping distance, which at 4 per second takes over 70 frames.
  EXPECT_GT(frames, 60) << "walked there first";
}

// The end of such a path lies on the mesh's edge, which an agent keeps its radius away from:
// its stopping distance must be larger than its radius.
TEST_F(NavTest, ADestinationOnAnotherIslandIsReachedAtItsNearestReachablePoint) {
  Box("Near", {0, -0.5f, 0}, {6, 1, 6});
  // The near floor ends at z = 3 and this one starts at z = 7, so no path crosses the gap and the
  // walk must end on the near side.
  Box("Far", {0, -0.5f, 10}, {6, 1, 6});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* agent = Agent({0, 0, -2});
  agent->stoppingDistance = 0.8f;
  ASSERT_TRUE(agent->SetDestination({0, 0, 10}));
  int frames = 0;
  while (!agent->HasArrived() && frames < 600) tw_.Step(), ++frames;
  EXPECT_TRUE(agent->HasArrived()) << "stuck walking towards an unreachable point";
  EXPECT_GT(agent->transform.Position().z, 1.6f) << "at the near island's edge facing the far one";
  EXPECT_LT(agent->transform.Position().z, 2.5f);
}

TEST_F(NavTest, ADisabledAgentLetsItsObjectBeCarriedOffTheMeshAndRejoinsWhereItIsEnabled) {
  Box("Floor", {0, -0.5f, 0}, {12, 1, 12});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* agent = Agent({0, 0, 0});
  ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
  tw_.Step(10);
  GameObject* carrier = tw_.World().CreateObject("Camera");
  carrier->transform.SetPosition({-3, 1.7f, 2});

  // Disabled before it is parented, so that from here on the carrier alone decides where the
  // object is.
  agent->SetEnabled(false);
  agent->transform.SetParent(&carrier->transform, false);
  agent->transform.SetLocalPosition({0, -1.6f, 0.9f});
  for (int i = 0; i < 30; ++i) {
    carrier->transform.SetPosition({-3 + 0.05f * i, 1.7f, 2});
    tw_.Step();
    // Carrier plus local offset: y is 1.7 - 1.6 = 0.1 and z is 2 + 0.9 = 2.9, with x following the
    // carrier by 0.05 a frame.
    EXPECT_VEC3_NEAR(agent->transform.Position(), Vector3(-3 + 0.05f * i, 0.1f, 2.9f), 1e-4f);
  }
  EXPECT_FALSE(agent->IsOnNavMesh());

  agent->transform.SetParent(nullptr, true);
  agent->transform.SetPosition({2, 0.1f, -2});
  // Enabling joins the mesh at the object's present place at once, without a step, and moves the
  // object onto the mesh surface. The old place and the walk to x = 4 are not taken up again.
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->IsOnNavMesh());
  Vector3 onMesh;
  ASSERT_TRUE(nav_->NearestPoint({2, 0, -2}, 1, onMesh));
  EXPECT_VEC3_NEAR(agent->transform.Position(), onMesh, 1e-4f);
}

TEST_F(NavTest, ALoweredSpeedHoldsAtOnceAndARaisedOneIsReachedAtTheAcceleration) {
  Box("Floor", {0, -0.5f, 0}, {30, 1, 6});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* agent = Agent({-12, 0, 0});
  ASSERT_TRUE(agent->SetDestination({12, 0, 0}));
  tw_.Step(60);
  ASSERT_NEAR(glm::length(agent->Velocity()), 4, 0.1f);
  agent->speed = 1;
  tw_.Step();
  // The limit applies from the very next step; the extra 0.001 only allows for rounding.
  EXPECT_LE(glm::length(agent->Velocity()), 1.001f);
  agent->speed = 0;
  tw_.Step();
  const Vector3 at = agent->transform.Position();
  tw_.Step(30);
  EXPECT_LT(glm::length(agent->transform.Position() - at), 1e-3f) << "halted where it was";
  agent->speed = 4;
  tw_.Step();
  // Reaching 4 at once would be a jump; after a single 1/60 s step the agent must still be below
  // 0.5. Only lowering the speed takes effect in full.
  EXPECT_LT(glm::length(agent->Velocity()), 0.5f) << "speeds up at its acceleration";
}

// Cells are laid from whole multiples of the cell size, so the mesh of one room is the same
// whatever else the level holds: geometry added far off changes no path through the room.
TEST_F(NavTest, GeometryFarOffLeavesTheMeshOfARoomAsItWas) {
  // The uneven sizes keep edges off round numbers, so a shift of the cell grid would show in the
  // path's corners.
  Box("Floor", {0.37f, -0.5f, 0.11f}, {12.3f, 1, 9.7f});
  Box("Wall", {0.2f, 1, 0.05f}, {6.1f, 2, 0.4f});
  ASSERT_TRUE(nav_->Bake());
  const Vector3 from{-1.3f, 0, -3.7f}, to{1.9f, 0, 3.3f};
  const NavPath before = nav_->FindPath(from, to);
  ASSERT_EQ(before.status, NavPathStatus::Complete);
  // Reaches to about x = -50, far beyond the room's own edge near -5.8. Cells counted from the
  // level's lowest corner would move with it.
  Box("FarHall", {-41.13f, -0.5f, 27.7f}, {17.9f, 1, 13.3f});
  ASSERT_TRUE(nav_->Bake());
  const NavPath after = nav_->FindPath(from, to);
  // Must stop the test on a mismatch, because the loop below indexes both lists by the first one's
  // size.
  ASSERT_EQ(after.corners.size(), before.corners.size());
  for (std::size_t k = 0; k < before.corners.size(); ++k)
    EXPECT_LT(glm::length(after.corners[k] - before.corners[k]), 1e-3f) << "corner " << k;
}

// ---- Path queries -----------------------------------------------------------------------------

TEST_F(NavTest, PathGoesRoundAWallAndEndsAtTheGoal) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Box("Wall", {0, 1, 0}, {8, 2, 0.4f});
  ASSERT_TRUE(nav_->Bake());
  const Vector3 from{0, 0, -4}, to{0, 0, 4};
  NavPath path = nav_->FindPath(from, to);
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u) << "turns at the wall's end";
  // On the mesh surface, which lies up to a cell above the floor.
  auto flat = [](Vector3 v) { return Vector2{v.x, v.z}; };
  EXPECT_LT(glm::length(flat(path.corners.front() - from)), 0.05f);
  EXPECT_LT(glm::length(flat(path.corners.back() - to)), 0.05f);
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    const Vector3 a = path.corners[i - 1], b = path.corners[i];
    // Only a segment with its ends on different sides of z = 0 can cross the wall. Skipping the
    // others also keeps the divisor below from being zero.
    if ((a.z < 0) == (b.z < 0)) continue;
    // Finds x where the segment meets z = 0. From (0, -4) to (6, 1) that is 0 + 6 * 4 / 5 = 4.8,
    // just past the wall's end at 4.
    const float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
    EXPECT_GT(std::abs(x), 4.0f) << "crosses z = 0 through the wall at x = " << x;
  }
  // The straight line is 8 long, so a path that goes round must be longer.
  EXPECT_GT(path.Length(), 8.0f);
}

TEST_F(NavTest, PathToAnotherIslandIsPartialAndEndsOnTheNearShore) {
  Box("Near", {0, -0.5f, 0}, {6, 1, 6});
  Box("Far", {12, -0.5f, 0}, {6, 1, 6});
  ASSERT_TRUE(nav_->Bake());
  NavPath across = nav_->FindPath({0, 0, 0}, {12, 0, 0});
  // The near floor ends at x = 3 and the far one starts at 9. The query still returns corners up
  // to the closest reachable point and marks them Partial.
  ASSERT_EQ(across.status, NavPathStatus::Partial);
  EXPECT_GT(across.corners.back().x, 2.0f);
  EXPECT_LT(across.corners.back().x, 3.01f) << "the near island's edge, eroded by the agent";

  EXPECT_EQ(nav_->FindPath({0, 10, 40}, {1, 0, 1}).status, NavPathStatus::None)
      << "the start is off the mesh";
  // A mesh that was never baked answers with None and no corners, so callers can query it without
  // checking first.
  NavMesh none;
  EXPECT_EQ(none.FindPath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::None) << "no mesh";
  EXPECT_TRUE(none.FindPath({0, 0, 0}, {1, 0, 1}).corners.empty());
}

TEST_F(NavTest, AMeshOfOnesOwnSeesChangedGeometryAndLeavesTheLevelsMeshAlone) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  // As wide as the floor, so it cuts the mesh in two and the path across is only Partial.
  GameObject* wall = Box("Wall", {0, 1, 0}, {10, 2, 0.4f});
  ASSERT_TRUE(nav_->Bake());
  NavMeshAgent* agent = Agent({0, 0, -3});
  const Vector3 from{0, 0, -3}, to{0, 0, 3};
  ASSERT_EQ(nav_->FindPath(from, to).status, NavPathStatus::Partial);

  // Bake reads the colliders as they are at that moment: the disabled wall is missing from the new
  // mesh, while the level's mesh keeps it until it is baked again.
  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  NavSettings small = nav_->Mesh().Settings();
  small.agentRadius = 0.25f;
  NavMesh own;
  ASSERT_TRUE(own.Bake(small));
  NavPath path = own.FindPath(from, to);
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_NEAR(path.Length(), 6.0f, 0.1f) << "straight through where the wall was";
  EXPECT_EQ(own.Settings().agentRadius, 0.25f);
  EXPECT_EQ(nav_->FindPath(from, to).status, NavPathStatus::Partial) << "the level's mesh is as it was baked";
  // The agent belongs to the level's crowd, which baking a separate mesh must not reset.
  EXPECT_TRUE(agent->IsOnNavMesh());
}
