// The World's own bookkeeping: the per-type lists behind the finders, the per-frame lists, the
// cached world placements and the static objects, each checked against a plain walk of the scene
// while the scene changes under them.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Animal : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};
class Dog final : public Animal {};
class Cat final : public Animal {};
class Stone final : public Component {};

// What the finders must answer: every live object in creation order, its components in order.
template <class T>
std::vector<T*> Walk(const World& world, bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* go : world.Objects()) {
    if (go->IsDestroying() || (!includeInactive && !go->ActiveInHierarchy())) continue;
    for (Component* c : go->Components())
      if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroying() && (includeInactive || c->IsEnabled()))
        out.push_back(t);
  }
  return out;
}

template <class T>
void ExpectFindersMatchAWalk(const World& world, const std::string& when) {
  SCOPED_TRACE(when);
  for (bool inactive : {false, true}) {
    std::vector<T*> expected = Walk<T>(world, inactive);
    EXPECT_EQ(world.FindObjectsOfType<T>(inactive), expected) << "includeInactive " << inactive;
    EXPECT_EQ(world.FindObjectOfType<T>(inactive), expected.empty() ? nullptr : expected.front());
  }
}

void ExpectAllFindersMatch(const World& world, const std::string& when) {
  ExpectFindersMatchAWalk<Animal>(world, when);
  ExpectFindersMatchAWalk<Dog>(world, when);
  ExpectFindersMatchAWalk<Cat>(world, when);
  ExpectFindersMatchAWalk<Stone>(world, when);
  ExpectFindersMatchAWalk<Component>(world, when);
}

}  // namespace

TEST(WorldIndex, FindersAnswerLikeAWalkOfTheSceneWhateverHappensToIt) {
  TestWorld tw;
  World& world = tw.World();
  ExpectAllFindersMatch(world, "empty");

  GameObject* a = world.CreateObject("A");
  a->AddComponent<Cat>();
  a->AddComponent<Stone>();
  GameObject* b = world.CreateObject("B");
  Dog* dogB = b->AddComponent<Dog>();
  GameObject* c = world.CreateObject("C");
  c->transform.SetParent(&b->transform, false);
  c->AddComponent<Dog>();
  c->AddComponent<Cat>();
  // A Cat made after B's Dog but on the older object A comes first: the order is the objects'.
  Cat* lateCat = a->AddComponent<Cat>();
  ExpectAllFindersMatch(world, "built");

  dogB->SetEnabled(false);
  ExpectAllFindersMatch(world, "a component disabled");
  b->SetActive(false);
  ExpectAllFindersMatch(world, "a parent deactivated");
  b->SetActive(true);
  dogB->SetEnabled(true);

  Destroy(lateCat);
  Destroy(c);
  ExpectAllFindersMatch(world, "destroyed, not yet taken apart");
  tw.Step();
  ExpectAllFindersMatch(world, "taken apart");

  GameObject* d = world.CreateObject("D");
  d->AddComponent<Cat>();
  a->AddComponent<Dog>();
  Destroy(a);
  tw.Step();
  ExpectAllFindersMatch(world, "made and destroyed across frames");

  tw.WriteScene("A", R"({"name": "A", "objects": []})");
  tw.Load(0);
  ExpectAllFindersMatch(world, "after a scene load");
  EXPECT_TRUE(world.FindObjectsOfType<Animal>().empty());
}

namespace {

// Does something to the scene in its Update, once.
class Meddler final : public Component {
 public:
  std::function<void()> act;
  void Update() override {
    if (act) std::exchange(act, nullptr)();
  }
};

}  // namespace

// Changes made while the update pass runs: the ones that stop a component stop it at once, and
// whatever is made or started during the pass waits for the next frame's Start.
TEST(WorldIndex, UpdatesSeeChangesMadeEarlierInTheSamePass) {
  struct Case {
    const char* name;
    std::function<void(World&, GameObject& victim)> act;
    int victimUpdatesThisFrame;
  };
  const Case cases[] = {
      {"disable it", [](World&, GameObject& v) { v.GetComponent<Dog>()->SetEnabled(false); }, 0},
      {"deactivate it", [](World&, GameObject& v) { v.SetActive(false); }, 0},
      {"deactivate its parent",
       [](World&, GameObject& v) { v.transform.Parent()->gameObject.SetActive(false); }, 0},
      {"destroy it", [](World& w, GameObject& v) { w.Destroy(&v); }, 0},
      {"destroy the component", [](World& w, GameObject& v) { w.Destroy(v.GetComponent<Dog>()); }, 0},
      {"disable and enable it again",
       [](World&, GameObject& v) {
         v.GetComponent<Dog>()->SetEnabled(false);
         v.GetComponent<Dog>()->SetEnabled(true);
       },
       1},
      {"deactivate and activate it again",
       [](World&, GameObject& v) {
         v.SetActive(false);
         v.SetActive(true);
       },
       1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestWorld tw;
    World& world = tw.World();
    auto* meddler = world.CreateObject("Meddler")->AddComponent<Meddler>();
    GameObject* parent = world.CreateObject("Parent");
    GameObject* victim = world.CreateObject("Victim");
    victim->transform.SetParent(&parent->transform, false);
    Ref<Dog> dog(victim->AddComponent<Dog>());
    tw.Step();
    ASSERT_EQ(dog->updates, 1);
    meddler->act = [&] { test.act(world, *victim); };
    tw.Step();
    if (dog) {
      EXPECT_EQ(dog->updates, 1 + test.victimUpdatesThisFrame);
    }
    ExpectAllFindersMatch(world, test.name);
  }

  // Made during the pass: awake at once, no Update before its Start next frame.
  TestWorld tw;
  World& world = tw.World();
  auto* meddler = world.CreateObject("Meddler")->AddComponent<Meddler>();
  tw.Step();
  Dog* made = nullptr;
  meddler->act = [&] { made = world.CreateObject("Made")->AddComponent<Dog>(); };
  tw.Step();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->updates, 0);
  EXPECT_EQ(world.FindObjectsOfType<Dog>(), std::vector<Dog*>{made});
  tw.Step();
  EXPECT_EQ(made->updates, 1);

  // A component added to an object that is inactive runs once the object is activated.
  GameObject* sleeper = world.CreateObject("Sleeper");
  sleeper->SetActive(false);
  Dog* late = sleeper->AddComponent<Dog>();
  tw.Step();
  EXPECT_EQ(late->updates, 0);
  sleeper->SetActive(true);
  tw.Step();
  EXPECT_EQ(late->updates, 1);
}

namespace {

Matrix4 LocalMatrix(const Transform& t) {
  return glm::translate(Matrix4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(Matrix4(1.0f), t.LocalScale());
}
// The world matrix worked out through the parents, as if nothing were kept.
Matrix4 ThroughTheParents(const Transform& t) {
  return t.Parent() ? ThroughTheParents(*t.Parent()) * LocalMatrix(t) : LocalMatrix(t);
}

void ExpectPlacedLikeItsParentsSay(const Transform& t, const std::string& when) {
  SCOPED_TRACE(when + ": " + t.gameObject.Path());
  const Matrix4 expected = ThroughTheParents(t);
  EXPECT_VEC3_NEAR(t.Position(), Vector3(expected[3]), 1e-4);
  EXPECT_VEC3_NEAR(t.TransformPoint({1, 2, 3}), Vector3(expected * Vector4(1, 2, 3, 1)), 1e-4);
  EXPECT_VEC3_NEAR(t.InverseTransformPoint(Vector3(expected * Vector4(1, 2, 3, 1))), Vector3(1, 2, 3), 1e-3);
}

}  // namespace

TEST(WorldIndex, KeptWorldPlacementsFollowEveryChangeAboveThem) {
  TestWorld tw;
  World& world = tw.World();
  GameObject* root = world.CreateObject("Root");
  GameObject* mid = world.CreateObject("Mid");
  GameObject* leaf = world.CreateObject("Leaf");
  GameObject* other = world.CreateObject("Other");
  mid->transform.SetParent(&root->transform, false);
  leaf->transform.SetParent(&mid->transform, false);
  mid->transform.SetLocalPosition({0, 1, 0});
  leaf->transform.SetLocalPosition({0, 0, 2});
  other->transform.SetPosition({-5, 0, 0});
  other->transform.SetLocalScale({2, 2, 2});

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"read once", [] {}},
      {"root moved",
       [&] {
         root->transform.SetPosition({3, 0, 0});
       }},
      {"root turned",
       [&] {
         root->transform.SetEulerAngles({0, 90, 0});
       }},
      {"root scaled",
       [&] {
         root->transform.SetLocalScale({1, 2, 3});
       }},
      {"middle turned",
       [&] {
         mid->transform.Rotate({30, 0, 0});
       }},
      {"leaf moved by world position",
       [&] {
         leaf->transform.SetPosition({1, 1, 1});
       }},
      {"middle moved under another parent, keeping its place",
       [&] { mid->transform.SetParent(&other->transform, true); }},
      {"new parent moved",
       [&] {
         other->transform.Translate({0, 4, 0});
       }},
      {"middle moved back, keeping its local values",
       [&] { mid->transform.SetParent(&root->transform, false); }},
      {"middle made a root", [&] { mid->transform.SetParent(nullptr, true); }},
  };
  for (const auto& [when, change] : changes) {
    change();
    for (GameObject* go : {root, mid, leaf, other}) ExpectPlacedLikeItsParentsSay(go->transform, when);
  }

  // Reparented under an object that is then destroyed: the child goes with it, a sibling kept
  // aside is placed as before.
  leaf->transform.SetParent(&other->transform, true);
  Ref<GameObject> leafRef(leaf);
  Destroy(other);
  tw.Step();
  EXPECT_FALSE(leafRef);
  ExpectPlacedLikeItsParentsSay(mid->transform, "after the destruction");
}

// ---- Static objects -------------------------------------------------------------------------

namespace {

class Pusher final : public Component {};

class StaticObjectsTest : public ::testing::Test {
 protected:
  StaticObjectsTest() {
    tw_.Rt().AddSystem<PhysicsSystem>();
    TypeRegistry::Global().Add<Pusher>("Test_Pusher");
    tw_.WriteScene("A", R"({"name": "A", "objects": [
      {"id": "holder", "name": "Holder", "children": [
        {"name": "Wall", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]}]},
      {"name": "Crate", "position": [3, 0, 5], "components": [{"type": "BoxCollider"}]},
      {"name": "Pushed", "position": [6, 0, 5], "components": [{"type": "BoxCollider"}, {"type": "Test_Pusher"}]},
      {"name": "Link", "components": [{"type": "Test_Link", "target": {"ref": "holder"}}]}]})");
  }
  // Whether a ray forward from `from` meets `name` first, and where (z).
  bool HitsAt(Vector3 from, std::string_view name, float* z = nullptr) {
    RaycastHit hit;
    if (!Physics::Raycast(from, kForward, hit, 20) || hit.gameObject()->name != name) return false;
    if (z) *z = hit.point.z;
    return true;
  }
  TestWorld tw_;
};

class Link final : public Component {
 public:
  Ref<GameObject> target;
  static void Register(TypeBuilder<Link>& t) { t.Field("target", &Link::target); }
};

}  // namespace

TEST_F(StaticObjectsTest, ContentThatOnlyShowsOrShapesIsStaticAndStillFollowsMoves) {
  TypeRegistry::Global().Add<Link>("Test_Link");
  tw_.Load(0);
  World& world = tw_.World();
  GameObject* holder = world.Find("Holder");
  GameObject* wall = world.Find("Holder/Wall");
  GameObject* crate = world.Find("Crate");
  GameObject* pushed = world.Find("Pushed");
  EXPECT_FALSE(holder->IsStatic()) << "a reference names it";
  EXPECT_TRUE(wall->IsStatic()) << "a reference to its parent leaves it static";
  EXPECT_TRUE(crate->IsStatic());
  EXPECT_FALSE(pushed->IsStatic()) << "it carries a behaviour";
  EXPECT_FALSE(world.CreateObject("Made")->IsStatic()) << "code marks what it builds itself";
  tw_.Step();
  EXPECT_TRUE(HitsAt({0, 0, 0}, "Wall"));

  // Moving a static object, or its parent, moves its collider.
  holder->transform.SetPosition({0, 10, 0});
  tw_.Step();
  EXPECT_FALSE(HitsAt({0, 0, 0}, "Wall"));
  EXPECT_TRUE(HitsAt({0, 10, 0}, "Wall"));
  crate->transform.SetPosition({3, 10, 5});
  tw_.Step();
  EXPECT_TRUE(HitsAt({3, 10, 0}, "Crate"));

  // Given a behaviour, it stops being static and its colliders' fields are heard again.
  crate->AddComponent<Pusher>();
  EXPECT_FALSE(crate->IsStatic());
  tw_.Step();
  crate->GetComponent<BoxCollider>()->size = {1, 1, 9};
  tw_.Step();
  float z = 0;
  ASSERT_TRUE(HitsAt({3, 10, -1}, "Crate", &z));
  EXPECT_NEAR(z, 0.5f, 1e-3) << "the longer box reaches back to z = 0.5";

  // Moved and destroyed in one frame, and a static object switched off and on again.
  wall->transform.SetPosition({0, 20, 5});
  Destroy(wall);
  tw_.Step();
  EXPECT_FALSE(HitsAt({0, 20, 0}, "Wall"));
  crate->SetActive(false);
  tw_.Step();
  EXPECT_FALSE(HitsAt({3, 10, 0}, "Crate"));
  crate->SetActive(true);
  tw_.Step();
  EXPECT_TRUE(HitsAt({3, 10, 0}, "Crate"));

  // Built in code and marked: the same.
  GameObject* post = world.CreateObject("Post");
  world.MarkStatic(*post);
  post->AddComponent<BoxCollider>();
  EXPECT_TRUE(post->IsStatic());
  post->transform.SetPosition({-3, 0, 5});
  tw_.Step();
  EXPECT_TRUE(HitsAt({-3, 0, 0}, "Post"));
  post->transform.SetPosition({-3, 5, 5});
  tw_.Step();
  EXPECT_TRUE(HitsAt({-3, 5, 0}, "Post"));
}
