/*
 * Checks that TextureLibrary makes usable surface textures and that bad material settings are
 * reported on load. The first test generates each surface directly and measures its pixels with
 * the helpers Mean and Detail. The second goes through Get, where a PNG in the TestWorld's assets
 * folder takes the place of a generated surface. The third loads a scene with one good and one bad
 * object and compares the complete list of load errors.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextureLibrary.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Starts at the channel's offset and steps four entries, one texel, at a time, then scales 0 to
// 255 down to 0 to 1. Channel 1 reads indices 1, 5, 9 and so on. The image must not be empty, as
// the sum is divided by the texel count.
double Mean(const TextureImage& image, int channel) {
  double sum = 0;
  for (std::size_t i = channel; i < image.rgba.size(); i += 4) sum += image.rgba[i];
  return sum / (image.rgba.size() / 4) / 255.0;
}

// Mean absolute step between neighbouring texels along x: how much detail the image has.
double Detail(const TextureImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x + 1 < image.width; ++x) {
      // Index of the red value: with width 128, x = 2 and y = 1 give (128 + 2) * 4 = 520, and i +
      // 4 is red in the next texel. The x loop stops one column early so that this neighbour lies
      // in the same row.
      const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
      sum += std::abs(image.rgba[i] - image.rgba[i + 4]);
    }
  // A row has width - 1 steps, so the image must be at least two texels wide.
  return sum / (static_cast<double>(image.width - 1) * image.height);
}

TEST(TextureLibrary, EverySurfaceIsMadeTheSameEachTimeAndTiles) {
  for (const auto& name : TextureLibrary::GeneratedNames()) {
    SCOPED_TRACE(name);
    TextureImage a, an, b, bn;
    ASSERT_TRUE(TextureLibrary::Generate(name, 128, a, an));
    ASSERT_TRUE(TextureLibrary::Generate(name, 128, b, bn));
    EXPECT_EQ(a.rgba, b.rgba) << "the same seed makes the same pixels";
    EXPECT_EQ(an.rgba, bn.rgba);
    ASSERT_EQ(a.rgba.size(), 128u * 128u * 4u);
    // The cookie leaves the loop early, so the limits further down apply to the surfaces alone.
    if (name == "torch") {
      // A cookie: bright in the middle, dark at the corners.
      EXPECT_GT(a.rgba[(64 * 128 + 64) * 4], 200);
      EXPECT_LT(a.rgba[0], 10);
      continue;
    }
    // Bright enough that a material's colour keeps about its strength, and not a flat colour.
    const double mean = Mean(a, 1);
    EXPECT_GT(mean, 0.6);
    EXPECT_LT(mean, 0.92);
    EXPECT_GT(Detail(a), 1.0);
    // The normal map leans out of the surface and its roughness factor is centred on 1.
    EXPECT_GT(Mean(an, 2), 0.85);
    EXPECT_GT(Mean(an, 3), 0.3);
    EXPECT_LT(Mean(an, 3), 0.95);
    // Tiling: the step from the last column to the first is like any other step.
    double seam = 0;
    for (int y = 0; y < 128; ++y)
      seam += std::abs(a.rgba[(y * 128 + 127) * 4 + 1] - a.rgba[(y * 128) * 4 + 1]);
    // The seam is averaged over 128 rows and may reach four ordinary steps plus 8 levels: a Detail
    // of 3 allows a mean seam below 20.
    EXPECT_LT(seam / 128, Detail(a) * 4 + 8) << "the right edge meets the left";
  }
  TextureImage none, noneNormal;
  EXPECT_FALSE(TextureLibrary::Generate("marble", 64, none, noneNormal));
}

TEST(TextureLibrary, AFileInTexturesReplacesTheMadeSurfaceByName) {
  TestWorld world;
  std::vector<std::uint8_t> red(4 * 4 * 4);
  // The vector starts zeroed, so setting entries 0 and 3 of each texel gives opaque red.
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
  std::filesystem::create_directories(world.Assets().Path() / "textures");
  // The folder has to exist before this call, which only opens the file. The last argument is the
  // row stride: 4 texels of 4 bytes make 16.
  stbi_write_png((world.Assets().Path() / "textures" / "plaster.png").string().c_str(), 4, 4, 4, red.data(),
                 16);
  auto albedo = TextureLibrary::Get("plaster", TextureUse::Albedo);
  ASSERT_NE(albedo, nullptr);
  // Width 4 shows that the file was used, since a made surface is kSurfaceSize wide.
  EXPECT_EQ(albedo->width, 4);
  EXPECT_EQ(albedo->rgba[0], 255);
  EXPECT_EQ(albedo->rgba[1], 0);
  EXPECT_EQ(TextureLibrary::Get("plaster", TextureUse::Normal), nullptr)
      << "a drawn albedo without its own normal map is left flat";
  auto made = TextureLibrary::Get("tiles", TextureUse::Albedo);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->width, TextureLibrary::kSurfaceSize);
  EXPECT_EQ(made, TextureLibrary::Get("tiles", TextureUse::Albedo)) << "made once, then kept";
}

TEST(TextureLibrary, MaterialsAndCookiesAreCheckedWhenContentLoads) {
  TestWorld world;
  world.WriteScene("A", R"({"name": "A", "objects": [
    {"name": "Good", "components": [{"type": "MeshRenderer", "material": {"texture": "floorboards",
      "normalMap": "floorboards", "roughness": 0.7, "metallic": 0, "tileSize": 2}},
      {"type": "Light", "lightType": "Spot", "cookie": "torch", "shadows": "Hard"}]},
    {"name": "Bad", "components": [{"type": "MeshRenderer", "material": {"texture": "floorbords",
      "normalMap": 3, "roughness": 1.5, "metallic": "yes", "tileSize": -1, "tilesize": 1}},
      {"type": "Light", "cookie": "disc", "shadows": "Blurry"}]}]})");
  auto errors = world.Rt().scenes.LoadNow(0);
  std::vector<std::string> reasons;
  // Good is object 0 and Bad is object 1, so an exact list with only /objects/1 paths also proves
  // that the good values pass.
  for (const auto& e : errors) reasons.push_back(e.path + ": " + e.reason);
  const std::string made =
      "; add assets/textures/%.png, or name a made surface (floorboards, plaster, wallpaper, tiles, "
      "roughwood, "
      "metal, fabric, yardstone) or the cookie \"torch\"";
  // Works on a copy of the shared text, so each call still finds the % to replace; "disc" gives
  // "add assets/textures/disc.png".
  auto unknown = [&](const std::string& name, const std::string& hint) {
    std::string tail = made;
    tail.replace(tail.find('%'), 1, name);
    return "unknown texture \"" + name + "\"" + hint + tail;
  };
  // A material's keys are read in name order.
  EXPECT_EQ(
      reasons,
      (std::vector<std::string>{
          "/objects/1/components/0/material/metallic: expected float, got string \"yes\"",
          "/objects/1/components/0/material/normalMap: expected string, got integer",
          "/objects/1/components/0/material/roughness: expected a value from 0 to 1, got 1.5",
          "/objects/1/components/0/material/texture: " +
              unknown("floorbords", " (did you mean \"floorboards\"?)"),
          "/objects/1/components/0/material/tileSize: expected metres per texture repeat (0 or more), got -1",
          "/objects/1/components/0/material/tilesize: unknown material key \"tilesize\" (did you mean "
          "\"tileSize\"?)",
          "/objects/1/components/1/cookie: " + unknown("disc", ""),
          "/objects/1/components/1/shadows: \"Blurry\" is not a value of LightShadows"}));
}

}  // namespace
