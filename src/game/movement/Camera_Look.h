// Camera_Look: the first-person view. Turns from mouse or touchpad input scaled by the player's
// sensitivity, smooths the rotation, limits the pitch, sits at the view target and runs the
// decaying shake other components start through `fCamShakeImpulse`.
//
// - While `viewTarget` is unset the camera neither turns nor shakes.
// - Others reach it through `Instance`: a shake is started by writing its strength into
//   `fCamShakeImpulse`; the HUD switches it off while play stands still.
#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Camera_Look final : public engine::Component {
 public:
  static inline engine::Ref<Camera_Look> Instance;

  engine::Ref<engine::GameObject> viewTarget;
  float distanceSpeed = 150;
  float collisionOffset = 0.3f;
  float height = 1.5f;
  float horizontalRotationSpeed = 250;
  float verticalRotationSpeed = 150;
  float rotationDampening = 0.75f;
  float minVerticalAngle = -60;
  float maxVerticalAngle = 60;
  bool useRMBToAim = false;
  float h = 0;
  float v = 0;
  engine::Vector3 newPosition{0, 0, 0};
  engine::Quaternion newRotation{1, 0, 0, 0};
  engine::Quaternion smoothRotation{1, 0, 0, 0};
  engine::Ref<engine::Transform> cameraTransform;
  float fCamShakeImpulse = 0;
  engine::Ref<engine::Camera> camera;

  static void Register(engine::TypeBuilder<Camera_Look>& t);

  static float ClampAngle(float angle, float min, float max);
  static float TimeSignature(float speed);

  void Initialize();
  void shakeCamera();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  bool hasSmoothRotation_ = false;
};

// Makes the hands trail the view: placed at a point that moves with the camera each frame and
// turned towards an aim point with a lag.
class FPS_HandRotator final : public engine::Component {
 public:
  static inline engine::Ref<FPS_HandRotator> Instance;

  engine::Ref<engine::GameObject> target;
  float speed = 2.5f;
  engine::Ref<engine::GameObject> positionTarget;

  static void Register(engine::TypeBuilder<FPS_HandRotator>& t);

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace Varkhold
