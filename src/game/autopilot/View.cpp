/*
 * Converts between directions in the world and the yaw and pitch of the view, and feeds the
 * controls the turn still needed. The aim decides how much to turn, while the camera's real
 * direction decides how far off the view is reported.
 */
#include "game/autopilot/View.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "game/movement/Camera_Look.h"

namespace Varkhold {

// A point one metre right and one metre below gives yaw 90 and pitch 45; the minus on y makes down
// positive.
LookAngles AnglesTowards(const engine::Vector3& from, const engine::Vector3& to) {
  const engine::Vector3 d = to - from;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {glm::degrees(std::atan2(d.x, d.z)), glm::degrees(std::atan2(-d.y, flat))};
}

engine::Vector3 EyePosition() {
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->transform.Position() : engine::Vector3{0, 0, 0};
}

LookAngles ViewAngles() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return {};
  const engine::Vector3 forward = camera->transform.Forward();
  return AnglesTowards({0, 0, 0}, forward);
}

LookAngles AimAngles() {
  Camera_Look* look = Camera_Look::Instance.Get();
  return look ? LookAngles{look->h, look->v} : ViewAngles();
}

// The remainder takes the short way round: 170 and -170 differ by 340, which comes out as -20.
float AngleBetween(float a, float b) {
  return std::remainder(a - b, 360.0f);
}

float TurnTowards(Controls& controls, LookAngles target) {
  Camera_Look* look = Camera_Look::Instance.Get();
  // Without this limit a target steeper than the look allows would never be reached, and the
  // returned error would never shrink to zero.
  if (look) target.pitch = std::clamp(target.pitch, look->minVerticalAngle, look->maxVerticalAngle);
  const LookAngles aim = AimAngles();
  const float most = controls.MaxTurnPerFrame();
  const float yaw = std::clamp(AngleBetween(target.yaw, aim.yaw), -most, most);
  const float pitch = std::clamp(target.pitch - aim.pitch, -most, most);
  // Below a hundredth of a degree the view is where it should be.
  controls.Turn(std::abs(yaw) < 0.01f ? 0 : yaw, std::abs(pitch) < 0.01f ? 0 : pitch);
  const LookAngles now = ViewAngles();
  return std::max(std::abs(AngleBetween(target.yaw, now.yaw)), std::abs(target.pitch - now.pitch));
}

float ViewError(const engine::Vector3& point) {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return 180;
  const engine::Vector3 to = point - camera->transform.Position();
  const float length = glm::length(to);
  if (length < 1e-4f) return 0;
  // Rounding can push the dot product just past 1, where acos gives no number.
  const float c = std::clamp(glm::dot(to / length, camera->transform.Forward()), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

}  // namespace Varkhold
