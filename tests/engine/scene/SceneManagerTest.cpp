// Scene loads: reloads, persistent singletons, background loads with held activation.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/content/FieldCodec.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Shared by all Counter instances, so they also count across scene loads, where the components
// themselves are replaced.
int awakes = 0, starts = 0;

class Counter : public Component {
 public:
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
};

// The usual persistent singleton: the first one stays for the run, later ones remove themselves.
class Keeper : public Component {
 public:
  // Static, so it outlives a scene and even a test; SetUp empties it.
  static inline Ref<Keeper> Instance;
  int serial = 0;
  static void Register(TypeBuilder<Keeper>& t) { t.Field("serial", &Keeper::serial); }
  void Awake() override {
    // A later copy destroys its whole object and returns before it can take over Instance.
    // Destruction waits for the end of the frame, so the copy exists briefly beside the first.
    if (Instance && Instance.Get() != this) {
      Destroy(&gameObject);
      return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject);
  }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  // The counters and Instance outlive each fixture and are reset here. Both types are registered
  // before a test loads a scene, because the JSON refers to them by these names.
  void SetUp() override {
    awakes = starts = 0;
    Keeper::Instance = nullptr;
    TypeRegistry::Global().Add<Counter>("Test_Counter");
    TypeRegistry::Global().Add<Keeper>("Test_Keeper");
    world.WriteScene("A", R"({"objects": [{"name": "Level", "components": [{"type": "Test_Counter"}]},
                                          {"name": "Keeper", "components": [{"type": "Test_Keeper", "serial": 1}]}]})");
    world.WriteScene("B", R"({"objects": [{"name": "Menu", "components": [{"type": "Test_Counter"}]}]})");
  }
  TestWorld world;
};

TEST_F(SceneManagerTest, ReloadRerunsAwakeAndStartWhilePersistentObjectsSurvive) {
  world.Load(0);
  world.Step();
  EXPECT_EQ(awakes, 1);
  EXPECT_EQ(starts, 1);
  // A Ref empties when its object is destroyed, so it can be tested after the reload, when a raw
  // pointer would dangle.
  Ref<GameObject> level(world.World().Find("Level"));
  Ref<Keeper> keeper = Keeper::Instance;

  SceneManager::LoadScene(SceneManager::ActiveSceneIndex());
  EXPECT_TRUE(level) << "loads happen at the end of the frame";
  // Two frames are needed: the reload and its Awake come at the end of the first, and Start waits
  // for the second.
  world.Step(2);
  EXPECT_FALSE(level);
  EXPECT_EQ(awakes, 2);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(keeper, Keeper::Instance) << "the first keeper survives";
  EXPECT_EQ(world.World().FindObjectsOfType<Keeper>().size(), 1u)
      << "the reloaded scene's duplicate removed itself";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
}

TEST_F(SceneManagerTest, LoadByNameInTheBackgroundWaitsForActivation) {
  world.Load(0);
  auto load = SceneManager::LoadSceneAsync("B");
  // Set before the first Step, since the load could otherwise finish and swap the scene within
  // that frame.
  load->allowSceneActivation = false;
  world.Step();
  // Progress stops at 0.9 while activation is held and reaches 1 only once the scene is active.
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f) << "with fixed frames, read by the end of the frame that asked";
  world.Step(5);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A") << "held back until activation is allowed";

  load->allowSceneActivation = true;
  world.Step();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
  EXPECT_NE(world.World().Find("Menu"), nullptr);
  EXPECT_EQ(world.World().Find("Level"), nullptr);
  // B has no Keeper of its own, so the one found here was carried over from A.
  EXPECT_NE(world.World().Find("Keeper"), nullptr);
}

// Each way a background load can fail: reported with its reason, the current scene kept.
TEST(SceneManagerAsync, AFailedBackgroundLoadSaysWhyAndKeepsTheScene) {
  // Uses its own world with a build list of three scenes, each bad one failing at a different
  // stage. Broken is JSON cut off after the bracket, while Odd parses but names an unregistered
  // component type.
  TestWorld failing(R"({"scenes": ["scenes/A.json", "scenes/Broken.json", "scenes/Odd.json"]})");
  failing.WriteScene("A", R"({"objects": [{"name": "Level"}]})");
  failing.WriteScene("Broken", R"({"objects": [)");
  failing.WriteScene("Odd", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
  failing.Load(0);
  LogSink::StartCapture();

  auto missing = SceneManager::LoadSceneAsync("Nowhere");
  EXPECT_TRUE(missing->HasFailed()) << "known at once";
  EXPECT_EQ(missing->Error(), "build.json: /scenes: no scene named \"Nowhere\" in the build");

  auto broken = SceneManager::LoadSceneAsync("Broken");
  broken->allowSceneActivation = false;
  failing.Step();
  EXPECT_TRUE(broken->HasFailed()) << "an unreadable scene fails without waiting for activation";
  EXPECT_NE(broken->Error().find("Broken.json"), std::string::npos) << broken->Error();

  auto odd = SceneManager::LoadSceneAsync("Odd");
  odd->allowSceneActivation = false;
  failing.Step(3);
  // An unknown type is not noticed by reading the file, so this load looks healthy until
  // activation tries to build the objects.
  EXPECT_FALSE(odd->IsDone()) << "readable: it waits for activation";
  odd->allowSceneActivation = true;
  failing.Step();
  EXPECT_TRUE(odd->HasFailed());
  EXPECT_NE(odd->Error().find("NoSuchType"), std::string::npos) << odd->Error();
  LogSink::StopCapture();

  // After three failed loads, one of which got as far as activation, the first scene and its
  // object are still in place.
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  EXPECT_NE(failing.World().Find("Level"), nullptr);
  // The failure is logged as well as stored in Error, and exactly once.
  EXPECT_EQ(LogSink::CountCaptured("LoadSceneAsync: no scene named \"Nowhere\" in the build"), 1);
}

TEST_F(SceneManagerTest, UnknownScenesAreLoggedAndIgnored) {
  world.Load(0);
  LogSink::StartCapture();
  // The build holds A and B, so the valid indices are 0 and 1.
  SceneManager::LoadScene(7);
  SceneManager::LoadScene("Nowhere");
  // Loads take effect at the end of a frame, so a step must pass before the unchanged scene proves
  // anything.
  world.Step();
  LogSink::StopCapture();
  EXPECT_EQ(LogSink::CountCaptured("LoadScene: no scene with build index 7 (the build has 2)"), 1);
  EXPECT_EQ(LogSink::CountCaptured("LoadScene: no scene named \"Nowhere\" in the build"), 1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
}

}  // namespace
