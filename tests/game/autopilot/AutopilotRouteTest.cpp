// The route as content: each step's action and keys are checked when the scene loads, and a step
// that points at nothing, or at an object of the wrong kind, is named in the error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "game/autopilot/AutopilotRoute.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// One row of the table: a step and the error it should cause. `path` and `expect` are looked for
// as parts of the message, so a row may quote just the piece that matters.
struct RouteCase {
  const char* label;
  const char* step;    // the route's second step (the first, a valid "use", is index 0)
  const char* path;    // the JSON path expected in the error, after the route's component
  const char* expect;  // part of the reason; "" for a valid step
};

// A small level: a key, a box, a ladder and its putting area, a checkpoint, an exit and a
// plain marker, then the route object with a valid first step and the step under test.
std::string Scene(const std::string& step) {
  // The tested text is pasted in after the valid step's comma, so it has index 1 in the error
  // paths. It may hold several steps separated by commas, as "ExitAndResume" does; those become
  // steps 1 and 2.
  return R"({"name": "A", "objects": [
    {"id": "key", "name": "Key", "components": [
      {"type": "Item_Script", "itemType": "Key"}, {"type": "Key_Script", "KeyID": 1}]},
    {"id": "box", "name": "Box", "components": [
      {"type": "Item_Script", "itemType": "Box"}, {"type": "Box_Script"}]},
    {"id": "ladder", "name": "Ladder", "components": [
      {"type": "Item_Script", "itemType": "Ladder"}, {"type": "Ladder_Script"}]},
    {"id": "spot", "name": "LadderSpot", "components": [{"type": "Item_Script", "itemType": "LadderPuttingArea"}]},
    {"id": "save", "name": "Checkpoint", "components": [{"type": "SaverScript"}]},
    {"id": "exit", "name": "Exit", "components": [{"type": "LevelCompleteTrigger"}]},
    {"id": "mark", "name": "Mark", "position": [1, 0, 2]},
    {"id": "play", "name": "Play", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
    {"id": "route", "name": "Route", "components": [{"type": "AutopilotRoute", "steps": [
      {"do": "use", "target": {"ref": "key"}}, )" +
         step + "]}]}]}";
}

// GoogleTest finds this by argument lookup and prints the label for a failing row, instead of the
// raw bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.label;
}

class RouteSteps : public ::testing::TestWithParam<RouteCase> {};

// Writes the scene to the test's own assets folder and runs the content check on that one file.
// The world is never loaded, so no route is driven here; what is tested is the check and its
// wording.
TEST_P(RouteSteps, AreCheckedWhenTheSceneLoads) {
  const RouteCase& c = GetParam();
  TestWorld world;
  world.WriteScene("A", Scene(c.step));
  auto errors = ValidateFiles(*world.Rt().content, {(world.Assets().Path() / "scenes/A.json").string()});
  if (std::string(c.expect).empty()) {
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().Message();
    // A valid row ends here, since the checks below need an error to look at.
    return;
  }
  // Exactly one error: a single mistake must not set off follow-up messages. It is an ASSERT
  // because errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  const std::string message = errors[0].Message();
  EXPECT_NE(message.find(c.path), std::string::npos) << message;
  EXPECT_NE(message.find(c.expect), std::string::npos) << message;
}

// The rows cover the valid uses first, then the mistakes. Errors found in a step's own keys carry
// a JSON path such as "/steps/1/do". Errors about what the target is, or about a key the action
// needs or forbids, are reported on the component, "(AutopilotRoute)", and name the step by index,
// action and object, as in "step 1 "use Mark"". A step without a target reads "goto (nothing)".
// The labels become test names, so they must be unique and made of letters, digits or underscores
// only.
INSTANTIATE_TEST_SUITE_P(
    Steps, RouteSteps,
    ::testing::Values(
        RouteCase{"UseOfAnItem", R"({"do": "use", "target": {"ref": "box"}})", "", ""},
        RouteCase{"LadderToItsArea", R"({"do": "carry", "target": {"ref": "ladder"}, "to": {"ref": "spot"}})",
                  "", ""},
        RouteCase{"BoxToAMark",
                  R"({"do": "carry", "target": {"ref": "box"}, "to": {"ref": "mark"}, "timeout": 30})", "",
                  ""},
        RouteCase{"GotoWithAWait", R"({"do": "goto", "target": {"ref": "mark"}, "radius": 1, "seconds": 2})",
                  "", ""},
        RouteCase{"ExitAndResume",
                  R"({"do": "resume", "target": {"ref": "save"}}, {"do": "exit", "target": {"ref": "exit"}})",
                  "", ""},
        RouteCase{"PressOfAButton", R"({"do": "press", "target": {"ref": "play"}})", "", ""},
        RouteCase{"PressOfAPlainObject", R"({"do": "press", "target": {"ref": "mark"}})", "(AutopilotRoute)",
                  "step 1 \"press Mark\": its target is not a button (no Button)"},
        RouteCase{"PointsAtNothing", R"({"do": "use", "target": {"ref": "kee"}})", "/steps/1/target",
                  "reference \"kee\" names no object or component here (did you mean \"key\"?)"},
        RouteCase{"CarriesToNothing",
                  R"({"do": "carry", "target": {"ref": "box"}, "to": {"ref": "nowhere"}})", "/steps/1/to",
                  "reference \"nowhere\" names no object"},
        RouteCase{"UnknownAction", R"({"do": "walk", "target": {"ref": "mark"}})", "/steps/1/do",
                  "\"walk\" is not a route action (use, carry, goto, exit, press or resume)"},
        RouteCase{"NoAction", R"({"target": {"ref": "mark"}})", "/steps/1",
                  "a route step needs \"do\": use, carry, goto, exit, press or resume"},
        RouteCase{"UnknownKey", R"({"do": "goto", "target": {"ref": "mark"}, "radious": 1})",
                  "/steps/1/radious", "unknown key \"radious\" on a route step (did you mean \"radius\"?)"},
        RouteCase{"NegativeWait", R"({"do": "goto", "target": {"ref": "mark"}, "seconds": -1})",
                  "/steps/1/seconds", "\"seconds\" must be at least 0"},
        RouteCase{"NoTarget", R"({"do": "goto"})", "(AutopilotRoute)",
                  "step 1 \"goto (nothing)\": needs a \"target\""},
        RouteCase{"UseOfAPlainObject", R"({"do": "use", "target": {"ref": "mark"}})", "(AutopilotRoute)",
                  "step 1 \"use Mark\": its target has no Item_Script, so there is nothing to use"},
        RouteCase{"CarryOfAKey", R"({"do": "carry", "target": {"ref": "key"}, "to": {"ref": "mark"}})",
                  "(AutopilotRoute)", "step 1 \"carry Key\": its target is not a box or a ladder"},
        RouteCase{"BoxWithoutWhere", R"({"do": "carry", "target": {"ref": "box"}})", "(AutopilotRoute)",
                  "step 1 \"carry Box\": needs \"to\": where the box goes"},
        RouteCase{"LadderToAMark", R"({"do": "carry", "target": {"ref": "ladder"}, "to": {"ref": "mark"}})",
                  "(AutopilotRoute)", "a ladder goes \"to\" a ladder putting area"},
        RouteCase{"ExitThatIsNone", R"({"do": "exit", "target": {"ref": "mark"}})", "(AutopilotRoute)",
                  "step 1 \"exit Mark\": its target is not a level exit (no LevelCompleteTrigger)"},
        RouteCase{"ResumeAtNoCheckpoint", R"({"do": "resume", "target": {"ref": "exit"}})",
                  "(AutopilotRoute)",
                  "step 1 \"resume Exit\": its target is not a checkpoint (no SaverScript)"},
        RouteCase{"WhereOnAUse", R"({"do": "use", "target": {"ref": "key"}, "to": {"ref": "mark"}})",
                  "(AutopilotRoute)", "step 1 \"use Key\": \"to\" belongs to a \"carry\" step only"}),
    [](const auto& info) { return std::string(info.param.label); });

// Runs the same check on the real scenes, then reads their JSON directly for what the check does
// not assert here: one route per scene, with "exit" as its last action.
TEST(Routes, TheShippedLevelsRoutesAreValidAndEndAtAnExit) {
  // Every type and scene section registered, and the shipped layers, which layer masks name.
  std::ifstream build(std::string(VARKHOLD_SOURCE_ASSETS) + "/build.json");
  // Given the shipped build.json as its build text, where the other tests use the default. It must
  // stay alive through the checks below, although they read their scenes through another Content.
  TestWorld world(std::string(std::istreambuf_iterator<char>(build), {}));
  // Named clips and controllers are found in the running game's assets folder.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(VARKHOLD_SOURCE_ASSETS) + "/animations")) {
    // Each shipped animation file is copied under its own name into the test world's folder, so
    // that a name used by a scene is found there.
    std::ifstream clip(entry.path());
    world.Assets().Write("animations/" + entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(clip), {}));
  }
  // Rooted in the shipped assets rather than in the test world's folder, so that the scenes'
  // references to other content are looked up beside them.
  engine::Content content(VARKHOLD_SOURCE_ASSETS);
  for (const char* scene : {"House", "TestLevel"}) {
    const std::string file = std::string(VARKHOLD_SOURCE_ASSETS) + "/scenes/" + scene + ".json";
    // Validated one scene at a time, so that a failure names the scene it belongs to.
    auto errors = ValidateFiles(content, {file});
    EXPECT_TRUE(errors.empty()) << scene << ": " << errors.front().Message();
    std::ifstream in(file);
    const auto doc = nlohmann::json::parse(in);
    int routes = 0;
    // Looks at top-level objects only; a route on a child object would not be counted. Objects
    // without "components" yield an empty array and are passed over.
    for (const auto& object : doc["objects"])
      for (const auto& component : object.value("components", nlohmann::json::array()))
        if (component["type"] == "AutopilotRoute") {
          ++routes;
          // Only the last step is looked at. A route that ends in anything else would leave the
          // bot in the level with nothing more to do.
          EXPECT_EQ(component["steps"].back()["do"], "exit") << scene;
        }
    // Catches both a scene whose route was lost, for which the loop above checks nothing, and a
    // second route added by mistake.
    EXPECT_EQ(routes, 1) << scene;
  }
}

}  // namespace
