// Math types shared by the engine and the game.
//
// World conventions: Y up, +Z forward, +X right. Angles are in degrees. Euler angles apply
// Z first, then X, then Y; reading them back gives each angle in [0, 360). Positive pitch (X)
// looks down, positive yaw (Y) turns right.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static Color Lerp(const Color& from, const Color& to, float t);
};

inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kRight{1, 0, 0};
inline constexpr Vector3 kUp{0, 1, 0};

// Rotation from Euler angles in degrees (Z, then X, then Y).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3{x, y, z}); }
// Euler angles in degrees, each in [0, 360).
Vector3 ToEuler(const Quaternion& rotation);
// Wraps an angle in degrees into [0, 360).
float WrapAngle360(float degrees);
// A rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

}  // namespace engine
