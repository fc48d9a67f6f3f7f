// What a field reader sees while content is built: the JSON path it is at, error reporting,
// deferred reference binding and template lookup.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Component;
struct TemplateAsset;

// A content error: the file, the JSON path in it, and the reason (with a suggested fix where one
// is known).
struct ContentError {
  std::string file;
  std::string path;
  std::string reason;
  std::string Message() const;
};

class LoadContext {
 public:
  virtual ~LoadContext() = default;

  // The JSON path of the value being read ("/objects/3/components/0/speed").
  const std::string& Path() const { return path_; }
  // Reports a problem at the current path.
  virtual void Error(std::string reason) = 0;
  // Binds a reference once every object exists. `bind` gets the object the id names and, when
  // the id names a component, that component; it returns "" on success or the reason it failed.
  using Binder = std::function<std::string(GameObject& object, Component* component)>;
  virtual void DeferRef(const std::string& id, Binder bind) = 0;
  // Finds a template by name, reporting a missing one at the current path.
  virtual std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view name) = 0;

  // Scoped path segments while reading nested values.
  class Segment {
   public:
    Segment(LoadContext& ctx, std::string_view part) : ctx_(ctx), size_(ctx.path_.size()) {
      ctx.path_ += '/';
      ctx.path_ += part;
    }
    Segment(LoadContext& ctx, std::size_t index) : Segment(ctx, std::to_string(index)) {}
    ~Segment() { ctx_.path_.resize(size_); }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

   private:
    LoadContext& ctx_;
    std::size_t size_;
  };

 protected:
  std::string path_;
};

// Collects errors found by type validators after a scene or template is built.
class ValidationReport {
 public:
  virtual ~ValidationReport() = default;
  // Reports a problem with `component` (its object and type are named in the message).
  virtual void Error(const Component& component, std::string reason) = 0;
};

}  // namespace engine
