// Pictures of the House from the real program in a window (under Xvfb in ./test): a frame at
// the start, and one after the flashlight has been picked up and switched on in a dark room.
// The second must show a lit area in the middle of the view, a textured floor in the beam and
// the HUD's blue-light indicator, which only shows while the beam is on. Skipped without a
// display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Picture.h"
#include "support/TestWorld.h"

using picture_testing::Load;
using picture_testing::Picture;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

Picture Take(TempDir& dir, const std::string& name, int frame, const std::string& timeline) {
  const auto input = dir.Write(name + ".timeline", timeline);
  const auto file = dir.Path() / (name + ".png");
  std::string out;
  const int code = RunProgram(std::string("--scene House --controller pc --fixed-dt 0.02 --seed 1") +
                                  " --frames " + std::to_string(frame + 2) + " --screenshot " +
                                  file.string() + " --at-frame " + std::to_string(frame) + " --input " +
                                  input.string() + " --data-dir " + (dir.Path() / ("data-" + name)).string(),
                              &out);
  EXPECT_EQ(code, 0) << out;
  Picture picture = Load(file);
  EXPECT_GT(picture.width, 0) << "no picture written:\n" << out;
  if (const char* keep = std::getenv("VARKHOLD_KEEP_PICTURES"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  return picture;
}

// The start of the keyboard walkthrough, up to the flashlight being switched on; and the frame
// a little after that.
std::string FlashlightTimeline(int* frame) {
  std::ifstream in(std::string(VARKHOLD_SOURCE_ASSETS) + "/../tests/e2e/house_keyboard.txt");
  std::string line, kept;
  while (std::getline(in, line)) {
    kept += line + "\n";
    if (line.find("key F up") != std::string::npos) {
      *frame = std::stoi(line.substr(line.find(' ') + 1)) + 15;
      return kept;
    }
  }
  ADD_FAILURE() << "the keyboard walkthrough never switches the flashlight on";
  return kept;
}

}  // namespace

TEST(HousePicture, TheFlashlightLightsADarkRoomAndTheHudShowsIt) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempDir dir;
  int frame = 0;
  const std::string timeline = FlashlightTimeline(&frame);
  const Picture start = Take(dir, "start", 20, "");
  const Picture lit = Take(dir, "flashlight", frame, timeline);
  ASSERT_FALSE(start.rgba.empty());
  ASSERT_FALSE(lit.rgba.empty());

  // The middle of the view, with the crosshair left out.
  const int cx = lit.width / 2, cy = lit.height / 2;
  auto middle = [&](const Picture& p) {
    return (p.Mean(cx - 200, cy - 150, 180, 300) + p.Mean(cx + 20, cy - 150, 180, 300)) / 2;
  };
  EXPECT_LT(middle(start), 40) << "the House starts dark";
  EXPECT_GT(middle(lit), 2 * middle(start) + 15) << "the beam lights the room in front of the player";

  // The blue-light indicator: 44 x 28 reference units, 312 from the left edge and 133 down from
  // the top, on a canvas laid out for 1920 x 1080; its label sits in the middle, so the left end.
  auto indicatorBlue = [&](const Picture& p) {
    const double unit = p.width / 1920.0;
    return p.Mean(static_cast<int>(314 * unit), static_cast<int>(p.height - 157 * unit),
                  static_cast<int>(4 * unit), static_cast<int>(20 * unit), 2);
  };
  EXPECT_LT(indicatorBlue(start), 100) << "no indicator before the flashlight is on";
  EXPECT_GT(indicatorBlue(lit), 180) << "the HUD shows the beam is on";
  EXPECT_GT(lit.Mean(cx - 2, cy - 2, 4, 4), 150) << "the crosshair is drawn over the view";
  // The floor in the beam, right of the table's legs: boards with joints and grain.
  EXPECT_GT(lit.BlockDetail(cx + 60, 120, 160, 96), 3.0) << "the hall's floor is textured";
}
