// End to end through the real program: a scripted tap on a named button travels through the
// input timeline, the pointer bridge and the UI event system to the operation it is bound to.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

// Runs the program for 20 headless frames on a one-button scene, feeding it `timeline`, and
// returns the Counter's beats from the dump, or -1 with a recorded failure if no Counter is there.
// `extra` goes last on the command line.
int BeatsAfter(const std::string& timeline, const std::string& extra) {
  TempDir dir;
  dir.Write("build.json", R"({"scenes": ["scenes/Tap.json"]})");
  // The button finds its target by id, "counter", while the dump is searched by path, "Counter".
  // With interval 0 the count stays 0 unless the button calls Beat.
  dir.Write("scenes/Tap.json", R"({"objects": [
    {"id": "counter", "name": "Counter", "components": [{"type": "Heartbeat", "interval": 0}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Button", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 120]},
        {"type": "Image", "color": [0.2, 0.2, 0.2, 1]},
        {"type": "Button", "onClick": [{"target": {"ref": "counter"}, "call": "Beat"}]}]}]}]})");
  auto input = dir.Write("input.txt", timeline);
  auto dump = dir.Path() / "dump.json";
  std::string out;
  int code = RunProgram("--headless --assets " + dir.Path().string() +
                            " --frames 20 --fixed-dt 0.02 --data-dir " + (dir.Path() / "data").string() +
                            " --input " + input.string() + " --dump " + dump.string() + " " + extra,
                        &out);
  // ASSERT_EQ would not compile in a function returning int, so a failed run carries on, and parse
  // throws if the dump is missing or empty.
  EXPECT_EQ(code, 0) << out;
  std::ifstream in(dump);
  auto doc = nlohmann::json::parse(in);
  for (auto& o : doc["objects"])
    if (o["path"] == "Counter") return o["components"][0]["fields"]["beats"];
  ADD_FAILURE() << "no Counter in the dump";
  return -1;
}

TEST(ScriptedTapTest, ATapOnANamedButtonRunsItsBoundOperation) {
  EXPECT_EQ(BeatsAfter("frame 5 tap Canvas/Button\n", ""), 1) << "by touch";
  EXPECT_EQ(BeatsAfter("frame 5 tap Canvas/Button\n", "--controller pc"), 1) << "by mouse";
  // The click line carries no position, so the pointer is moved a frame earlier.
  EXPECT_EQ(BeatsAfter("frame 5 mouse move 10 10\nframe 6 mouse left click\n", ""), 0) << "a click beside it";
}

}  // namespace
