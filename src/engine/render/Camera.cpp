/*
 * Converts between world space and screen pixels, and keeps one shared list of enabled cameras
 * that OnEnable and OnDisable maintain and Main searches in order. Both screen-to-world methods
 * rebuild the view directions from the field of view and aspect, with the same angle clamp as
 * ProjectionMatrix, so they agree with what is projected.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/render/Overlay2D.h"

namespace engine {

namespace {
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::Register(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
}

Camera::~Camera() {
  std::erase(Enabled(), this);
}
void Camera::OnEnable() {
  // A repeated call does not list the camera twice. Disabling and enabling again moves it to the
  // end, which can change what Main returns.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}
void Camera::OnDisable() {
  std::erase(Enabled(), this);
}

const std::vector<Camera*>& Camera::AllCameras() {
  return Enabled();
}

Camera* Camera::Main() {
  for (Camera* c : Enabled())
    if (c->gameObject.CompareTag("MainCamera") && !c->IsDestroying() && c->IsActiveAndEnabled()) return c;
  return nullptr;
}

float Camera::Aspect() const {
  return static_cast<float>(Screen::Width()) / static_cast<float>(std::max(1, Screen::Height()));
}

Matrix4 Camera::ViewMatrix() const {
  // The camera's placement without scale: a scaled parent must not squash the view.
  Matrix4 world = glm::translate(Matrix4(1), transform.Position()) * glm::mat4_cast(transform.Rotation());
  return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
  float nearPlane = std::max(nearClipPlane, 1e-4f);
  // Keeps the planes apart, since equal ones would divide by zero: near 0.3 with far 0.1 gives a
  // far plane of 0.3003.
  float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), Aspect(), nearPlane,
                               farPlane);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(std::max(1, Screen::Height()));
  float ndcX = 2 * screenPoint.x / w - 1;
  float ndcY = 2 * screenPoint.y / h - 1;
  float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  // z is 1, so scaling this vector by a depth lands on the plane at that depth. At 1920x1080 and
  // 60 degrees, x 1920 gives ndcX 1 and a local x of 0.577 * 1.778 = 1.026.
  Vector3 local{ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1};
  Ray ray;
  ray.direction = glm::normalize(transform.Rotation() * local);
  ray.origin = transform.Position() + transform.Rotation() * (local * std::max(nearClipPlane, 0.0f));
  return ray;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector4 view = ViewMatrix() * Vector4(world, 1);
  Vector4 clip = ProjectionMatrix() * view;
  // Avoids dividing by zero for a point level with the camera. Behind it w is negative, which
  // mirrors x and y, so callers must check the sign of the returned z first.
  float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  return {(clip.x / w * 0.5f + 0.5f) * Screen::Width(), (clip.y / w * 0.5f + 0.5f) * Screen::Height(),
          view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(std::max(1, Screen::Height()));
  float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  Vector3 local{(2 * screen.x / w - 1) * tanHalf * Aspect(), (2 * screen.y / h - 1) * tanHalf, 1};
  return transform.Position() + transform.Rotation() * (local * screen.z);
}

}  // namespace engine
