/*
 * Turns look input into a view placed at viewTarget, and steers a second object that follows its
 * own targets. Camera_Look gathers yaw in h and pitch in v, builds newRotation from them, eases
 * smoothRotation towards it and adds any shake last. FPS_HandRotator turns gradually towards
 * target but takes its position from positionTarget at once.
 */
#include "game/movement/Camera_Look.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "game/core/PrefKeys.h"
#include "game/level/GameManager.h"
#include "game/movement/Touchpad.h"

namespace Varkhold {

void Camera_Look::Register(engine::TypeBuilder<Camera_Look>& t) {
  using C = Camera_Look;
  t.Field("viewTarget", &C::viewTarget)
      .Field("distanceSpeed", &C::distanceSpeed)
      .Field("collisionOffset", &C::collisionOffset)
      .Field("height", &C::height)
      .Field("horizontalRotationSpeed", &C::horizontalRotationSpeed)
      .Field("verticalRotationSpeed", &C::verticalRotationSpeed)
      .Field("rotationDampening", &C::rotationDampening)
      .Field("minVerticalAngle", &C::minVerticalAngle)
      .Field("maxVerticalAngle", &C::maxVerticalAngle)
      .Field("useRMBToAim", &C::useRMBToAim)
      .Field("h", &C::h)
      .Field("v", &C::v)
      .Field("fCamShakeImpulse", &C::fCamShakeImpulse)
      .Field("newPosition", &C::newPosition)
      .Field("newRotation", &C::newRotation)
      .Field("smoothRotation", &C::smoothRotation)
      .Field("cameraTransform", &C::cameraTransform)
      .Field("camera", &C::camera);
}

// Takes off at most one full turn before clamping: 370 becomes 10 and -365 becomes -5. For yaw
// this keeps the direction while the number stays bounded.
float Camera_Look::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

// An S-shaped curve from speed to a blend share between 0 and 1: speed 0 gives 1/81, about 0.012,
// and speed 100 gives about 0.085.
float Camera_Look::TimeSignature(float speed) {
  return 1.0f / (1.0f + 80.0f * std::exp(-0.02f * speed));
}

void Camera_Look::Awake() {
  Instance = this;
}

void Camera_Look::Start() {
  Initialize();
}

void Camera_Look::Initialize() {
  const engine::Vector3 angles = transform.EulerAngles();
  h = angles.y;
  // Angles read back in 0..360: a camera tilted up by 16.7 reads 343.3, which the pitch limits
  // would clamp to the lowest look down. The pitch is a signed angle.
  v = angles.x > 180 ? angles.x - 360 : angles.x;
  cameraTransform = &transform;
  camera = GetComponent<engine::Camera>();
}

void Camera_Look::LateUpdate() {
  if (!viewTarget) return;
  // Read anew each frame, so a changed sensitivity setting takes effect at once.
  const float s = engine::Prefs::GetFloat(PrefKeys::MouseSensivity, PrefKeys::MouseSensivityDefault);
  const float dt = engine::Time::DeltaTime();
  float pitchStep = 0;
  if (!KeyboardAndMouse()) {
    if (Touchpad::Instance) {
      // Touchpad values are treated as rates and multiplied by dt; the mouse axes below are taken
      // as amounts per frame and are not.
      h += Touchpad::Instance->HorizontalValue * horizontalRotationSpeed * dt * s;
      pitchStep = Touchpad::Instance->VerticalValue * verticalRotationSpeed * dt;
    }
  } else {
    h += engine::Input::GetAxis("Mouse X") * horizontalRotationSpeed * s;
    pitchStep = engine::Input::GetAxis("Mouse Y") * verticalRotationSpeed;
  }
  h = ClampAngle(h, -360, 360);
  // The pitch step gets its sensitivity factor here, while yaw got it above. It is subtracted
  // because looking up is a negative pitch.
  v = ClampAngle(v - pitchStep * s, minVerticalAngle, maxVerticalAngle);

  newRotation = engine::Euler(v, h, 0);
  // The first frame starts from the first target instead of an empty rotation.
  if (!hasSmoothRotation_) {
    smoothRotation = newRotation;
    hasSmoothRotation_ = true;
  }
  // A rotationDampening of 1 covers about 8.5% of the remaining turn in this frame; larger values
  // cover less.
  smoothRotation = glm::slerp(smoothRotation, newRotation, TimeSignature(100 / rotationDampening));
  const engine::Vector3 smoothAngles = engine::ToEuler(smoothRotation);
  // Blending two rotations can bring in some roll, so the result is rebuilt from pitch and yaw
  // alone to keep the horizon level.
  smoothRotation = engine::Euler(smoothAngles.x, smoothAngles.y, 0);

  newPosition = viewTarget->transform.Position();
  transform.SetPositionAndRotation(newPosition, smoothRotation);

  if (fCamShakeImpulse > 0) shakeCamera();
}

// The look's own object is the view: it is placed anew every frame, so the offset never builds
// up. A camera under it (one with a death fall of its own) shakes with it.
void Camera_Look::shakeCamera() {
  const float k = fCamShakeImpulse;
  const engine::Vector3 offset{engine::Random::Range(-k, k), engine::Random::Range(-k, k),
                               engine::Random::Range(-k, k)};
  transform.SetPosition(transform.Position() + offset * 0.25f);
  // Fades by four times the frame time: at 0.02 s an impulse of 1 drops to 0.92. Below 0.01, or
  // negative after a very long frame, it becomes 0 and the shaking ends.
  fCamShakeImpulse = k - engine::Time::DeltaTime() * k * 4;
  if (fCamShakeImpulse < 0.01f) fCamShakeImpulse = 0;
}

void FPS_HandRotator::Register(engine::TypeBuilder<FPS_HandRotator>& t) {
  using F = FPS_HandRotator;
  t.Field("target", &F::target).Field("speed", &F::speed).Field("positionTarget", &F::positionTarget);
}

void FPS_HandRotator::Awake() {
  Instance = this;
}

void FPS_HandRotator::LateUpdate() {
  if (target) {
    const engine::Vector3 towards = target->transform.Position() - transform.Position();
    // When the two positions coincide there is no direction to look in, so the rotation is kept.
    if (glm::length(towards) > 1e-6f) {
      const engine::Quaternion aim = engine::LookRotation(towards);
      // The share is capped at 1 so that a long frame lands on the aim instead of turning past it:
      // speed 10 over 0.2 s would give 2.
      transform.SetRotation(
          glm::slerp(transform.Rotation(), aim, std::clamp(speed * engine::Time::DeltaTime(), 0.f, 1.f)));
    }
  }
  if (positionTarget) transform.SetPosition(positionTarget->transform.Position());
}

}  // namespace Varkhold
