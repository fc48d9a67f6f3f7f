// Named animation assets kept as files under assets/animations/ (clips and animator
// controllers): each file is read and parsed once, then served from a cache.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/FieldCodec.h"

namespace engine {

// The assets folder's animations/ (the running game's, or the default one).
std::filesystem::path AnimationsDir();

// Finds NAME + `suffix` (e.g. ".anim.json") under AnimationsDir(). `kind` names the asset in
// messages ("animation clip", "clip"). `parse(doc, name, error)` builds the asset; an empty
// result with `error` set is a content error, reported with the file.
template <class Asset, class Parse>
Asset FindAnimationFile(std::string_view name, const char* suffix, const char* kind, const char* shortKind,
                        Parse parse, std::string& error) {
  static std::mutex mutex;
  static std::map<std::string, Asset, std::less<>> cache;
  if (std::string why = AssetNameProblem(name); !why.empty()) {
    error = std::string(kind) + " \"" + std::string(name) + "\" " + why;
    return {};
  }
  std::filesystem::path file = AnimationsDir() / (std::string(name) + suffix);
  std::string key = file.lexically_normal().string();
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = std::string("no ") + kind + " \"" + std::string(name) + "\" (looked for assets/animations/" +
            std::string(name) + suffix + "; a " + shortKind + " may also be written inline as an object)";
    return {};
  }
  nlohmann::json doc;
  ContentError readError;
  if (!ReadJsonFile(file, doc, readError)) {
    error = readError.Message();
    return {};
  }
  std::string why;
  Asset asset = parse(doc, name, why);
  if (!asset) {
    error = file.string() + ": " + why;
    return {};
  }
  std::lock_guard lock(mutex);
  return cache.emplace(key, asset).first->second;
}

}  // namespace engine
