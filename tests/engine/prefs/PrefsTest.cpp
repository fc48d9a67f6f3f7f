// The preferences store: round trips, atomic saves, damaged files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/prefs/AtomicFile.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;

namespace {

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrefsTest, ValuesRoundTripThroughTheFileWithTypesAndDefaults) {
  TempDir dir;
  {
    PrefsStore prefs(dir.Path());
    EXPECT_EQ(prefs.GetInt("SavingIndex", -1), -1);
    EXPECT_FALSE(prefs.HasKey("SavingIndex"));
    prefs.SetInt("SavingIndex", 3);
    prefs.SetFloat("MouseSensivity", 1.0f);
    prefs.SetString("Name", "Mira");
    ASSERT_TRUE(prefs.Save());
  }
  PrefsStore again(dir.Path());
  EXPECT_EQ(again.GetInt("SavingIndex", -1), 3);
  EXPECT_FLOAT_EQ(again.GetFloat("MouseSensivity", 5), 1.0f) << "a whole float stays a float";
  EXPECT_EQ(again.GetString("Name"), "Mira");
  EXPECT_EQ(again.GetInt("MouseSensivity", 7), 7) << "a key of another type reads as the default";
}

TEST(PrefsTest, ASaveInterruptedBeforeTheRenameLeavesThePreviousFileIntact) {
  TempDir dir;
  PrefsStore prefs(dir.Path());
  prefs.SetInt("SavingIndex", 1);
  ASSERT_TRUE(prefs.Save());
  std::string before = ReadAll(prefs.File());

  prefs.SetInt("SavingIndex", 2);
  prefs.SetBeforeRenameHook([] { throw std::runtime_error("power cut"); });
  EXPECT_THROW(prefs.Save(), std::runtime_error);
  EXPECT_EQ(ReadAll(prefs.File()), before);
  EXPECT_EQ(PrefsStore(dir.Path()).GetInt("SavingIndex", -1), 1);
}

TEST(PrefsTest, ADamagedFileIsKeptAsideOnceAndDefaultsApply) {
  TempDir dir;
  dir.Write("prefs.json", "{\"SavingIndex\": 4,");
  LogSink::StartCapture();
  PrefsStore prefs(dir.Path());
  LogSink::StopCapture();
  EXPECT_EQ(prefs.GetInt("SavingIndex", -1), -1);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.bad"));
  EXPECT_EQ(ReadAll(dir.Path() / "prefs.json.bad"), "{\"SavingIndex\": 4,");
  auto lines = LogSink::Captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is damaged"), std::string::npos);

  prefs.SetInt("SavingIndex", 0);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(PrefsStore(dir.Path()).GetInt("SavingIndex", -1), 0);
}

TEST(PrefsTest, TheRuntimeSavesUnsavedValuesOnACleanExit) {
  testing_support::TestWorld world;
  Prefs::SetInt("Music", 0);
  world.Relaunch();
  EXPECT_EQ(Prefs::GetInt("Music", 1), 0);
}

}  // namespace
