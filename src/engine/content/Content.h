// Content: the assets folder (assets/build.json, scenes/, templates/), scene documents and the
// builder that turns JSON into objects.
//
// build.json:
//   {"scenes": ["scenes/Demo.json", ...],        build index = position
//    "tags": ["Untagged", "Player", ...],
//    "layers": {"0": "Default", "2": "Ignore Raycast", ...},
//    ...sections read by engine systems}
// A scene: {"name": "Demo", "objects": [OBJECT, ...], ...sections registered by systems}
// OBJECT: {"id", "name", "tag", "layer", "active", "persistent", "position", "rotation"
//          (Euler degrees), "scale", "components": [{"type": T, "id", "enabled", FIELD: v}],
//          "children": [OBJECT]}
//   or an instance {"template": "Name", "id", placement..., "set": {"[localId/]Type.field": v},
//          "components": [...extra], "children": [...extra]}
// References {"ref": "id"} name an object or component id of the same scene (or, inside a
// template, of the same template); "inst/local" reaches an id inside template instance "inst".
// Ids are non-empty and hold no "/". Objects nest at most kMaxObjectDepth levels (a template
// instance's objects count at the depth of the instance), and a file's arrays and objects at
// most kMaxJsonNesting (JsonText.h); deeper content is refused with a message.
// Names of other files (templates, animations, clips, sprites) stay inside the assets folder:
// relative, without "..".
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Template.h"

namespace engine {

class World;
class GameObject;
class Transform;

inline constexpr int kMaxObjectDepth = 64;

struct SceneEntry {
  std::string name;
  std::string path;  // relative to the assets folder
};

struct BuildSettings {
  std::vector<SceneEntry> scenes;
  std::vector<std::string> tags;
  std::array<std::string, 32> layers;
  nlohmann::json raw;
};

// Reads a JSON file; a syntax error is reported with its line and column.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, ContentError& error);

class Content {
 public:
  // Reads build.json from the folder (an error is thrown as ContentErrorException).
  explicit Content(std::filesystem::path assetsDir);

  const std::filesystem::path& AssetsDir() const { return assetsDir_; }
  const BuildSettings& Build() const { return build_; }
  int SceneIndex(std::string_view name) const;
  // Layer index by name, or -1.
  int LayerIndex(std::string_view name) const;
  const std::string& LayerName(int index) const;
  bool HasTag(std::string_view tag) const;

  // Cached; thread-safe. nullptr with `error` set when missing or malformed.
  std::shared_ptr<const TemplateAsset> FindTemplate(std::string_view name, ContentError& error);

  // Scene sections engine systems read (top-level keys besides "name" and "objects").
  using SectionCheck = std::function<void(const nlohmann::json&, LoadContext&)>;
  static void RegisterSection(std::string key, SectionCheck check);

 private:
  std::filesystem::path assetsDir_;
  BuildSettings build_;
  std::mutex templatesMutex_;
  std::map<std::string, std::shared_ptr<const TemplateAsset>, std::less<>> templates_;
};

struct ContentErrorException : std::runtime_error {
  explicit ContentErrorException(std::vector<ContentError> errors);
  std::vector<ContentError> errors;
};

struct SceneDocument {
  std::string name;
  std::string file;  // as given, for messages
  nlohmann::json doc;
};

// Reads a scene file (malformed JSON is an error).
bool ReadSceneDocument(const std::filesystem::path& file, SceneDocument& out, ContentError& error);

struct BuiltScene {
  std::vector<GameObject*> roots;
  nlohmann::json sections = nlohmann::json::object();
};

// Builds a scene's objects into the world and starts them (Awake, OnEnable) only when the whole
// scene is free of errors; otherwise the world is left as it was and the errors are returned.
// `beforeCommit` runs once the new scene is known to be good, just before it starts (the scene
// manager unloads the old scene there).
std::vector<ContentError> LoadScene(World& world, Content& content, const SceneDocument& scene,
                                    BuiltScene* built = nullptr,
                                    const std::function<void()>& beforeCommit = {});

// Builds a template instance into the world and starts it.
// `position` and `rotation` (world) may be null to keep the template's own placement.
GameObject* InstantiateTemplate(World& world, Content& content, const TemplateAsset& asset,
                                Transform* parent, const Vector3* position, const Quaternion* rotation,
                                std::vector<ContentError>& errors);

// Checks scene and template files without running anything.
std::vector<ContentError> ValidateFiles(Content& content, const std::vector<std::string>& files);

}  // namespace engine
