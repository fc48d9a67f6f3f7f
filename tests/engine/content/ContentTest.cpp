// Scene and template content: building, references, templates and every kind of error.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/content/FieldCodec.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The values skip 1 on purpose of the checks: a valid number is one that was registered, not one
// between the lowest and the highest.
enum class Mood { Calm = 0, Scared = 2 };

// Carries one field for each kind of value the scene format can fill: numbers, text, enum, vector,
// colour, references, a list, an event and a template. The counters used and awakes are not
// registered, so only code can change them and content cannot.
class Sample : public Component {
 public:
  int count = 1;
  float speed = 2.5f;
  bool flag = false;
  std::string label;
  Mood mood = Mood::Calm;
  Vector3 offset{0, 0, 0};
  Color tint;
  Ref<GameObject> other;
  Ref<Transform> spot;
  Ref<Sample> partner;
  std::vector<Ref<Transform>> points;
  Event onUse;
  Template spawn;
  int used = 0;
  int awakes = 0;

  // Binds the names used in JSON to members. Fields are set while a scene is built; operations are
  // what an event may call, with no argument for Use and an int for Add. Renaming a string here
  // breaks the scenes and expected messages below.
  static void Register(TypeBuilder<Sample>& t) {
    t.Field("count", &Sample::count)
        .Field("speed", &Sample::speed)
        .Field("flag", &Sample::flag)
        .Field("label", &Sample::label)
        .Field("mood", &Sample::mood)
        .Field("offset", &Sample::offset)
        .Field("tint", &Sample::tint)
        .Field("other", &Sample::other)
        .Field("spot", &Sample::spot)
        .Field("partner", &Sample::partner)
        .Field("points", &Sample::points)
        .Field("onUse", &Sample::onUse)
        .Field("spawn", &Sample::spawn)
        .Op("Use", &Sample::Use)
        .Op("Add", &Sample::Add);
  }
  void Awake() override { ++awakes; }
  void Use() { ++used; }
  void Add(int n) { count += n; }
};

class ContentTest : public ::testing::Test {
 protected:
  // Runs before each test, after world has been constructed, while the registry is global. The
  // same names are therefore registered again for every test in the process.
  void SetUp() override {
    RegisterEnum<Mood>("Mood", {{0, "Calm"}, {2, "Scared"}});
    TypeRegistry::Global().Add<Sample>("Sample");
  }
  TestWorld world;

  // Writes the text as scene A, loads it at once and returns each error as "path: reason", leaving
  // the file name out. An empty result means that the scene loaded. A later call overwrites the
  // same scene file, so a test can try many texts in one world.
  std::vector<std::string> Errors(const std::string& scene) {
    world.WriteScene("A", scene);
    auto errors = world.Rt().scenes.LoadNow(0);
    std::vector<std::string> out;
    for (auto& e : errors) out.push_back(e.path + ": " + e.reason);
    return out;
  }
};

TEST_F(ContentTest, FieldsReferencesEventsAndTemplatesAreBuilt) {
  world.WriteTemplate("Crate", R"({"name": "Crate", "components": [{"type": "Sample", "count": 5}],
    "children": [{"id": "lid", "name": "Lid", "position": [0, 1, 0], "components": [{"type": "Sample"}]}]})");
  // Object a refers to b, hidden and crate1/lid, which all come later in the list, so references
  // can be resolved only once the objects they name are known. The override key reads as local id,
  // component type and field: "lid/Sample.count" changes the lid's count in this instance.
  world.WriteScene("A", R"({"objects": [
    {"id": "a", "name": "Alpha", "tag": "Player", "layer": "Interactable", "position": [1, 2, 3],
     "components": [{"type": "Sample", "count": 3, "speed": 1, "flag": true, "label": "hi", "mood": "Scared",
                     "offset": [1, 0, 0], "tint": "#FF000080", "other": {"ref": "b"}, "spot": {"ref": "b"},
                     "partner": {"ref": "crate1/lid"}, "points": [{"ref": "a"}, {"ref": "b"}],
                     "onUse": [{"target": {"ref": "b"}, "call": "Use"},
                               {"target": {"ref": "b"}, "call": "Sample.Add", "arg": 10},
                               {"target": {"ref": "hidden"}, "call": "SetActive", "arg": true}],
                     "spawn": {"template": "Crate"}}]},
    {"id": "b", "name": "Beta", "components": [{"type": "Sample"}]},
    {"id": "hidden", "name": "Hidden", "active": false},
    {"id": "crate1", "template": "Crate", "position": [5, 0, 0], "set": {"lid/Sample.count": 9}}
  ]})");
  world.Load(0);
  auto* a = world.World().Find("Alpha")->GetComponent<Sample>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 3);
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->mood, Mood::Scared);
  // The last two hex digits are the alpha: 80 is 128, giving 128/255, about 0.502.
  EXPECT_NEAR(a->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(a->gameObject.layer, 8);
  EXPECT_EQ(a->other->name, "Beta");
  // References go by id (crate1/lid), whereas Path is made of object names, here those the
  // template gives.
  EXPECT_EQ(a->partner->gameObject.Path(), "Crate/Lid");
  EXPECT_EQ(a->partner->count, 9) << "the instance override reaches the template's child";
  EXPECT_EQ(a->points.size(), 2u);
  // Awake must run once per component, however many references and events point at the object.
  EXPECT_EQ(a->awakes, 1);

  // Fires the three calls set up in the scene: Use on b, Add with 10 on b, and SetActive on the
  // hidden object.
  a->onUse.Invoke();
  auto* b = world.World().Find("Beta")->GetComponent<Sample>();
  EXPECT_EQ(b->used, 1);
  // The default count of 1 plus the event's argument of 10.
  EXPECT_EQ(b->count, 11);
  EXPECT_NE(world.World().Find("Hidden"), nullptr) << "SetActive(true) through the event";

  GameObject* copy = Instantiate(a->spawn, {0, 0, 7}, Euler(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Sample>()->count, 5);
  EXPECT_EQ(copy->GetComponent<Sample>()->awakes, 1) << "an instance starts at once";
  // The lid sits one unit straight above the crate's origin, on the axis of the 90 degree turn.
  // The rotation therefore leaves it in place, at x 0 and y 1.
  EXPECT_NEAR(copy->transform.Find("Lid")->Position().x, 0, 1e-5);
  EXPECT_NEAR(copy->transform.Find("Lid")->Position().y, 1, 1e-5);

  // After the step the pointer b must not be used again. The event still lists that object as a
  // target, and invoking it has to get past the missing object without a crash.
  Destroy(&b->gameObject);
  world.Step();
  a->onUse.Invoke();  // a destroyed target is skipped
}

TEST_F(ContentTest, EveryErrorNamesItsPathAndReason) {
  // Each expected text is the path and the start of the reason. Indexes count from zero, and a
  // duplicate id is reported at its second use, hence /objects/1/id.
  struct Case {
    const char* scene;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"objects": [{"components": [{"type": "Sampel"}]}]})",
       "/objects/0/components/0/type: unknown component type \"Sampel\" (did you mean \"Sample\"?)"},
      {R"({"objects": [{"components": [{"type": "Sample", "cuont": 1}]}]})",
       "/objects/0/components/0/cuont: unknown field \"cuont\" on Sample (did you mean \"count\"?)"},
      {R"({"objects": [{"components": [{"type": "Sample", "speed": "fast"}]}]})",
       "/objects/0/components/0/speed: expected float, got string \"fast\""},
      {R"({"objects": [{"components": [{"type": "Sample", "count": 1.5}]}]})",
       "/objects/0/components/0/count: expected int, got number"},
      {R"({"objects": [{"components": [{"type": "Sample", "mood": "Angry"}]}]})",
       "/objects/0/components/0/mood: \"Angry\" is not a value of Mood"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Sample", "other": {"ref": "b"}}]}]})",
       "/objects/0/components/0/other: reference \"b\" names no object or component here"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Sample", "partner": {"ref": "x"}}]}, {"id": "x"}]})",
       "/objects/0/components/0/partner: \"x\" has no Sample component"},
      {R"({"objects": [{"template": "Nope"}]})",
       "/objects/0/template: template \"Nope\" not found"},
      {R"({"objects": [{"tag": "Plyer"}]})", "/objects/0/tag: unknown tag \"Plyer\" (did you mean \"Player\"?)"},
      {R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1/id: the id \"a\" is used twice here; ids must be unique"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Sample", "onUse": [{"target": {"ref": "a"}, "call": "Jump"}]}]}]})",
       "/objects/0/components/0/onUse/0/call: \"a\" has no operation \"Jump\""},
      {R"({"objects": [], "weather": 1})", "/weather: unknown scene key \"weather\""},
  };
  for (const Case& c : cases) {
    auto errors = Errors(c.scene);
    // Stops before errors[0] is read from an empty list, which is what a wrongly accepted scene
    // would give.
    ASSERT_FALSE(errors.empty()) << c.scene;
    // The missing template's message also names the file it looked for.
    EXPECT_EQ(errors[0].substr(0, std::string(c.expected).size()), c.expected) << c.scene;
  }
}

// A component whose data model has a field called "type", like the key naming the component.
class Labelled : public Component {
 public:
  // In JSON the key "type" already names the component, so this field can be reached only through
  // the "fields" block.
  std::string type;
  int count = 0;
  static void Register(TypeBuilder<Labelled>& t) {
    t.Field("type", &Labelled::type).Field("count", &Labelled::count);
  }
};

TEST_F(ContentTest, TheFieldsBlockCarriesFieldsNamedLikeAComponentsOwnKeys) {
  // SetUp registers only Sample, so this type is added before the scene that uses it is loaded.
  TypeRegistry::Global().Add<Labelled>("Labelled");
  // The key count is given twice, 1 beside the type and 2 inside the block, to fix which one wins:
  // the block. The outer "type" still selects the component while the inner one fills the field.
  world.WriteScene("A", R"({"objects": [{"name": "L", "components": [
    {"type": "Labelled", "count": 1, "fields": {"type": "heavy", "count": 2}}]}]})");
  world.Load(0);
  auto* labelled = world.World().Find("L")->GetComponent<Labelled>();
  ASSERT_NE(labelled, nullptr);
  EXPECT_EQ(labelled->type, "heavy");
  EXPECT_EQ(labelled->count, 2);

  // The block must be an object; a plain number is reported at the block itself, and as the only
  // error.
  auto errors = Errors(R"({"objects": [{"components": [{"type": "Labelled", "fields": 3}]}]})");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "/objects/0/components/0/fields: expected an object of field names and values, got integer");
  errors = Errors(R"({"objects": [{"components": [{"type": "Labelled", "fields": {"typo": 1}}]}]})");
  ASSERT_EQ(errors.size(), 1u);
  // Compares only the start of the message. The path goes through /fields/, so an author can tell
  // a typo in the block from one beside it.
  EXPECT_EQ(errors[0].rfind("/objects/0/components/0/fields/typo: unknown field \"typo\" on Labelled", 0), 0u)
      << errors[0];
}

// What a hostile or careless author can write: each is refused with the file, the JSON path (or
// line and column) and the reason, and nothing aborts.
TEST_F(ContentTest, HostileFilesAreRefusedWithTheirPlaceAndReason) {
  // The text before the brackets is 13 characters long and already opens two levels. The 254
  // brackets after it reach the limit of 256, so the 255th is refused, at column 13 + 255 = 268.
  std::string deepJson = R"({"objects": [)" + std::string(300, '[') + std::string(300, ']') + "]}";
  std::string nul = R"({"objects": [{"name": "a"}]})";
  // Offset 20 counts from zero, so the NUL lands at column 21, between the key "name" and its
  // colon.
  nul.insert(20, 1, '\0');
  std::string longName(300, 'n');
  // Uses std::string where the table of the earlier test uses char pointers, because a pointer to
  // text would end at the NUL byte and because some entries are put together at run time.
  struct Case {
    std::string scene;
    std::string expected;
  };
  // Faults in the text itself, such as 1e400, are placed by line and column, and faults in a value
  // by JSON path. 1e39 fits a double but not a float, so it passes the parser and fails at the
  // field. Integers must be checked before they are narrowed: 4294967298 is 2^32 + 2, which cut to
  // 32 bits would become 2, the valid mood Scared. In the same way a layer mask of 4294967296
  // would turn into 0.
  const Case cases[] = {
      // Not quite JSON.
      {R"({"objects": [{"position": [0, 1e400, 0]}]})",
       "line 1, column 31: the number 1e400 is beyond the range of a double"},
      {nul, "line 1, column 21: malformed JSON: a NUL byte (a text file holds none)"},
      {R"({"objects": [{"name": "a", "name": "b"}]})",
       "/objects/0/name: the key \"name\" appears twice in this object (keep one)"},
      {deepJson,
       "line 1, column 268: arrays and objects nest deeper than 256 levels here (the limit of a JSON file)"},
      // Ids.
      {R"({"objects": [{"id": ""}]})", "/objects/0/id: the id is empty; give a name or leave \"id\" out"},
      {R"({"objects": [{"components": [{"type": "Sample", "id": "a/b"}]}]})",
       "/objects/0/components/0/id: the id \"a/b\" holds \"/\", which reaches inside a template instance "
       "(\"inst/local\"); choose an id without it"},
      // Numbers beyond their C++ type.
      {R"({"objects": [{"position": [0, 1e39, 0]}]})",
       "/objects/0/position/1: the number 1e+39 is beyond the range of float (about 3.4e38)"},
      {R"({"objects": [{"components": [{"type": "Sample", "speed": -1e39}]}]})",
       "/objects/0/components/0/speed: the number -1e+39 is beyond the range of float (about 3.4e38)"},
      {R"({"objects": [{"components": [{"type": "Sample", "tint": [1, 1, 1e300]}]}]})",
       "/objects/0/components/0/tint/2: the number 1e+300 is beyond the range of float (about 3.4e38)"},
      {R"({"objects": [{"components": [{"type": "Sample", "count": 18446744073709551615}]}]})",
       "/objects/0/components/0/count: integer 18446744073709551615 is beyond the range of int (-2147483648 "
       "to "
       "2147483647)"},
      {R"({"objects": [{"components": [{"type": "Sample", "count": -2147483649}]}]})",
       "/objects/0/components/0/count: integer -2147483649 is beyond the range of int (-2147483648 to "
       "2147483647)"},
      {R"({"objects": [{"components": [{"type": "Sample", "count": 3e9}]}]})",
       "/objects/0/components/0/count: integer 3000000000.0 is beyond the range of int (-2147483648 to "
       "2147483647)"},
      {R"({"objects": [{"components": [{"type": "Sample", "mood": 4294967298}]}]})",
       "/objects/0/components/0/mood: 4294967298 is not a value of Mood"},
      {R"({"objects": [{"components": [{"type": "Sample", "mood": 18446744073709551615}]}]})",
       "/objects/0/components/0/mood: 18446744073709551615 is not a value of Mood"},
      {R"({"objects": [{"components": [{"type": "FlashLight_Script", "layerMask": 4294967296}]}]})",
       "/objects/0/components/0/layerMask: integer 4294967296 is beyond the range of layer mask "
       "(-2147483648 to 4294967295)"},
      {R"({"objects": [{"layer": 4294967296}]})",
       "/objects/0/layer: unknown layer 4294967296 (name a layer of build.json or give 0..31)"},
      {R"({"objects": [{"id": "a", "components": [{"type": "Sample",
          "onUse": [{"target": {"ref": "a"}, "call": "Add", "arg": 4294967296}]}]}]})",
       "/objects/0/components/0/onUse/0/call: operation \"Add\" takes a int argument: integer 4294967296 is "
       "beyond the range of int (-2147483648 to 2147483647)"},
      // Files outside the assets folder.
      {R"({"objects": [{"template": "../../x/y"}]})",
       "/objects/0/template: template \"../../x/y\" leaves the assets folder (\"..\"); name a file inside "
       "it"},
      {R"({"objects": [{"template": "/etc/passwd"}]})",
       "/objects/0/template: template \"/etc/passwd\" is an absolute path; name a file inside the assets "
       "folder"},
      {R"({"objects": [{"components": [{"type": "Sample", "spawn": {"template": "a/../../b"}}]}]})",
       "/objects/0/components/0/spawn: template \"a/../../b\" leaves the assets folder (\"..\"); name a file "
       "inside it"},
      {R"({"objects": [{"components": [{"type": "Image", "sprite": "../../../etc/shadow.png"}]}]})",
       "/objects/0/components/0/sprite: sprite \"../../../etc/shadow.png\" leaves the assets folder "
       "(\"..\"); name a file inside it"},
      {R"({"objects": [{"components": [{"type": "AudioSource", "clip": "/tmp/scream"}]}]})",
       "/objects/0/components/0/clip: audio clip \"/tmp/scream\" is an absolute path; name a file inside the "
       "assets folder"},
      {R"({"objects": [{"template": ")" + longName + R"("}]})",
       "/objects/0/template: template \"" + longName +
           "\" is too long for a file name (300 characters in one name; at most 200)"},
  };
  for (const Case& c : cases) {
    auto errors = Errors(c.scene);
    // Long scenes are cut to 200 characters in the failure text, which keeps the deep and
    // long-named cases readable.
    ASSERT_FALSE(errors.empty()) << c.scene.substr(0, 200);
    // Here the whole message must match, not just its start, so any change of wording has to be
    // made in this table too.
    EXPECT_EQ(errors[0], c.expected) << c.scene.substr(0, 200);
  }
}

TEST_F(ContentTest, ObjectsNestAtMostTheLimitThroughChildrenAndTemplates) {
  // Builds a chain with the leaf at the given level: levels - 1 wrappers and then the leaf.
  // nested(1, leaf) is the leaf alone, and nested(3, leaf) puts it inside two parents.
  auto nested = [](int levels, const std::string& leaf) {
    std::string open, close;
    for (int i = 0; i < levels - 1; ++i) {
      open += R"({"name": "n", "children": [)";
      close += "]}";
    }
    return open + leaf + close;
  };
  std::string deepestPath = "/objects/0";
  // /objects/0 is level 1, so 64 child steps lead to level 65, the first one past the limit.
  for (int i = 0; i < kMaxObjectDepth; ++i) deepestPath += "/children/0";

  world.WriteScene("A", R"({"objects": [)" + nested(kMaxObjectDepth, R"({"name": "leaf"})") + "]}");
  world.Load(0);
  EXPECT_NE(world.World().Find("leaf"), nullptr) << "the limit itself is fine";

  EXPECT_EQ(
      Errors(R"({"objects": [)" + nested(kMaxObjectDepth + 1, R"({"name": "leaf"})") + "]}"),
      std::vector<std::string>{deepestPath + ": objects nest deeper than 64 levels here (children within "
                                             "children, through templates too); flatten the hierarchy"});

  // A template's objects count at the depth of the instance.
  world.WriteTemplate("Deep", nested(3, R"({"name": "inner"})"));
  // The instance stands at level 63, and the template's root takes that level. Its child is at 64
  // and its grandchild at 65, one too deep. The path starts from the template's root, not from the
  // scene, so it shows just two child steps.
  auto errors = Errors(R"({"objects": [)" + nested(kMaxObjectDepth - 1, R"({"template": "Deep"})") + "]}");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "/children/0/children/0: objects nest deeper than 64 levels here (children within children, "
            "through templates too); flatten the hierarchy");
}

TEST_F(ContentTest, BrokenTemplateAndBuildFilesNameTheirFile) {
  // The bad number starts at column 28 of the template. The error must name Huge.json, the file
  // that holds it, although the load was asked for scene A.
  world.WriteTemplate("Huge", R"({"name": "T", "position": [1e400, 0, 0]})");
  world.WriteScene("A", R"({"objects": [{"template": "Huge"}]})");
  auto errors = world.Rt().scenes.LoadNow(0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].file.find("Huge.json"), std::string::npos) << errors[0].file;
  EXPECT_EQ(errors[0].path + ": " + errors[0].reason,
            "line 1, column 28: the number 1e400 is beyond the range of a double");

  // The same kinds of fault in build.json: a number too large for a double, a path that leaves the
  // folder and a repeated key. Each must be reported exactly once.
  const std::pair<std::string, std::string> builds[] = {
      {R"({"scenes": ["scenes/A.json"], "tags": [1e400]})",
       "line 1, column 40: the number 1e400 is beyond the range of a double"},
      {R"({"scenes": ["../outside.json"]})",
       "/scenes/0: the scene file \"../outside.json\" leaves the assets folder (\"..\"); name a file inside "
       "it"},
      {R"({"scenes": ["scenes/A.json"], "scenes": []})",
       "/scenes: the key \"scenes\" appears twice in this object (keep one)"},
  };
  for (const auto& [build, expected] : builds) {
    // Each case gets a folder of its own, so no build file can affect the next one.
    testing_support::TempDir dir;
    dir.Write("build.json", build);
    try {
      // Content reports errors by throwing from its constructor, as no object could be handed back
      // with them. Reaching the line after this means that the file was accepted, which is the
      // failure.
      Content content(dir.Path());
      ADD_FAILURE() << "accepted " << build;
    } catch (const ContentErrorException& e) {
      ASSERT_EQ(e.errors.size(), 1u);
      EXPECT_EQ(e.errors[0].path + ": " + e.errors[0].reason, expected);
    }
  }
}

TEST_F(ContentTest, AMalformedFileIsReportedWithLineAndColumnAndNothingStarts) {
  world.WriteScene("A", R"({"objects": [{"components": [{"type": "Sample"}]}]})");
  world.Load(0);
  ASSERT_EQ(world.World().FindObjectsOfType<Sample>().size(), 1u);

  // The trailing comma is at column 17 of the third line, but the error points at column 18, the
  // brace found where another key had to follow.
  world.WriteScene("B", "{\n  \"objects\": [\n    {\"name\": \"x\",}\n  ]\n}");
  // B was written second, so its index is 1, while A at index 0 stays active.
  auto errors = world.Rt().scenes.LoadNow(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].path, "line 3, column 18");
  EXPECT_NE(errors[0].reason.find("malformed JSON"), std::string::npos);
  EXPECT_NE(errors[0].file.find("B.json"), std::string::npos);

  // The first object is valid and only the second names an unknown type. If objects were added to
  // the running world before the whole file was checked, a second Sample would show up in the
  // count below.
  world.WriteScene("B", R"({"objects": [{"components": [{"type": "Sample"}]}, {"components": [{"type": "Nope"}]}]})");
  errors = world.Rt().scenes.LoadNow(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(world.World().FindObjectsOfType<Sample>().size(), 1u) << "the old scene keeps running, whole";
  // The active index moves only when a load succeeds, so it must still name scene A.
  EXPECT_EQ(world.Rt().scenes.ActiveIndex(), 0);
}

TEST_F(ContentTest, ListTypesDescribesFieldsAndOperations) {
  auto types = TypeRegistry::Global().Describe();
  // A list is described by its element type with [] added, and a reference by the type it points
  // to, without the Ref around it.
  EXPECT_EQ(types["Sample"]["fields"]["points"], "Transform[]");
  EXPECT_EQ(types["Sample"]["fields"]["partner"], "Sample");
  // An enum appears under the name given to RegisterEnum, which need not match the C++ name.
  EXPECT_EQ(types["Sample"]["fields"]["mood"], "Mood");
  // An operation is described by the type of its argument, so Add(int) gives "int".
  EXPECT_EQ(types["Sample"]["operations"]["Add"], "int");
}

}  // namespace
