// The player's view as the autopilot reads and turns it: where the camera is, which way it
// looks, and the turn (within what one frame allows) that brings it onto a point.
//
// - Yaw is degrees to the right of +Z, pitch degrees down, as the camera look counts them.
// - The camera look eases towards what it is told, so the view lags the turn by a few frames;
//   LookingAt() reads the view as it is, not as it is going to be.
#pragma once

#include "engine/base/Math.h"
#include "game/autopilot/Controls.h"

namespace Varkhold {

struct LookAngles {
  float yaw = 0;
  float pitch = 0;
};

// The angles that look from `from` at `to`.
LookAngles AnglesTowards(const engine::Vector3& from, const engine::Vector3& to);
// The camera's position and its view's angles now; the camera look's aim (where it eases to).
engine::Vector3 EyePosition();
LookAngles ViewAngles();
LookAngles AimAngles();
// The difference a - b in degrees, in (-180, 180].
float AngleBetween(float a, float b);
// Turns the view's aim towards `target` by as much as one frame allows; returns the degrees the
// view itself still is off (the larger of yaw and pitch).
float TurnTowards(Controls& controls, LookAngles target);
// Degrees between where the view looks now and the direction to `point`.
float ViewError(const engine::Vector3& point);

}  // namespace Varkhold
