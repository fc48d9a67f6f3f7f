// The preferences store: round trips, atomic saves, damaged files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/prefs/AtomicFile.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Reads through stream-buffer iterators, which skip no whitespace and stop at no NUL, so the
// result can be compared byte for byte. A file that can't be opened gives an empty string, so a
// match with non-empty text also proves that the file is there.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrefsTest, ValuesRoundTripThroughTheFileWithTypesAndDefaults) {
  TempDir dir;
  {
    // This store goes out of scope before the second one opens the same directory, so the values
    // checked below can't come from this object's memory.
    PrefsStore prefs(dir.Path());
    // Reading a missing key with a default must not create it, which is why HasKey is asked
    // afterwards.
    EXPECT_EQ(prefs.GetInt("SavingIndex", -1), -1);
    EXPECT_FALSE(prefs.HasKey("SavingIndex"));
    prefs.SetInt("SavingIndex", 3);
    prefs.SetFloat("MouseSensivity", 1.0f);
    prefs.SetString("Name", "Mira");
    ASSERT_TRUE(prefs.Save());
  }
  PrefsStore again(dir.Path());
  EXPECT_EQ(again.GetInt("SavingIndex", -1), 3);
  // The default 5 differs from the stored 1.0, so a float that came back as an int would show up
  // as 5.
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
  // The hook runs inside Save just before the rename, and its exception leaves Save there, so the
  // new values never reach the real file.
  prefs.SetBeforeRenameHook([] { throw std::runtime_error("power cut"); });
  EXPECT_THROW(prefs.Save(), std::runtime_error);
  EXPECT_EQ(ReadAll(prefs.File()), before);
  // The first store still holds 2 in memory; a fresh one has only the file to go by and finds 1.
  EXPECT_EQ(PrefsStore(dir.Path()).GetInt("SavingIndex", -1), 1);
}

TEST(PrefsTest, ADamagedFileIsKeptAsideOnceAndDefaultsApply) {
  TempDir dir;
  // The text breaks off after the comma. The complete pair before it isn't rescued: SavingIndex
  // reads as -1 below, not 4.
  dir.Write("prefs.json", "{\"SavingIndex\": 4,");
  LogSink::StartCapture();
  // The constructor reads the file and logs the damage, so the capture has to be running before
  // it.
  PrefsStore prefs(dir.Path());
  LogSink::StopCapture();
  EXPECT_EQ(prefs.GetInt("SavingIndex", -1), -1);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.bad"));
  EXPECT_EQ(ReadAll(dir.Path() / "prefs.json.bad"), "{\"SavingIndex\": 4,");
  auto lines = LogSink::Captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is damaged"), std::string::npos);

  // Once the damaged file is out of the way, saving works again. The value 0 differs from the
  // default -1, so the last check can't pass by default.
  prefs.SetInt("SavingIndex", 0);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(PrefsStore(dir.Path()).GetInt("SavingIndex", -1), 0);
}

// Anything this store would not have written counts as damage: reported once with the reason,
// kept aside, defaults for every key.
TEST(PrefsTest, ValuesThatDoNotFitAndNotQuiteJsonAreDamage) {
  std::string nul = "{\"SavingIndex\": 2}";
  // Index 17 lies between the digit 2 and the closing brace, which is column 18 counted from one.
  // The byte is inserted afterwards because a string built from a plain literal would end at it.
  nul.insert(17, 1, '\0');
  const std::pair<std::string, std::string> cases[] = {
      {R"({"SavingIndex": 2, "MouseSensivity": 1e39})",
       "key \"MouseSensivity\" holds 1e+39, beyond the range of float"},
      {R"({"SavingIndex": 4294967298})", "key \"SavingIndex\" holds 4294967298, beyond the range of int"},
      {R"({"SavingIndex": -2147483649})", "key \"SavingIndex\" holds -2147483649, beyond the range of int"},
      {R"({"SavingIndex": 18446744073709551615})",
       "key \"SavingIndex\" holds 18446744073709551615, beyond the range of int"},
      {R"({"MouseSensivity": 1e400})", "line 1, column 20: the number 1e400 is beyond the range of a double"},
      {R"({"SavingIndex": 2, "SavingIndex": 3})",
       "/SavingIndex: the key \"SavingIndex\" appears twice in this object (keep one)"},
      {nul, "line 1, column 18: malformed JSON: a NUL byte (a text file holds none)"},
      {R"({"SavingIndex": 2} // saved)",
       "line 1, column 20: malformed JSON: syntax error while parsing value - invalid literal; last read: "
       "'2} /'; expected end of input"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    TempDir dir;
    dir.Write("prefs.json", text);
    LogSink::StartCapture();
    PrefsStore prefs(dir.Path());
    LogSink::StopCapture();
    // Several cases hold a good SavingIndex of 2 beside the bad part, yet it too reads as the
    // default: a file is taken whole or not at all.
    EXPECT_EQ(prefs.GetInt("SavingIndex", -1), -1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("MouseSensivity", 1), 1);
    // Comparing the whole list checks the wording and also that exactly one line was logged.
    EXPECT_EQ(
        LogSink::Captured(),
        std::vector<std::string>{"Preferences file " + (dir.Path() / "prefs.json").string() +
                                 " is damaged (" + why + "); kept it as " +
                                 (dir.Path() / "prefs.json.bad").string() + " and started from defaults"});
    EXPECT_EQ(ReadAll(dir.Path() / "prefs.json.bad"), text);
  }
}

TEST(PrefsTest, ADamagedFileThatCannotBeMovedAsideStaysAndIsNeverSavedOver) {
  TempDir dir;
  dir.Write("prefs.json", "{\"SavingIndex\": 4,");
  // A directory with something in it occupies the backup's name, so the rename fails.
  std::filesystem::create_directories(dir.Path() / "prefs.json.bad" / "taken");
  LogSink::StartCapture();
  PrefsStore prefs(dir.Path());
  LogSink::StopCapture();
  auto lines = LogSink::Captured();
  ASSERT_EQ(lines.size(), 1u);
  const std::string file = (dir.Path() / "prefs.json").string();
  EXPECT_EQ(lines[0],
            "Preferences file " + file +
                " is damaged (line 1, column 19: malformed JSON: syntax error while parsing object key - "
                "unexpected end of input; expected string literal); it could not be kept aside as " +
                file +
                ".bad (Is a directory), so it is left as it is: the game runs on defaults and "
                "saves no preferences this session");
  EXPECT_EQ(prefs.GetInt("SavingIndex", -1), -1);

  prefs.SetInt("SavingIndex", 1);
  // Save reports the refusal by returning false, and it leaves no temporary file behind either.
  EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(ReadAll(dir.Path() / "prefs.json"), "{\"SavingIndex\": 4,") << "the evidence stays";
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json.tmp"));
}

TEST(PrefsTest, TheRuntimeSavesUnsavedValuesOnACleanExit) {
  testing_support::TestWorld world;
  // Save isn't called here. The value 0 differs from the default 1 used below, so reading 0 after
  // the relaunch means it was written on the way out.
  Prefs::SetInt("Music", 0);
  world.Relaunch();
  EXPECT_EQ(Prefs::GetInt("Music", 1), 0);
}

}  // namespace
