// TextureLibrary: the images behind the texture names in content — surfaces made at load from a
// seed, files that override them, and image files named by path.
//
// - A surface name ("floorboards", "plaster", "wallpaper", "tiles", "roughwood", "metal",
//   "fabric", "yardstone") or a cookie name ("torch") is made procedurally: the same pixels on
//   every run and machine. A file assets/textures/NAME.png takes its place when present (and
//   assets/textures/NAME_normal.png the place of its normal map), like the audio clips.
// - A name with a '/' or a '.' is an image file relative to the assets folder.
// - Images are made once per run of the program and kept, keyed by where they came from, so a
//   second renderer (a screenshot drawn offscreen) reuses them. Prepare makes a scene's surfaces
//   side by side on worker threads when the scene loads; anything still missing is made on first
//   use. Every other call belongs to the main thread.
// - Pixels are RGBA8, rows bottom to top (texture coordinates start at the bottom). Albedo is in
//   display (sRGB) colour; a normal map holds the tangent-space normal in RGB and, in alpha, a
//   roughness factor (128 = the material's own roughness, 255 = about twice as rough).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

enum class TextureUse { Albedo, Normal, Cookie };

class TextureLibrary {
 public:
  // Every name made procedurally, surfaces then cookies.
  static const std::vector<std::string>& GeneratedNames();
  // Whether content may name it; otherwise `why` says what is wrong and what would fix it.
  static bool IsKnown(std::string_view name, std::string* why = nullptr);
  // The image for `name` used as `use`; nullptr (logged once) when there is none.
  static std::shared_ptr<const TextureImage> Get(std::string_view name, TextureUse use);
  // Makes the generated images these names need and are not made yet, in parallel, and keeps
  // them (names that files override, or that are unknown, are left for Get).
  static void Prepare(const std::vector<std::string>& names);
  // Makes a generated surface or cookie without looking at files or the cache (tests and
  // benchmarks). `size` is the side in texels. False for an unknown name.
  static bool Generate(std::string_view name, int size, TextureImage& albedo, TextureImage& normal);
  // The side of generated surfaces in texels.
  static constexpr int kSurfaceSize = 512;
  static constexpr int kCookieSize = 256;
};

}  // namespace engine
