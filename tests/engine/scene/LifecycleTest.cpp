// Lifecycle order, activation, destruction and Ref safety.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Points at the running fixture's log and is null outside a LifecycleTest, in which case Note
// drops the entry.
std::vector<std::string>* journal = nullptr;
void Note(const Component& c, const char* what) {
  if (journal) journal->push_back(c.gameObject.name + "." + what);
}

// Writes each hook call to the journal as "object.hook", so a test can compare the whole order as
// a list of strings.
class Recorder : public Component {
 public:
  bool spawnOnUpdate = false;
  void Awake() override { Note(*this, "Awake"); }
  void OnEnable() override { Note(*this, "OnEnable"); }
  void Start() override { Note(*this, "Start"); }
  void FixedUpdate() override { Note(*this, "FixedUpdate"); }
  void Update() override {
    Note(*this, "Update");
    if (spawnOnUpdate) {
      // Cleared before the new object is made, so only one Update spawns. The spawned Recorder has
      // the flag off by default, which ends the chain there.
      spawnOnUpdate = false;
      CreateObject("Spawned")->AddComponent<Recorder>();
    }
  }
  void LateUpdate() override { Note(*this, "LateUpdate"); }
  void OnDisable() override { Note(*this, "OnDisable"); }
  void OnDestroy() override { Note(*this, "OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // 0.02 s frames: exactly one fixed step per frame.
  TestWorld world{"", 0.02};
  // Declared after world, so it is destroyed first. TearDown clears the journal before that, and a
  // hook that runs while the world is destroyed then has no dead vector to write to.
  std::vector<std::string> log;
  void SetUp() override { journal = &log; }
  void TearDown() override { journal = nullptr; }
};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndObjectsMadeDuringAFrameStartNextFrame) {
  GameObject* a = CreateObject("A");
  auto* rec = a->AddComponent<Recorder>();
  rec->spawnOnUpdate = true;
  // Awake and OnEnable run inside AddComponent, before any frame has been stepped.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  log.clear();

  world.Step();
  // The object spawned in Update is awake at once but only starts (and updates) next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "Spawned.Awake",
                                           "Spawned.OnEnable", "A.LateUpdate"}));
  log.clear();
  world.Step();
  // Each phase visits both objects before the next phase begins. Spawned gets its Start ahead of
  // the first FixedUpdate, while A, already started, gets none.
  EXPECT_EQ(log, (std::vector<std::string>{"Spawned.Start", "A.FixedUpdate", "Spawned.FixedUpdate", "A.Update",
                                           "Spawned.Update", "A.LateUpdate", "Spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationReachesChildrenAndAwakeWaitsForFirstActivation) {
  GameObject* parent = CreateObject("P");
  GameObject* child = CreateObject("C");
  child->transform.SetParent(&parent->transform);
  parent->SetActive(false);
  // The child's own flag is still on; the inactive parent alone holds back Awake.
  child->AddComponent<Recorder>();
  EXPECT_TRUE(log.empty()) << "no hook may run on an inactive object";
  EXPECT_FALSE(child->ActiveInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
  log.clear();
  parent->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"C.OnDisable"}));
  // Deactivating the parent changes ActiveInHierarchy for the child but leaves the child's own
  // flag as it was.
  EXPECT_TRUE(child->ActiveSelf());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndEmptiesRefs) {
  GameObject* a = CreateObject("A");
  auto* rec = a->AddComponent<Recorder>();
  GameObject* child = CreateObject("Child");
  child->transform.SetParent(&a->transform);
  Ref<Recorder> ref(rec);
  Ref<GameObject> childRef(child);
  // One full frame first, so that A has started and its ordinary Update is out of the log before
  // the destruction is watched.
  world.Step();
  log.clear();

  Destroy(a);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(a->IsDestroying());
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef) << "children go with their parent";
  EXPECT_EQ(std::count(log.begin(), log.end(), "A.Update"), 0) << "a destroyed object no longer updates";
  // Child carries no Recorder, so the entries are all A's and the last one shows that OnDestroy
  // ends the sequence.
  EXPECT_EQ(log.back(), "A.OnDestroy");
}

TEST_F(LifecycleTest, DelayedDestroyOfAComponentKeepsTheObject) {
  GameObject* a = CreateObject("A");
  Ref<Recorder> ref(a->AddComponent<Recorder>());
  Destroy(ref.Get(), 0.1f);
  world.Step(4);  // 0.08 s
  EXPECT_TRUE(ref);
  // Six frames make 0.12 s, past the 0.1 s delay. Five would land on 0.1 itself, where rounding of
  // the summed time could decide the result.
  world.Step(2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  EXPECT_FALSE(a->IsDestroying());
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsObject) {
  GameObject* a = CreateObject("A");
  auto* rec = a->AddComponent<Recorder>();
  world.Step();
  log.clear();
  rec->SetEnabled(false);
  world.Step();
  // The whole list is compared, so a FixedUpdate, Update or LateUpdate during this step would fail
  // the test.
  EXPECT_EQ(log, (std::vector<std::string>{"A.OnDisable"}));
  log.clear();
  rec->SetEnabled(true);
  // Enabling again calls OnEnable at once and does not repeat Awake.
  EXPECT_EQ(log, (std::vector<std::string>{"A.OnEnable"}));
}

TEST(TransformTest, EulerConventionsAndParenting) {
  TestWorld world;
  GameObject* a = CreateObject("A");
  a->transform.SetEulerAngles({90, 0, 0});
  Vector3 f = a->transform.Forward();
  EXPECT_NEAR(f.y, -1, 1e-5) << "positive pitch looks down";
  a->transform.SetEulerAngles({0, 90, 0});
  EXPECT_NEAR(a->transform.Forward().x, 1, 1e-5) << "positive yaw turns right";
  a->transform.SetEulerAngles({-30, 400, 10});
  // Angles read back wrapped into one turn: -30 + 360 = 330 and 400 - 360 = 40.
  EXPECT_VEC3_NEAR(a->transform.EulerAngles(), Vector3(330, 40, 10), 1e-3);

  GameObject* parent = CreateObject("P");
  parent->transform.SetPosition({10, 0, 0});
  parent->transform.SetEulerAngles({0, 90, 0});
  GameObject* kept = CreateObject("Kept");
  kept->transform.SetPosition({1, 2, 3});
  // With true the world position is kept, so the local values must change to make up for the
  // parent's offset and turn.
  kept->transform.SetParent(&parent->transform, true);
  EXPECT_VEC3_NEAR(kept->transform.Position(), Vector3(1, 2, 3), 1e-4);

  GameObject* moved = CreateObject("Moved");
  moved->transform.SetLocalPosition({0, 0, 1});
  moved->transform.SetParent(&parent->transform, false);
  // Local values kept: one unit along the parent's forward, which is +X.
  EXPECT_VEC3_NEAR(moved->transform.Position(), Vector3(11, 0, 0), 1e-4);
  EXPECT_EQ(world.World().Find("P/Moved"), moved);
}

TEST(RandomTest, IntegerDrawsIncludeBothEndsAndRealsStayInTheClosedInterval) {
  Random::Seed(7);
  bool sawMin = false, sawMax = false;
  // With three possible values, 2000 draws make missing either end practically impossible, and the
  // fixed seed keeps the outcome the same on each run.
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(1, 3);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 3);
    sawMin |= v == 1;
    sawMax |= v == 3;
    // The float literals pick the real-valued overload; the integer call above must be able to
    // return both 1 and 3.
    float f = Random::Range(-0.5f, 0.5f);
    ASSERT_GE(f, -0.5f);
    ASSERT_LE(f, 0.5f);
  }
  EXPECT_TRUE(sawMin && sawMax);
  // Seeding again discards the state left by the loop, so both draws below start from the same
  // point.
  Random::Seed(7);
  int first = Random::Range(0, 1000000);
  Random::Seed(7);
  EXPECT_EQ(Random::Range(0, 1000000), first) << "the same seed repeats the same draws";
}

}  // namespace
