// Sprite: a picture for UI images, named by its file in assets/ui/ ("button.png").
//
// In content a sprite is the file name as a string, or null for none (a plain colour).
#pragma once

#include <string>

#include "engine/content/FieldCodec.h"

namespace engine {

struct Sprite {
  std::string file;
  Sprite() = default;
  explicit Sprite(std::string fileName) : file(std::move(fileName)) {}
  explicit operator bool() const { return !file.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

template <>
struct FieldCodec<Sprite> {
  static std::string TypeName() { return "Sprite"; }
  static void Read(const nlohmann::json& j, Sprite& v, LoadContext& ctx) {
    if (j.is_null())
      v = Sprite{};
    else if (j.is_string() && !j.get<std::string>().empty() &&
             !AssetNameProblem(j.get<std::string>()).empty())
      ctx.Error("sprite \"" + j.get<std::string>() + "\" " + AssetNameProblem(j.get<std::string>()));
    else if (j.is_string())
      v = Sprite{j.get<std::string>()};
    else
      ctx.Error("expected a sprite file name in assets/ui/ (a string) or null, got " + JsonKind(j));
  }
  static nlohmann::json Write(const Sprite& v) {
    if (!v) return nullptr;
    return v.file;
  }
};

}  // namespace engine
