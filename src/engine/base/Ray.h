// A ray: an origin and a unit direction (what Camera::ScreenPointToRay gives and ray casts take).
#pragma once

#include "engine/base/Math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
