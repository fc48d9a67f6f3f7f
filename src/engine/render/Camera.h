// Camera: a view into the scene from its object's placement, looking along +Z.
//
// - The main camera (Camera::Main) is the first enabled camera on an active object tagged
//   "MainCamera"; the renderer draws through it (or, without one, the first enabled camera).
// - Screen points are pixels with the origin at the bottom-left, y up, over Screen::Width() x
//   Screen::Height(); they work headless too, so rays and projections need no window.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ray.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Camera final : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  static void Register(TypeBuilder<Camera>& t);
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  static Camera* Main();
  // Every enabled camera on an active object, in the order they were enabled.
  static const std::vector<Camera*>& AllCameras();

  // From the near plane through the screen point (z of the point is ignored).
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  Ray ScreenPointToRay(Vector2 screenPoint) const { return ScreenPointToRay(Vector3(screenPoint, 0)); }
  // Pixels (bottom-left origin) and, in z, the distance in front of the camera (negative: behind).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // A screen point (z = distance in front of the camera) back into the world.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;

  float Aspect() const;
  Matrix4 ViewMatrix() const;
  Matrix4 ProjectionMatrix() const;
};

}  // namespace engine
