// The varkhold program's own options: --validate, --list-types, --dump, --scene.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TestWorld.h"

using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

TEST(ProgramTest, ValidateReportsFileAndPathAndFailsOnErrors) {
  TempDir dir;
  auto good = dir.Write("good.json", R"({"objects": [{"components": [{"type": "Spinner"}]}]})");
  auto bad = dir.Write("bad.json", R"({"objects": [{"components": [{"type": "Spinner", "speed": 3}]}]})");
  std::string out;
  // The exit code is the contract here: 0 when each file named passes, 1 as soon as one of them
  // has errors, even though good.json comes first and is valid.
  EXPECT_EQ(RunProgram("--validate " + good.string(), &out), 0) << out;
  EXPECT_EQ(RunProgram("--validate " + good.string() + " " + bad.string(), &out), 1);
  // The message joins the file name, the JSON path with zero-based indexes and the reason, so an
  // author can go straight to the faulty key.
  EXPECT_NE(out.find("bad.json: /objects/0/components/0/speed: unknown field \"speed\" on Spinner"),
            std::string::npos)
      << out;
}

TEST(ProgramTest, EveryShippedSceneAndTemplateIsValid) {
  std::string files;
  for (const char* folder : {"scenes", "templates"})
    for (auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VARKHOLD_SOURCE_ASSETS) / folder))
      files += ' ' + entry.path().string();
  // All paths go into one command, so a single broken asset fails the run, and the captured output
  // then says which one.
  std::string out;
  EXPECT_EQ(RunProgram("--validate" + files, &out), 0) << out;
}

TEST(ProgramTest, ListTypesAndDumpDescribeTheRunningGame) {
  std::string out;
  ASSERT_EQ(RunProgram("--list-types", &out), 0);
  auto types = nlohmann::json::parse(out);
  EXPECT_EQ(types["Spinner"]["fields"]["degreesPerSecond"], "Vector3");

  TempDir dir;
  auto dump = dir.Path() / "dump.json";
  // 70 frames of 0.02 s make 1.4 s of game time. The Clock object must have counted exactly one
  // beat by then, which holds only while the step stays fixed.
  ASSERT_EQ(RunProgram("--headless --scene Demo --frames 70 --fixed-dt 0.02 --seed 3 --data-dir " +
                           dir.Path().string() + " --dump " + dump.string(),
                       &out),
            0)
      << out;
  std::ifstream in(dump);
  auto doc = nlohmann::json::parse(in);
  EXPECT_EQ(doc["scene"], "Demo");
  EXPECT_EQ(doc["frame"], 70);
  // Without this flag the loop would pass silently if the dump held no object at path Clock.
  bool sawClock = false;
  for (auto& o : doc["objects"])
    if (o["path"] == "Clock") {
      sawClock = true;
      EXPECT_EQ(o["components"][0]["fields"]["beats"], 1);
    }
  EXPECT_TRUE(sawClock);

  // A scene that cannot be found ends with 2, apart from the 1 that --validate returns for content
  // errors.
  EXPECT_EQ(RunProgram("--headless --scene Nowhere --frames 1 --data-dir " + dir.Path().string(), &out), 2);
  EXPECT_NE(out.find("--scene: no scene \"Nowhere\""), std::string::npos) << out;
  // An index too long for an int is refused the same way, not thrown out of the program.
  EXPECT_EQ(RunProgram("--headless --scene 99999999999 --frames 1 --data-dir " + dir.Path().string(), &out),
            2);
  EXPECT_NE(out.find("--scene: no scene \"99999999999\""), std::string::npos) << out;
}

}  // namespace
