/*
 * Loads the project settings, scenes and templates from JSON and turns them into game objects. A
 * load builds objects staged in a World, resolves references between ids once every object exists,
 * runs the component validators, and then either commits the whole result or discards it. Problems
 * are collected with file and JSON path instead of stopping at the first, so one run can report
 * many. Validation takes the same route in a scratch World that is never committed. Templates are
 * parsed once and shared through a cache guarded by a mutex.
 */
#include "engine/content/Content.h"

#include <deque>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/content/FieldCodec.h"
#include "engine/content/JsonText.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"

namespace engine {

using nlohmann::json;

// Joins the parts with colons and drops an empty path: "a.json", "/objects/0" and "bad" give
// "a.json: /objects/0: bad", while an error about the whole file reads "a.json: bad".
std::string ContentError::Message() const {
  std::string out = file;
  if (!path.empty()) out += ": " + path;
  return out + ": " + reason;
}

// The base class is initialised before the member, so the first message is read from the list
// before the list is moved into errors.
ContentErrorException::ContentErrorException(std::vector<ContentError> list)
    : std::runtime_error(list.empty() ? "content error" : list.front().Message()), errors(std::move(list)) {}

namespace {

// Gives the path relative to the working directory for messages, or the path as it came when that
// cannot be worked out.
std::string DisplayPath(const std::filesystem::path& file) {
  std::error_code ec;
  auto rel = std::filesystem::proximate(file, std::filesystem::current_path(ec), ec);
  return ec ? file.string() : rel.string();
}

// A function-local static is constructed on first use, so RegisterSection can be called from
// static initialisers in other files whatever their order.
std::map<std::string, Content::SectionCheck, std::less<>>& Sections() {
  static std::map<std::string, Content::SectionCheck, std::less<>> sections;
  return sections;
}

}  // namespace

bool ReadJsonFile(const std::filesystem::path& file, json& out, ContentError& error) {
  // The file is filled in up front, so each failure below only adds a reason and, for a parse
  // problem, the path inside the document. After a success the error still holds the file name.
  error = {DisplayPath(file), "", ""};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error.reason = "cannot read the file (does it exist?)";
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  JsonProblem problem;
  if (!ParseJsonText(buffer.str(), out, problem)) {
    error.path = problem.path;
    error.reason = problem.reason;
    return false;
  }
  return true;
}

bool ReadSceneDocument(const std::filesystem::path& file, SceneDocument& out, ContentError& error) {
  if (!ReadJsonFile(file, out.doc, error)) return false;
  out.file = DisplayPath(file);
  // The file's stem is the default name and a string "name" in the document replaces it. A "name"
  // of another kind is passed over here and reported by BuildScene.
  out.name = file.stem().string();
  if (out.doc.is_object() && out.doc.contains("name") && out.doc["name"].is_string())
    out.name = out.doc["name"].get<std::string>();
  return true;
}

// ---- Content -------------------------------------------------------------------------------

Content::Content(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {
  // Built-in layers and tags go in first, so build.json can rename a layer by its index and add
  // tags to the list. Index 3 and those above 5 stay empty until the file names them.
  build_.layers = {};
  build_.layers[0] = "Default";
  build_.layers[1] = "TransparentFX";
  build_.layers[2] = "Ignore Raycast";
  build_.layers[4] = "Water";
  build_.layers[5] = "UI";
  build_.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};

  ContentError error;
  json doc;
  auto file = assetsDir_ / "build.json";
  // Without a readable build.json there is nothing further to check, so this throws at once. Later
  // problems are gathered in errors and thrown together at the end.
  if (!ReadJsonFile(file, doc, error)) throw ContentErrorException({error});
  build_.raw = doc;
  std::vector<ContentError> errors;
  auto fail = [&](std::string path, std::string reason) {
    errors.push_back({DisplayPath(file), std::move(path), std::move(reason)});
  };
  if (!doc.is_object()) fail("", "expected an object with \"scenes\", \"tags\" and \"layers\"");
  if (doc.is_object() && doc.contains("scenes")) {
    const json& scenes = doc["scenes"];
    if (!scenes.is_array()) fail("/scenes", "expected an array of scene files");
    // The array test is repeated in the loop condition, so a value of the wrong kind is reported
    // once and its elements are never visited. Tags and layers below do the same.
    for (std::size_t i = 0; scenes.is_array() && i < scenes.size(); ++i) {
      SceneEntry entry;
      if (scenes[i].is_string()) {
        entry.path = scenes[i].get<std::string>();
      } else if (scenes[i].is_object() && scenes[i].contains("path") && scenes[i]["path"].is_string()) {
        entry.path = scenes[i]["path"].get<std::string>();
        if (scenes[i].contains("name") && scenes[i]["name"].is_string()) entry.name = scenes[i]["name"];
      } else {
        fail("/scenes/" + std::to_string(i), "expected a scene file path");
        continue;
      }
      // The entry's path is checked before it is stored, so a rejected one never takes up a scene
      // index.
      if (std::string why = AssetNameProblem(entry.path); !why.empty()) {
        fail("/scenes/" + std::to_string(i), "the scene file \"" + entry.path + "\" " + why);
        continue;
      }
      // An entry without its own name takes the stem of its path: "scenes/cellar.json" becomes
      // "cellar".
      if (entry.name.empty()) entry.name = std::filesystem::path(entry.path).stem().string();
      build_.scenes.push_back(entry);
    }
  }
  if (doc.is_object() && doc.contains("tags")) {
    const json& tags = doc["tags"];
    if (!tags.is_array()) fail("/tags", "expected an array of tag names");
    for (std::size_t i = 0; tags.is_array() && i < tags.size(); ++i) {
      if (!tags[i].is_string()) {
        fail("/tags/" + std::to_string(i), "expected a tag name");
        continue;
      }
      std::string tag = tags[i];
      // A tag already in the list, built-in or repeated in the file, is skipped, so each tag
      // appears once.
      if (std::find(build_.tags.begin(), build_.tags.end(), tag) == build_.tags.end()) build_.tags.push_back(tag);
    }
  }
  if (doc.is_object() && doc.contains("layers")) {
    const json& layers = doc["layers"];
    if (!layers.is_object()) fail("/layers", "expected an object of index to layer name");
    for (auto it = layers.begin(); layers.is_object() && it != layers.end(); ++it) {
      int index = -1;
      try {
        // stoi throws on a key that does not start with a number or does not fit an int. The index
        // then stays -1 and the range test below reports it.
        index = std::stoi(it.key());
      } catch (...) {
      }
      if (index < 0 || index > 31 || !it.value().is_string()) {
        fail("/layers/" + it.key(), "expected a layer index 0..31 with a name");
        continue;
      }
      build_.layers[index] = it.value().get<std::string>();
    }
  }
  if (!errors.empty()) throw ContentErrorException(errors);
}

// Returns the position in build order of the first scene with this name, or -1.
int Content::SceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < build_.scenes.size(); ++i)
    if (build_.scenes[i].name == name) return static_cast<int>(i);
  return -1;
}

int Content::LayerIndex(std::string_view name) const {
  // Unnamed slots are skipped, so an empty name gives -1 instead of the first free layer.
  for (int i = 0; i < 32; ++i)
    if (!build_.layers[i].empty() && build_.layers[i] == name) return i;
  return -1;
}

const std::string& Content::LayerName(int index) const {
  // The function returns a reference, so an index outside 0..31 needs an empty string that
  // outlives the call.
  static const std::string none;
  return index >= 0 && index < 32 ? build_.layers[index] : none;
}

bool Content::HasTag(std::string_view tag) const {
  return std::find(build_.tags.begin(), build_.tags.end(), tag) != build_.tags.end();
}

std::shared_ptr<const TemplateAsset> Content::FindTemplate(std::string_view name, ContentError& error) {
  // The lock is held through the file read, so two threads asking for the same template cannot
  // both load it. Only successes are cached, which means a missing or broken file is looked for
  // again on the next call.
  std::lock_guard lock(templatesMutex_);
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  if (std::string why = AssetNameProblem(name); !why.empty()) {
    // File and path are left empty because the fault lies with whoever named the template.
    // Builder::LoadTemplate fills in that place.
    error = {"", "", "template \"" + std::string(name) + "\" " + why};
    return nullptr;
  }
  auto file = assetsDir_ / "templates" / (std::string(name) + ".json");
  auto asset = std::make_shared<TemplateAsset>();
  asset->name = std::string(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = {"", "",
             "template \"" + std::string(name) + "\" not found (" +
                 (ec ? "cannot look for " + DisplayPath(file) + ": " + ec.message()
                     : "no file " + DisplayPath(file)) +
                 ")"};
    return nullptr;
  }
  if (!ReadJsonFile(file, asset->root, error)) return nullptr;
  asset->file = DisplayPath(file);
  templates_.emplace(std::string(name), asset);
  return asset;
}

void Content::RegisterSection(std::string key, SectionCheck check) { Sections()[std::move(key)] = std::move(check); }

// ---- The builder -----------------------------------------------------------------------------

namespace {

// The keys both plain objects and template instances recognise. "set" is listed so that
// BuildObject can give it a message of its own instead of calling it unknown.
const std::set<std::string, std::less<>> kObjectKeys = {"id",       "name",     "tag",   "layer",
                                                       "active",   "persistent", "position", "rotation",
                                                       "scale",    "components", "children", "template",
                                                       "set"};

// Counts one level of object nesting for as long as it lives.
class DepthLevel {
 public:
  explicit DepthLevel(int& depth) : depth_(depth) { ++depth_; }
  ~DepthLevel() { --depth_; }
  DepthLevel(const DepthLevel&) = delete;
  DepthLevel& operator=(const DepthLevel&) = delete;

 private:
  int& depth_;
};

// Builds staged objects from JSON for one scene or template. It is the context field readers use
// to report errors and defer references, and also the report validators write to. The order is
// BuildObject for each root, then Bind, then RunValidators; the caller finally commits or discards
// roots.
class Builder final : public LoadContext, public ValidationReport {
 public:
  Builder(World& world, Content& content) : world_(world), content_(content) {
    scopes_.push_back(std::make_unique<Scope>());
    scope_ = scopes_.back().get();
  }

  std::vector<ContentError> errors;
  std::vector<GameObject*> roots;

  void SetFile(std::string file) { file_ = std::move(file); }

  // Stamps the error with the file and JSON path being read at this moment.
  void Error(std::string reason) override { errors.push_back({file_, path_, std::move(reason)}); }

  void DeferRef(const std::string& id, Binder bind) override {
    // The id may belong to an object further down, so the lookup waits for Bind. File, path and
    // scope are copied now, because all three will have moved on by then.
    pending_.push_back({file_, path_, scope_, id, std::move(bind)});
  }

  std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view name) override {
    ContentError error;
    auto asset = content_.FindTemplate(name, error);
    if (!asset) {
      // An empty file means the name itself was at fault, so the error points at the reference. A
      // template that exists but does not parse keeps its own file and path.
      if (error.file.empty()) {
        error.file = file_;
        error.path = path_;
      }
      errors.push_back(error);
      return nullptr;
    }
    // Recorded only after a successful load, so ValidateReferencedTemplates starts from names that
    // are already in the cache.
    referenced_.insert(asset->name);
    return asset;
  }

  void Error(const Component& component, std::string reason) override {
    // Validators run after reading has finished, when the current path no longer says where a
    // component came from. The place saved by BuildComponents is used instead.
    auto it = origins_.find(&component);
    std::string file = it != origins_.end() ? it->second.first : file_;
    std::string path = it != origins_.end() ? it->second.second : "";
    errors.push_back({file, path, "\"" + component.gameObject.Path() + "\" (" + component.TypeName() + "): " + reason});
  }

  // Builds one object with its components and children and returns it, or null when no object
  // could be made. Most mistakes are recorded and the build carries on, so a wrong tag does not
  // hide a wrong field further down.
  GameObject* BuildObject(const json& j, Transform* parent) {
    if (!j.is_object()) {
      Error("expected an object, got " + JsonKind(j));
      return nullptr;
    }
    // Instances leave before the depth check, because the template's root comes back through this
    // function and is counted there.
    if (j.contains("template")) return BuildInstance(j, parent);
    if (depth_ >= kMaxObjectDepth) {
      Error("objects nest deeper than " + std::to_string(kMaxObjectDepth) +
            " levels here (children within children, through templates too); flatten the hierarchy");
      return nullptr;
    }
    // Lives until the function returns, so the children built below count as one level deeper.
    DepthLevel level(depth_);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (kObjectKeys.count(it.key())) continue;
      Segment seg(*this, it.key());
      std::vector<std::string> known(kObjectKeys.begin(), kObjectKeys.end());
      std::string hint = ClosestName(it.key(), known);
      Error("unknown key \"" + it.key() + "\" on an object" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    }
    if (j.contains("set")) {
      Segment seg(*this, "set");
      Error("\"set\" only applies to a template instance (add \"template\")");
    }
    std::string id;
    if (j.contains("id")) ReadId(j["id"], id);
    // The name falls back from "name" to the id, and then to "GameObject".
    std::string name = id.empty() ? "GameObject" : id;
    if (j.contains("name")) {
      Segment seg(*this, "name");
      if (j["name"].is_string())
        name = j["name"];
      else
        Error("expected the name as a string");
    }
    // The object stays staged until World::Commit; on errors the callers hand it to DiscardStaged.
    GameObject* go = world_.CreateStaged(name);
    go->id = id;
    // Only parentless objects go into roots, since the others are reached through their parent.
    if (parent)
      go->transform.SetParent(parent, false);
    else
      roots.push_back(go);
    if (!id.empty()) {
      Segment seg(*this, "id");
      RegisterId(id, go, nullptr);
    }
    ApplyCommon(j, *go, parent != nullptr);
    if (j.contains("components")) BuildComponents(j["components"], *go);
    if (j.contains("children")) BuildChildren(j["children"], *go);
    return go;
  }

  // Resolves the deferred references, each in the scope it was read in, so a template's own ids
  // are found there even if the scene uses the same names. It must run after the last object is
  // built, or ids that come later would look unknown.
  void Bind() {
    for (auto& p : pending_) {
      auto it = p.scope->ids.find(p.id);
      if (it == p.scope->ids.end()) {
        std::vector<std::string> ids;
        for (auto& [k, v] : p.scope->ids) ids.push_back(k);
        std::string hint = ClosestName(p.id, ids);
        errors.push_back({p.file, p.path,
                          "reference \"" + p.id + "\" names no object or component here" +
                              (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)")});
        continue;
      }
      // Whatever a reference names may be moved or changed by the one holding it.
      world_.MarkReferenced(*it->second.object);
      // The component is null when the id names an object. The binder answers with a reason if the
      // target does not suit the field, or an empty string on success.
      std::string why = p.bind(*it->second.object, it->second.component);
      if (!why.empty()) errors.push_back({p.file, p.path, why});
    }
    pending_.clear();
  }

  // Runs the checks registered for each component's type, parents before children. It comes after
  // Bind so that the checks see references already filled in.
  void RunValidators() {
    std::vector<GameObject*> tree;
    for (GameObject* root : roots) Collect(*root, tree);
    for (GameObject* go : tree)
      for (Component* c : go->Components())
        if (c->Type())
          for (const auto& check : c->Type()->validators) check(*c, *this);
  }

  // Builds each referenced template once, so its errors surface with the scene that uses it.
  // A worklist rather than recursion: a chain of templates naming the next one is as long as
  // the content makes it.
  void ValidateReferencedTemplates(std::set<std::string>& done) {
    std::deque<std::string> queue(referenced_.begin(), referenced_.end());
    while (!queue.empty()) {
      std::string name = std::move(queue.front());
      queue.pop_front();
      // Each name is built once, which also ends cycles. If a scene uses "door" and door uses
      // "handle", the queue goes from door to handle, and a handle that names door again adds no
      // work.
      if (!done.insert(name).second) continue;
      ContentError error;
      auto asset = content_.FindTemplate(name, error);
      if (!asset) continue;
      Clock clock;
      Scheduler scheduler(clock);
      World scratch(scheduler);
      // A builder and world of its own keep the template's ids, references and objects apart from
      // the scene's.
      Builder sub(scratch, content_);
      sub.SetFile(asset->file);
      sub.BuildObject(asset->root, nullptr);
      sub.Bind();
      sub.RunValidators();
      queue.insert(queue.end(), sub.referenced_.begin(), sub.referenced_.end());
      errors.insert(errors.end(), sub.errors.begin(), sub.errors.end());
      // The staged objects are dropped before the scratch world is destroyed at the end of this
      // pass.
      scratch.DiscardStaged(sub.roots);
    }
  }

  // Checks the top-level keys other than "name" and "objects" against the registered sections. The
  // document must already be known to be an object.
  void CheckSections(const json& doc) {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() == "name" || it.key() == "objects") continue;
      Segment seg(*this, it.key());
      auto& sections = Sections();
      auto found = sections.find(it.key());
      if (found == sections.end()) {
        std::vector<std::string> known{"name", "objects"};
        for (auto& [k, v] : sections) known.push_back(k);
        std::string hint = ClosestName(it.key(), known);
        Error("unknown scene key \"" + it.key() + "\"" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
        continue;
      }
      // A section registered with an empty check is accepted as it stands.
      if (found->second) found->second(it.value(), *this);
    }
  }

 private:
  // What an id stands for. The object is set for component ids too; component is null when the id
  // belongs to the object itself.
  struct Entry {
    GameObject* object = nullptr;
    Component* component = nullptr;
  };
  // One set of ids that must be unique among themselves: those of the document being built, or
  // those of one template instance.
  struct Scope {
    std::map<std::string, Entry, std::less<>> ids;
  };
  // A reference waiting for Bind, with the place to blame if it fails.
  struct Pending {
    std::string file, path;
    Scope* scope;
    std::string id;
    Binder bind;
  };

  static void Collect(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform.Children()) Collect(child->gameObject, out);
  }

  // Reads an id given in the content: a non-empty string without "/", which reaches inside a
  // template instance. `segment` adds "/id" to the path (a component's id is read at its key).
  bool ReadId(const json& j, std::string& id, bool segment = true) {
    // The segment is optional but has to last until the function returns, so that the errors below
    // carry the "/id" path.
    std::optional<Segment> seg;
    if (segment) seg.emplace(*this, "id");
    if (!j.is_string()) {
      Error("expected the id as a string");
      return false;
    }
    std::string given = j.get<std::string>();
    if (given.empty()) {
      Error("the id is empty; give a name or leave \"id\" out");
      return false;
    }
    if (given.find('/') != std::string::npos) {
      Error("the id \"" + given +
            "\" holds \"/\", which reaches inside a template instance (\"inst/local\"); choose an id without "
            "it");
      return false;
    }
    // Written only on success. After an error the caller's id stays empty and the object or
    // component is built without one.
    id = std::move(given);
    return true;
  }

  void RegisterId(const std::string& id, GameObject* go, Component* component) {
    // The first holder of an id keeps it. Objects and components share the map, so a component
    // cannot reuse an object's id in the same scope.
    if (!scope_->ids.emplace(id, Entry{go, component}).second)
      Error("the id \"" + id + "\" is used twice here; ids must be unique");
  }

  // Applies the keys that plain objects and instances share. An absent key changes nothing, so an
  // instance, which gets here after its template's root was built, overrides only what it writes.
  void ApplyCommon(const json& j, GameObject& go, bool hasParent) {
    if (j.contains("tag")) {
      Segment seg(*this, "tag");
      if (!j["tag"].is_string()) {
        Error("expected the tag as a string");
      } else if (!content_.HasTag(j["tag"].get<std::string>())) {
        std::string hint = ClosestName(j["tag"].get<std::string>(), content_.Build().tags);
        Error("unknown tag \"" + j["tag"].get<std::string>() + "\"" +
              (hint.empty() ? " (add it to \"tags\" in build.json)" : " (did you mean \"" + hint + "\"?)"));
      } else {
        go.tag = j["tag"];
      }
    }
    if (j.contains("layer")) {
      Segment seg(*this, "layer");
      const json& l = j["layer"];
      // The range is tested on the wide value before narrowing. Cast to int first, 4294967297
      // could turn into layer 1 and pass.
      if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < 32) {
        go.layer = static_cast<int>(l.get<long long>());
      } else if (l.is_string() && content_.LayerIndex(l.get<std::string>()) >= 0) {
        go.layer = content_.LayerIndex(l.get<std::string>());
      } else {
        std::vector<std::string> names;
        for (auto& n : content_.Build().layers)
          if (!n.empty()) names.push_back(n);
        std::string hint = l.is_string() ? ClosestName(l.get<std::string>(), names) : "";
        Error("unknown layer " + l.dump() +
              (hint.empty() ? " (name a layer of build.json or give 0..31)" : " (did you mean \"" + hint + "\"?)"));
      }
    }
    if (j.contains("active")) {
      Segment seg(*this, "active");
      bool active = true;
      FieldCodec<bool>::Read(j["active"], active, *this);
      go.SetActive(active);
    }
    if (j.contains("persistent")) {
      Segment seg(*this, "persistent");
      bool persistent = false;
      FieldCodec<bool>::Read(j["persistent"], persistent, *this);
      // An object with a parent lives and dies with it, so it cannot be kept on its own.
      if (persistent && hasParent)
        Error("only root objects can be persistent");
      else if (persistent)
        world_.MarkPersistent(go);
    }
    if (j.contains("position")) {
      Segment seg(*this, "position");
      Vector3 p{};
      FieldCodec<Vector3>::Read(j["position"], p, *this);
      go.transform.SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
      Segment seg(*this, "rotation");
      Quaternion q{1, 0, 0, 0};
      FieldCodec<Quaternion>::Read(j["rotation"], q, *this);
      go.transform.SetLocalRotation(q);
    }
    if (j.contains("scale")) {
      Segment seg(*this, "scale");
      Vector3 s{1, 1, 1};
      FieldCodec<Vector3>::Read(j["scale"], s, *this);
      go.transform.SetLocalScale(s);
    }
  }

  // Adds the listed components in order. An entry with a bad type is reported and skipped, and the
  // rest are still added.
  void BuildComponents(const json& list, GameObject& go) {
    Segment seg(*this, "components");
    if (!list.is_array()) return Error("expected an array of components");
    for (std::size_t i = 0; i < list.size(); ++i) {
      Segment item(*this, i);
      const json& c = list[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Error("a component needs \"type\": the name of a registered component type");
        continue;
      }
      std::string type = c["type"];
      const TypeInfo* info = TypeRegistry::Global().Find(type);
      // A type registered without an add function cannot be created from content, so it is
      // reported like an unknown one.
      if (!info || !info->add) {
        Segment t(*this, "type");
        std::string hint = TypeRegistry::Global().Suggest(type);
        Error("unknown component type \"" + type + "\"" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
        continue;
      }
      Component* component = info->add(go);
      // Saved at the level of the component's entry, for example "/objects/2/components/0", so
      // that later validator errors can point there.
      origins_[component] = {file_, path_};
      for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        Segment field(*this, key);
        if (key == "id") {
          std::string id;
          // The key's own segment is already on the path, so ReadId is told not to add another;
          // otherwise errors would end in "/id/id".
          if (ReadId(it.value(), id, false)) RegisterId(id, &go, component);
          continue;
        }
        if (key == "enabled") {
          bool enabled = true;
          FieldCodec<bool>::Read(it.value(), enabled, *this);
          component->SetEnabled(enabled);
          continue;
        }
        // A field named like one of the keys above ("type") can only be written in this block.
        if (key == "fields" && !info->FindField(key)) {
          // Reached only when the type has no field called "fields". A type that does have one
          // gets the key read as an ordinary value below.
          ReadFieldBlock(*info, *component, it.value());
          continue;
        }
        ReadField(*info, *component, key, it.value());
      }
    }
  }

  void ReadFieldBlock(const TypeInfo& info, Component& component, const json& block) {
    if (!block.is_object())
      return Error("expected an object of field names and values, got " + JsonKind(block));
    for (auto it = block.begin(); it != block.end(); ++it) {
      Segment field(*this, it.key());
      ReadField(info, component, it.key(), it.value());
    }
  }

  // The one way a value gets into a field, shared by component entries, "fields" blocks and "set".
  // An unknown name is reported with the closest match.
  void ReadField(const TypeInfo& info, Component& component, const std::string& key, const json& value) {
    const FieldInfo* field = info.FindField(key);
    if (!field) {
      std::vector<std::string> names;
      for (auto& f : info.fields) names.push_back(f.name);
      std::string hint = ClosestName(key, names);
      Error("unknown field \"" + key + "\" on " + info.name + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
      return;
    }
    // The reader gets this builder as its context, so its errors carry the current path and its
    // references are deferred in the current scope.
    field->read(component, value, *this);
  }

  void BuildChildren(const json& list, GameObject& go) {
    Segment seg(*this, "children");
    if (!list.is_array()) return Error("expected an array of objects");
    for (std::size_t i = 0; i < list.size(); ++i) {
      Segment item(*this, i);
      // The result is not needed: a child that fails has recorded its error, and its siblings are
      // still built.
      BuildObject(list[i], &go.transform);
    }
  }

  // Builds the template's root as if it stood here, then applies the instance's own keys over it.
  // That order is what lets the instance override the template.
  GameObject* BuildInstance(const json& j, Transform* parent) {
    std::shared_ptr<const TemplateAsset> asset;
    std::string name;
    {
      Segment seg(*this, "template");
      if (!j["template"].is_string()) {
        Error("expected the template's name as a string");
        return nullptr;
      }
      name = j["template"];
      // The stack holds the templates now being built. If A contains B and B names A again, the
      // stack is A, B and the second A is refused, which stops endless recursion. Two instances of
      // A side by side are fine, because each is popped when done.
      if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
        Error("template \"" + name + "\" contains itself");
        return nullptr;
      }
      asset = LoadTemplate(name);
      if (!asset) return nullptr;
    }

    // The template's own content is read in its own file and id scope.
    Scope* outer = scope_;
    // The scope belongs to scopes_ and not to this call, because deferred references still point
    // to it when Bind runs.
    scopes_.push_back(std::make_unique<Scope>());
    Scope* inner = scopes_.back().get();
    std::string savedFile = file_, savedPath = path_;
    std::size_t rootCount = roots.size();
    file_ = asset->file;
    // Paths inside the template start again from the root of its own file.
    path_.clear();
    scope_ = inner;
    templateStack_.push_back(name);
    GameObject* go = BuildObject(asset->root, parent);
    templateStack_.pop_back();
    // Restored before the null check, so that from here on errors point at the instance and ids
    // and references belong to the surrounding scope.
    scope_ = outer;
    file_ = savedFile;
    path_ = savedPath;
    if (!go) return nullptr;
    // A parentless instance must stand in roots exactly once, or it would be committed or
    // discarded twice or not at all.
    if (!parent && roots.size() == rootCount) roots.push_back(go);

    for (auto it = j.begin(); it != j.end(); ++it) {
      if (kObjectKeys.count(it.key())) continue;
      Segment bad(*this, it.key());
      Error("unknown key \"" + it.key() + "\" on a template instance");
    }
    std::string id;
    if (j.contains("id")) ReadId(j["id"], id);
    if (j.contains("name")) {
      Segment n(*this, "name");
      if (j["name"].is_string())
        go->name = j["name"];
      else
        Error("expected the name as a string");
    }
    if (!id.empty()) {
      Segment idSeg(*this, "id");
      go->id = id;
      RegisterId(id, go, nullptr);
      // Makes the template's ids reachable from outside under the instance's id. With instance
      // "door1", the local id "lock" becomes "door1/lock", and an id "lock/dial" from a nested
      // instance becomes "door1/lock/dial". An instance without an id keeps them private.
      for (auto& [local, entry] : inner->ids) RegisterId(id + "/" + local, entry.object, entry.component);
    }
    ApplyCommon(j, *go, parent != nullptr);
    if (j.contains("components")) BuildComponents(j["components"], *go);
    if (j.contains("children")) BuildChildren(j["children"], *go);
    // Comes last, so values in "set" win over those the template wrote.
    if (j.contains("set")) ApplySet(j["set"], *go, *inner);
    return go;
  }

  // Overrides single fields inside the instance. Targets are looked up among the template's ids,
  // but a reference given as a value is deferred in the surrounding scope, so it can name objects
  // next to the instance.
  void ApplySet(const json& set, GameObject& root, Scope& inner) {
    Segment seg(*this, "set");
    if (!set.is_object()) return Error("expected an object of \"[localId/]Type.field\": value");
    for (auto it = set.begin(); it != set.end(); ++it) {
      Segment key(*this, it.key());
      std::string k = it.key();
      // Splits at the last slash, since a local id may hold slashes itself:
      // "lock/dial/Light.range" gives the id "lock/dial", the type "Light" and the field "range".
      // Without a slash the template's root is meant.
      auto slash = k.rfind('/');
      std::string local = slash == std::string::npos ? "" : k.substr(0, slash);
      std::string typeField = slash == std::string::npos ? k : k.substr(slash + 1);
      auto dot = typeField.find('.');
      if (dot == std::string::npos) {
        Error("expected \"[localId/]Type.field\"");
        continue;
      }
      std::string type = typeField.substr(0, dot), field = typeField.substr(dot + 1);
      GameObject* target = &root;
      if (!local.empty()) {
        auto found = inner.ids.find(local);
        if (found == inner.ids.end()) {
          Error("the template has no id \"" + local + "\"");
          continue;
        }
        // An id that names a component leads to the object carrying it; the type in the key then
        // picks the component.
        target = found->second.object;
      }
      Component* component = nullptr;
      // The first component of that type wins, so a second one of the same type on the object is
      // not reached through "set".
      for (Component* c : target->Components())
        if (c->Type() && c->Type()->name == type) {
          component = c;
          break;
        }
      if (!component) {
        Error("\"" + target->Path() + "\" has no " + type + " component");
        continue;
      }
      ReadField(*component->Type(), *component, field, it.value());
    }
  }

  World& world_;
  Content& content_;
  std::string file_;
  // Held by pointer so that a Scope keeps its address while the vector grows; scope_ and the
  // pending references point into it.
  std::vector<std::unique_ptr<Scope>> scopes_;
  Scope* scope_;
  std::vector<Pending> pending_;
  // File and JSON path of each component's entry, for errors raised after reading.
  std::map<const Component*, std::pair<std::string, std::string>> origins_;
  std::vector<std::string> templateStack_;
  int depth_ = 0;  // of the object being built, counted through template instances
  // Names of the templates loaded by this builder, the starting list for
  // ValidateReferencedTemplates.
  std::set<std::string> referenced_;
};

// Builds a scene all or nothing. An empty result means success; with commit false the staged
// objects are discarded even then, which makes it a dry run.
std::vector<ContentError> BuildScene(World& world, Content& content, const SceneDocument& scene, bool commit,
                                     BuiltScene* built, const std::function<void()>& beforeCommit) {
  Builder b(world, content);
  b.SetFile(scene.file);
  const json& doc = scene.doc;
  if (!doc.is_object()) {
    b.Error("expected a scene object with \"objects\"");
    // Nothing has been staged yet, so there is nothing to discard.
    return b.errors;
  }
  b.CheckSections(doc);
  if (doc.contains("name") && !doc["name"].is_string()) {
    LoadContext::Segment seg(b, "name");
    b.Error("expected the scene name as a string");
  }
  if (doc.contains("objects")) {
    LoadContext::Segment seg(b, "objects");
    const json& objects = doc["objects"];
    if (!objects.is_array()) {
      b.Error("expected an array of objects");
    } else {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        LoadContext::Segment item(b, i);
        b.BuildObject(objects[i], nullptr);
      }
    }
  }
  b.Bind();
  b.RunValidators();
  std::set<std::string> done;
  b.ValidateReferencedTemplates(done);
  if (!b.errors.empty() || !commit) {
    world.DiscardStaged(b.roots);
    return b.errors;
  }
  // Called only once the scene has passed every check, so whatever the caller does here never
  // happens for a scene that fails to load.
  if (beforeCommit) beforeCommit();
  world.Commit(b.roots);
  if (built) {
    built->roots = b.roots;
    // Copies the remaining top-level keys as raw JSON, so the caller can apply them without
    // keeping the document.
    built->sections = json::object();
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "name" && it.key() != "objects") built->sections[it.key()] = it.value();
  }
  return {};
}

}  // namespace

std::vector<ContentError> LoadScene(World& world, Content& content, const SceneDocument& scene, BuiltScene* built,
                                    const std::function<void()>& beforeCommit) {
  return BuildScene(world, content, scene, true, built, beforeCommit);
}

namespace {
// Shared by instantiation and validation. Returns the committed root, or null with errors filled
// in; a dry run also returns null, so there only the errors tell success from failure.
GameObject* BuildTemplate(World& world, Content& content, const TemplateAsset& asset, Transform* parent,
                          const Vector3* position, const Quaternion* rotation, bool commit,
                          std::vector<ContentError>& errors) {
  Builder b(world, content);
  b.SetFile(asset.file);
  GameObject* go = b.BuildObject(asset.root, parent);
  b.Bind();
  b.RunValidators();
  // Only a dry run builds the referenced templates on their own as well. An instantiation has just
  // built the ones it uses in place.
  if (!commit) {
    // The template's own name counts as done, since it was built above.
    std::set<std::string> done{asset.name};
    b.ValidateReferencedTemplates(done);
  }
  if (!go || !b.errors.empty() || !commit) {
    errors = b.errors;
    // An object built under a parent is not in roots, so it is handed over by itself.
    world.DiscardStaged(b.roots.empty() && go ? std::vector<GameObject*>{go} : b.roots);
    return nullptr;
  }
  // Set after parenting and through SetPosition, not the SetLocalPosition used for content, so the
  // caller's pose replaces the one in the template.
  if (position) go->transform.SetPosition(*position);
  if (rotation) go->transform.SetRotation(*rotation);
  world.Commit({go});
  return go;
}
}  // namespace

GameObject* InstantiateTemplate(World& world, Content& content, const TemplateAsset& asset, Transform* parent,
                                const Vector3* position, const Quaternion* rotation,
                                std::vector<ContentError>& errors) {
  return BuildTemplate(world, content, asset, parent, position, rotation, true, errors);
}

// Checks each file separately and returns the problems of all of them together. A file that cannot
// be read adds its error and the next one is still checked.
std::vector<ContentError> ValidateFiles(Content& content, const std::vector<std::string>& files) {
  std::vector<ContentError> all;
  for (const std::string& file : files) {
    SceneDocument scene;
    ContentError error;
    if (!ReadSceneDocument(file, scene, error)) {
      all.push_back(error);
      continue;
    }
    // A fresh clock, scheduler and world for each file, so nothing staged for one can affect the
    // next.
    Clock clock;
    Scheduler scheduler(clock);
    World scratch(scheduler);
    // "objects" always marks a scene. Otherwise "components" or "children" marks a template, and
    // so does a parent folder called "templates", which covers a template holding only a name.
    bool isTemplate = scene.doc.is_object() && !scene.doc.contains("objects") &&
                      (scene.doc.contains("components") || scene.doc.contains("children") ||
                       std::filesystem::path(file).parent_path().filename() == "templates");
    std::vector<ContentError> errors;
    if (isTemplate) {
      TemplateAsset asset{scene.name, scene.file, scene.doc};
      BuildTemplate(scratch, content, asset, nullptr, nullptr, nullptr, false, errors);
    } else {
      // With commit false, neither the result pointer nor the callback is used, so both are left
      // empty.
      errors = BuildScene(scratch, content, scene, false, nullptr, {});
    }
    all.insert(all.end(), errors.begin(), errors.end());
  }
  return all;
}

}  // namespace engine
