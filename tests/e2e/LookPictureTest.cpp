// Pictures from the real program in a window (under Xvfb in ./test), of small rooms built for
// the purpose at the default quality level: the flashlight's shadow, a textured floor, and the
// tone map over the beam's hot spot. Each would catch the look falling back to the prototype's
// (no shadow maps, flat colours, raw light clipping to white). Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Picture.h"
#include "support/TestWorld.h"

using picture_testing::Load;
using picture_testing::Picture;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

// The player's view: a camera 1.5 m up looking along +Z, and a flashlight like the House's.
std::string Room(const std::string& objects, const std::string& cameraRotation = "[0, 0, 0]") {
  return R"({"name": "Room", "environment": {"ambient": [0.02, 0.02, 0.025], "background": [0, 0, 0]},
    "objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [-0.5, 1.5, 0], "rotation": )" +
         cameraRotation + R"(, "components": [{"type": "Camera", "fieldOfView": 60}]},
      )" +
         objects + "]}";
}

const char* kFlashlight =
    R"({"name": "Flashlight", "position": [1.0, 1.5, 0], "rotation": [0, -20.6, 0], "components": [
      {"type": "Light", "lightType": "Spot", "color": [1, 0.96, 0.88], "intensity": 3, "range": 16,
       "spotAngle": 55, "cookie": "torch"}]})";

const char* kWall =
    R"({"name": "Wall", "position": [0, 1.5, 4.1], "scale": [10, 5, 0.2], "components": [
      {"type": "MeshRenderer", "mesh": "Cube", "material": {"color": [0.8, 0.78, 0.74], "texture": "plaster",
       "normalMap": "plaster", "roughness": 0.9, "tileSize": 2}}]})";

Picture Take(TempDir& dir, const std::string& name, const std::string& scene) {
  dir.Write("assets/build.json", R"({"scenes": ["scenes/Room.json"], "tags": ["Untagged", "MainCamera"]})");
  dir.Write("assets/scenes/Room.json", scene);
  const auto file = dir.Path() / (name + ".png");
  std::string out;
  const int code = RunProgram(
      "--assets " + (dir.Path() / "assets").string() + " --data-dir " + (dir.Path() / "data").string() +
          " --frames 6 --fixed-dt 0.02 --screenshot " + file.string() + " --at-frame 4",
      &out);
  EXPECT_EQ(code, 0) << out;
  Picture picture = Load(file);
  EXPECT_EQ(picture.width, 1280) << "no picture written:\n" << out;
  if (const char* keep = std::getenv("VARKHOLD_KEEP_PICTURES"))
    std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                               std::filesystem::copy_options::overwrite_existing);
  return picture;
}

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

TEST(LookPicture, ABoxBetweenTheFlashlightAndAWallLeavesItsShadowOnTheWall) {
  if (!HasDisplay()) GTEST_SKIP() << "no display";
  TempDir dir;
  // The flashlight 1.5 m right of the eye; the box 2 m out on the line from it to the middle of
  // the wall, so its shadow falls a little right of the view's centre and the box itself far
  // to the right.
  const std::string box = R"({"name": "Box", "position": [0.5, 1.5, 2], "scale": [0.4, 0.4, 0.4],
    "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": {"color": [0.3, 0.2, 0.1]}}]})";
  const Picture shot = Take(dir, "shadow", Room(std::string(kFlashlight) + ",\n" + kWall + ",\n" + box));
  ASSERT_FALSE(shot.rgba.empty());
  const double shadow = shot.Mean(703, 345, 30, 30);  // the wall at (0, 1.5, 4)
  const double beside = shot.Mean(547, 345, 30, 30);  // the wall at (-1, 1.5, 4)
  EXPECT_GT(beside, 60) << "the beam lights the wall";
  EXPECT_LT(shadow, beside * 0.5) << "the box's shadow is darker than the wall beside it";
}

TEST(LookPicture, ATexturedFloorIsNotAFlatColour) {
  if (!HasDisplay()) GTEST_SKIP() << "no display";
  TempDir dir;
  auto floor = [](const std::string& material) {
    return R"({"name": "Lamp", "position": [-0.5, 2.5, 2.0], "components": [
      {"type": "Light", "lightType": "Point", "color": [1, 0.9, 0.75], "intensity": 1.6, "range": 7}]},
      {"name": "Floor", "position": [0, -0.1, 3], "scale": [10, 0.2, 10], "components": [
      {"type": "MeshRenderer", "mesh": "Cube", "material": )" +
           material + "}]}";
  };
  const std::string boards =
      R"({"color": [0.3, 0.21, 0.14], "texture": "floorboards", "normalMap": "floorboards",
    "roughness": 0.6, "tileSize": 2})";
  const Picture textured = Take(dir, "floor", Room(floor(boards), "[50, 0, 0]"));
  const Picture flat = Take(dir, "floor-flat", Room(floor(R"({"color": [0.3, 0.21, 0.14]})"), "[50, 0, 0]"));
  ASSERT_FALSE(textured.rgba.empty());
  ASSERT_FALSE(flat.rgba.empty());
  // A patch of floor under the lamp, in the middle of the view.
  EXPECT_GT(textured.Mean(480, 260, 320, 200), 25) << "the lamp lights the floor";
  EXPECT_GT(textured.BlockDetail(480, 260, 320, 200), 2.0) << "boards, joints and grain";
  EXPECT_LT(flat.BlockDetail(480, 260, 320, 200), 1.0) << "the same floor without a texture is smooth";
}

TEST(LookPicture, TheToneMapKeepsTheBeamsHotSpotBelowWhite) {
  if (!HasDisplay()) GTEST_SKIP() << "no display";
  TempDir dir;
  // The flashlight a metre from a pale wall, pointed straight at it.
  const std::string close = R"({"name": "Flashlight", "position": [-0.4, 1.4, 3.0], "components": [
      {"type": "Light", "lightType": "Spot", "color": [1, 0.96, 0.88], "intensity": 3, "range": 16,
       "spotAngle": 55, "cookie": "torch"}]})";
  const std::string paleWall = R"({"name": "Wall", "position": [0, 1.5, 4.1], "scale": [10, 5, 0.2],
    "components": [{"type": "MeshRenderer", "mesh": "Cube", "material": {"color": [1, 1, 1], "roughness": 0.3}}]})";
  const Picture shot = Take(dir, "hotspot", Room(close + ",\n" + paleWall));
  ASSERT_FALSE(shot.rgba.empty());
  // Where the beam's axis meets the wall: (-0.4, 1.4, 4) seen from (-0.5, 1.5, 0).
  const int x = 640 + 16 - 20, y = 360 - 16 - 20;
  EXPECT_GT(shot.Mean(x, y, 40, 40), 170) << "the hot spot is bright";
  EXPECT_EQ(shot.Clipped(x, y, 40, 40), 0) << "and keeps its shading instead of clipping to white";
}

}  // namespace
