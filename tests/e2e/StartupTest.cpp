// The game as a player starts it: no --scene, so scene 0 — the loading screen, the splash, the
// main menu — with the settings changed by touch, a visit to the House and back through the
// pause menu; then a second launch that finds the settings kept. Headless from the dump and
// the preferences file; and the menu in a window, as a picture.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestWorld.h"

using nlohmann::json;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Timeline(const std::string& name) {
  return (std::filesystem::path(VARKHOLD_SOURCE_ASSETS) / ".." / "tests" / "e2e" / name).string();
}

struct Launch {
  int code = -1;
  json dump;
  json prefs;
  std::string log;
};

// One launch of the program from scene 0 with the touch controls, over `data`.
Launch Play(const TempDir& dir, const std::string& name, const std::string& timeline, int frames) {
  const auto dump = dir.Path() / (name + ".json");
  const auto log = dir.Path() / (name + ".log");
  std::string output;
  Launch run;
  run.code =
      RunProgram("--headless --controller mobile --fixed-dt 0.1 --seed 1 --frames " + std::to_string(frames) +
                     " --input " + Timeline(timeline) + " --data-dir " + (dir.Path() / "data").string() +
                     " --dump " + dump.string() + " --log " + log.string(),
                 &output);
  EXPECT_EQ(run.code, 0) << output.substr(0, 2000);
  run.dump = json::parse(ReadFile(dump), nullptr, false);
  run.prefs = json::parse(ReadFile(dir.Path() / "data" / "prefs.json"), nullptr, false);
  run.log = ReadFile(log);
  return run;
}

const json* Fields(const json& dump, const std::string& path, const std::string& type) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path)
      for (const auto& c : o["components"])
        if (c["type"] == type) return &c["fields"];
  return nullptr;
}

const json* Object(const json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// True when the lines come in this order (others may come between).
bool InOrder(const std::string& log, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const auto& line : lines) {
    at = log.find(line, at);
    if (at == std::string::npos) return false;
    at += line.size();
  }
  return true;
}

TEST(Startup, AFirstLaunchReachesTheMenuPlaysTheHouseAndComesBackWithTheSettingsKept) {
  TempDir dir;
  const Launch first = Play(dir, "first", "startup_touch.txt", 460);
  ASSERT_TRUE(first.dump.is_object()) << "no dump";
  EXPECT_TRUE(InOrder(first.log, {"✅ Loading Finished!", "✅ Loading Finished!", "Current Level Index: 0",
                                  "Inters AppLovin Show Call"}))
      << "loading screen, splash, the House, then the pause menu's interstitial";
  EXPECT_EQ(first.log.find("no such active object"), std::string::npos) << "every tap found its control";
  EXPECT_NE(first.log.find("FirstOpen AppOpen Ad"), std::string::npos) << "the cold-start app-open";
  EXPECT_NE(first.log.find("FB_Design_appOpen_shown_admob_dw"), std::string::npos);
  EXPECT_NE(first.log.find("Show Banner"), std::string::npos);

  // Back in the menu, on its main panel, with the new settings in force.
  EXPECT_EQ(first.dump["scene"], "MainMenu");
  EXPECT_EQ(first.dump["sceneIndex"], 2);
  const json* menu = Fields(first.dump, "MainMenu", "MainMenu_Canvas");
  ASSERT_TRUE(menu);
  EXPECT_EQ((*menu)["currentIndex"], -1);
  EXPECT_TRUE((*Object(first.dump, "MainMenu/Panel_MainMenu"))["active"].get<bool>());
  EXPECT_FALSE((*Object(first.dump, "MainMenu/Panel_MainMenu/HandHint"))["active"].get<bool>());
  EXPECT_EQ(first.dump["qualityLevel"], 1);
  EXPECT_EQ(first.dump["masterVolume"], 0.0);
  EXPECT_EQ(first.dump["timeScale"], 1.0);
  EXPECT_EQ(first.prefs, (json{{"QualitySetting", 1},
                               {"Difficulty", 2},
                               {"MouseSensivity", 1.25},
                               {"Music", 0},
                               {"HandShownOnce", 1}}))
      << first.prefs.dump();

  // The second launch: the settings hold from the start and the House's own panel shows them.
  const Launch second = Play(dir, "second", "restart_touch.txt", 430);
  ASSERT_TRUE(second.dump.is_object()) << "no dump";
  EXPECT_EQ(second.dump["scene"], "House");
  EXPECT_EQ(second.dump["qualityLevel"], 1);
  EXPECT_EQ(second.dump["masterVolume"], 0.0);
  EXPECT_EQ((*Fields(second.dump, "GameManager", "GameManager"))["Difficulty"], 2);
  EXPECT_TRUE((*Object(second.dump, "GameCanvas/Panel_Settings"))["active"].get<bool>());
  EXPECT_EQ((*Fields(second.dump, "GameCanvas/Panel_Settings/DropDown_Quality", "Dropdown"))["value"], 1);
  EXPECT_EQ((*Fields(second.dump, "GameCanvas/Panel_Settings/DropDown_Difficulty", "Dropdown"))["value"], 2);
  EXPECT_EQ((*Fields(second.dump, "GameCanvas/Panel_Settings/Slider_Mouse", "Slider"))["value"], 1.25);
  EXPECT_FALSE(
      (*Fields(second.dump, "GameCanvas/Panel_Settings/Toggle_SoundFX", "Toggle"))["isOn"].get<bool>());
  EXPECT_EQ(second.prefs, first.prefs) << "nothing changed the second time";
  EXPECT_EQ(second.log.find("no such active object"), std::string::npos);
}

// The same menu answers the mouse: keyboard-and-mouse play clicks its way from scene 0 into the
// House, switching the sound off on the way. Each click waits for its control to have popped in.
TEST(Startup, TheMenuAnswersTheMouseAsWell) {
  TempDir dir;
  const auto timeline = dir.Write("mouse.txt",
                                  "frame 270 click MainMenu/Panel_MainMenu/Buttons/Button_Settings\n"
                                  "frame 277 click MainMenu/Panel_Settings/Toggle_SoundFX\n"
                                  "frame 282 click MainMenu/Panel_Settings/Button_Back\n"
                                  "frame 287 click MainMenu/Panel_MainMenu/Buttons/Button_Play\n"
                                  "frame 294 click MainMenu/Panel_Story/Dialog/Button_Next\n"
                                  "frame 302 click MainMenu/Panel_Chapter/Dialog/Button_Start\n");
  const auto dump = dir.Path() / "dump.json";
  std::string out;
  ASSERT_EQ(RunProgram("--headless --controller pc --fixed-dt 0.1 --seed 1 --frames 430 --input " +
                           timeline.string() + " --data-dir " + (dir.Path() / "data").string() + " --dump " +
                           dump.string(),
                       &out),
            0)
      << out;
  const json doc = json::parse(ReadFile(dump), nullptr, false);
  ASSERT_TRUE(doc.is_object()) << out;
  EXPECT_EQ(doc["scene"], "House");
  EXPECT_EQ(doc["masterVolume"], 0.0);
  EXPECT_EQ(json::parse(ReadFile(dir.Path() / "data" / "prefs.json"))["Music"], 0);
}

// The menu of a launch from scene 0, in a window: the picture behind it, the title and the
// buttons down the left.
TEST(Startup, TheMenuInAWindowShowsItsTitleAndButtonsOverThePicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempDir dir;
  const auto file = dir.Path() / "menu.png";
  std::string out;
  ASSERT_EQ(RunProgram("--fixed-dt 0.1 --seed 1 --frames 272 --screenshot " + file.string() +
                           " --at-frame 270 --data-dir " + (dir.Path() / "data").string(),
                       &out),
            0)
      << out;
  if (const char* keep = std::getenv("VARKHOLD_KEEP_PICTURES"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / "menu.png",
                               std::filesystem::copy_options::overwrite_existing);
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "no picture written:\n" << out;
  // Mean of one channel (-1: all three) over a box given in canvas units (1920 x 1080, y down).
  auto mean = [&](double x0, double y0, double w, double h, int channel) {
    const double sx = width / 1920.0, sy = height / 1080.0;
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * sy); y < static_cast<int>((y0 + h) * sy); ++y)
      for (int x = static_cast<int>(x0 * sx); x < static_cast<int>((x0 + w) * sx); ++x) {
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
        sum += channel < 0 ? (p[0] + p[1] + p[2]) / 3.0 : p[channel];
        ++n;
      }
    return n ? sum / n : 0;
  };
  // PLAY: a dark red button, its label lighter; the gap below the buttons is dark.
  const double button = mean(130, 540, 120, 30, 0), buttonBlue = mean(130, 540, 120, 30, 2);
  EXPECT_GT(button, 2 * buttonBlue) << "the buttons are red";
  EXPECT_GT(mean(250, 555, 220, 60, -1), mean(130, 700, 400, 60, -1)) << "the label and button over the dark";
  // The title's letters against the dark above it.
  EXPECT_GT(mean(110, 200, 900, 150, -1), mean(110, 420, 900, 30, -1) + 10) << "the title";
  // The picture: the lit doorway at the right.
  EXPECT_GT(mean(1200, 400, 200, 200, -1), 60) << "the House behind the menu";
  stbi_image_free(pixels);
}

}  // namespace
