// The common base of scene objects and components, and the anchor that Ref<T> holds.
//
// An object's anchor outlives the object: when the object is destroyed the anchor is cleared, so
// every Ref to it reads as empty instead of dangling.
#pragma once

#include <memory>

namespace engine {

class Object;

struct Anchor {
  Object* object = nullptr;
};

class Object {
 public:
  Object() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { anchor_->object = nullptr; }

  const std::shared_ptr<Anchor>& GetAnchor() const { return anchor_; }
  // True once Destroy was asked for; the object still exists until the end of the frame.
  bool IsDestroying() const { return destroying_; }

 private:
  friend class World;
  std::shared_ptr<Anchor> anchor_;
  bool destroying_ = false;
};

}  // namespace engine
