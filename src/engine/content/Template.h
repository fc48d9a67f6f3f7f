// Templates: reusable object trees in assets/templates/NAME.json, instantiated at run time.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"

namespace engine {

class GameObject;
class Transform;

struct TemplateAsset {
  std::string name;
  std::string file;
  nlohmann::json root;
};

// A field value naming a template: {"template": "Name"}.
class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const TemplateAsset> asset) : asset_(std::move(asset)) {}
  explicit operator bool() const { return asset_ != nullptr; }
  const std::string& Name() const;
  const std::shared_ptr<const TemplateAsset>& Asset() const { return asset_; }

 private:
  std::shared_ptr<const TemplateAsset> asset_;
};

// Makes a live copy of the template in the running world, at a world placement, optionally under
// a parent. Its Awake and OnEnable run at once. Returns nullptr (and logs why) on bad content.
GameObject* Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& source);

}  // namespace engine
