#include "engine/base/Math.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

Color Color::Lerp(const Color& from, const Color& to, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Quaternion Euler(const Vector3& degrees) {
  Quaternion qx = glm::angleAxis(degrees.x * kDegToRad, Vector3{1, 0, 0});
  Quaternion qy = glm::angleAxis(degrees.y * kDegToRad, Vector3{0, 1, 0});
  Quaternion qz = glm::angleAxis(degrees.z * kDegToRad, Vector3{0, 0, 1});
  return glm::normalize(qy * qx * qz);
}

float WrapAngle360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod of a tiny negative number can round up to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  return r == 0.0f ? 0.0f : r;  // no negative zero
}

Vector3 ToEuler(const Quaternion& rotation) {
  // The rotation is Ry * Rx * Rz; read the angles back from its matrix.
  glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // glm is column-major: m[col][row].
  auto at = [&](int row, int col) { return m[col][row]; };
  float sx = -at(1, 2);
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Looking straight up or down: roll and yaw are the same axis, keep it all in yaw.
    z = 0;
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {WrapAngle360(x * kRadToDeg), WrapAngle360(y * kRadToDeg), WrapAngle360(z * kRadToDeg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quaternion{1, 0, 0, 0};
  Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3{0, 0, 1} == f ? Vector3{0, 1, 0} : Vector3{0, 0, 1}, f);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(basis));
}

}  // namespace engine
