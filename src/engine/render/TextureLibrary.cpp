/*
 * Turns a texture name into shared pixels. A name with a slash or dot is read as a file; for a
 * plain name, a PNG in the textures folder wins over the surface made by recipe. Results from both
 * sources land in one map for the whole program, which Get reads and fills on demand and Prepare
 * fills ahead of time. That map has no lock, so worker threads write only to their own images and
 * the main thread stores them after joining.
 */
#include "engine/render/TextureLibrary.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/ProceduralTextures.h"

namespace engine {

namespace {

using Image = std::shared_ptr<const TextureImage>;

// Falls back to the default folder while there is no current Runtime or it has no content yet, so
// textures resolve in either state.
std::filesystem::path AssetsDir() {
  if (Runtime* rt = Runtime::TryCurrent(); rt && rt->content) return rt->content->AssetsDir();
  return DefaultAssetsDir();
}

// A dot alone is enough: "wall.png" is looked up directly in the assets folder, while "wall" is
// looked up as textures/wall.png.
bool IsPath(std::string_view name) {
  return name.find('/') != std::string_view::npos || name.find('.') != std::string_view::npos;
}

// The error_code overload makes a missing or unreachable file answer false instead of throwing.
bool IsFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

bool IsGenerated(std::string_view name) {
  const auto& names = TextureLibrary::GeneratedNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Holds null entries too: a key with a null image is a file that failed to load. Nothing is ever
// removed, so an image lives until the program ends.
std::map<std::string, Image, std::less<>>& Cache() {
  static std::map<std::string, Image, std::less<>> cache;
  return cache;
}

void LogOnce(const std::string& line) {
  static std::set<std::string, std::less<>> said;
  if (said.insert(line).second) Log(line);
}

// The path is normalised for the key, so "a/../b.png" and "b.png" share one entry. A failure is
// stored as null like any result, so a bad file is decoded once, and a file changed on disk is not
// read again during the run.
Image LoadPng(const std::filesystem::path& file) {
  const std::string key = "file:" + file.lexically_normal().string();
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which the copy below relies
  // on; n only receives the file's own count.
  stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  Image image;
  if (!pixels) {
    LogOnce("render: texture " + file.string() + " could not be read (" + stbi_failure_reason() + ")");
  } else {
    auto out = std::make_shared<TextureImage>();
    out->width = w;
    out->height = h;
    // The cast comes first so the whole product is computed in size_t rather than overflowing int
    // on a large image.
    out->rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // Image rows run top to bottom; texture coordinates start at the bottom.
    for (int y = 0; y < h; ++y)
      std::copy_n(pixels + static_cast<std::size_t>(h - 1 - y) * w * 4, static_cast<std::size_t>(w) * 4,
                  out->rgba.data() + static_cast<std::size_t>(y) * w * 4);
    stbi_image_free(pixels);
    image = std::move(out);
  }
  Cache()[key] = image;
  return image;
}

// Albedo and Cookie share a key: "torch" gives "made:torch" for both and "made:torch:normal" for
// Normal.
std::string MadeKey(std::string_view name, TextureUse use) {
  return "made:" + std::string(name) + (use == TextureUse::Normal ? ":normal" : "");
}

int MadeSize(std::string_view name) {
  return name == "torch" ? TextureLibrary::kCookieSize : TextureLibrary::kSurfaceSize;
}

// One MakeSurface call fills both images, so both are stored whichever was asked for, and a later
// request for the other is a lookup. Callers check IsGenerated first.
Image Generated(std::string_view name, TextureUse use) {
  if (auto it = Cache().find(MadeKey(name, use)); it != Cache().end()) return it->second;
  auto albedo = std::make_shared<TextureImage>();
  auto normal = std::make_shared<TextureImage>();
  MakeSurface(name, MadeSize(name), *albedo, *normal);
  Cache()[MadeKey(name, TextureUse::Albedo)] = albedo;
  Cache()[MadeKey(name, TextureUse::Normal)] = normal;
  return use == TextureUse::Normal ? Image(normal) : Image(albedo);
}

}  // namespace

const std::vector<std::string>& TextureLibrary::GeneratedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& r : SurfaceRecipes()) out.emplace_back(r.name);
    return out;
  }();
  return names;
}

bool TextureLibrary::IsKnown(std::string_view name, std::string* why) {
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  // An empty name means no texture and is valid; Get answers it with null and logs nothing.
  if (name.empty()) return true;
  const std::filesystem::path dir = AssetsDir();
  if (IsPath(name)) {
    std::filesystem::path file(name);
    if (file.is_relative()) file = dir / file;
    if (IsFile(file)) return true;
    return fail("no image file \"" + std::string(name) + "\" in the assets folder");
  }
  if (IsGenerated(name)) return true;
  // Either file alone makes the name known.
  const std::filesystem::path textures = dir / "textures";
  if (IsFile(textures / (std::string(name) + ".png")) ||
      IsFile(textures / (std::string(name) + "_normal.png")))
    return true;
  std::string hint = ClosestName(name, GeneratedNames());
  return fail("unknown texture \"" + std::string(name) + "\"" +
              (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)") + "; add assets/textures/" +
              std::string(name) +
              ".png, or name a made surface (floorboards, plaster, wallpaper, tiles, "
              "roughwood, metal, fabric, yardstone) or the cookie \"torch\"");
}

// Cookie follows the same route as Albedo. With only plaster.png present, the albedo comes from
// the file and the normal is null; with only plaster_normal.png, the normal comes from the file
// and the albedo is generated.
std::shared_ptr<const TextureImage> TextureLibrary::Get(std::string_view name, TextureUse use) {
  if (name.empty()) return nullptr;
  const std::filesystem::path dir = AssetsDir();
  if (IsPath(name)) {
    std::filesystem::path file(name);
    if (file.is_relative()) file = dir / file;
    return LoadPng(file);
  }
  const std::filesystem::path textures = dir / "textures";
  const std::filesystem::path own = textures / (std::string(name) + ".png");
  if (use == TextureUse::Normal) {
    const std::filesystem::path normal = textures / (std::string(name) + "_normal.png");
    if (IsFile(normal)) return LoadPng(normal);
    // A drawn albedo with no normal map of its own is left flat: a made normal map would not
    // match the drawing.
    if (IsFile(own)) return nullptr;
  } else if (IsFile(own)) {
    return LoadPng(own);
  }
  if (IsGenerated(name)) return Generated(name, use);
  LogOnce("render: no texture \"" + std::string(name) + "\"; the surface is drawn without it");
  return nullptr;
}

void TextureLibrary::Prepare(const std::vector<std::string>& names) {
  const std::filesystem::path textures = AssetsDir() / "textures";
  // A set, so a name listed twice is made once. Testing the albedo key is enough, because albedo
  // and normal are always stored together.
  std::set<std::string> wanted;
  for (const auto& name : names)
    if (!name.empty() && IsGenerated(name) && !Cache().count(MadeKey(name, TextureUse::Albedo)) &&
        !IsFile(textures / (name + ".png")))
      wanted.insert(name);
  struct Job {
    std::string name;
    std::shared_ptr<TextureImage> albedo = std::make_shared<TextureImage>(),
                                  normal = std::make_shared<TextureImage>();
  };
  // Filled completely before any thread starts: the workers hold references to its elements, which
  // a growing vector would move.
  std::vector<Job> jobs;
  for (const auto& name : wanted) jobs.push_back({name});
  // Each recipe only reads its own seed and writes its own images.
  std::vector<std::thread> workers;
  for (auto& job : jobs)
    workers.emplace_back([&job] { MakeSurface(job.name, MadeSize(job.name), *job.albedo, *job.normal); });
  // All workers must finish before the images are published and before jobs goes out of scope.
  for (auto& worker : workers) worker.join();
  for (auto& job : jobs) {
    Cache()[MadeKey(job.name, TextureUse::Albedo)] = job.albedo;
    Cache()[MadeKey(job.name, TextureUse::Normal)] = job.normal;
  }
}

bool TextureLibrary::Generate(std::string_view name, int size, TextureImage& albedo, TextureImage& normal) {
  return MakeSurface(name, size, albedo, normal);
}

}  // namespace engine
