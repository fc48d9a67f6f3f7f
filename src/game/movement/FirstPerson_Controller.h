// FirstPerson_Controller: moves the player's body with the character controller — walking,
// sprinting on stamina, crouching, jumping, gravity, a ground probe, a small bob of the capsule
// while walking — and turns the body to the camera's heading after all updates.
//
// - The level's rules (GameManager) say whether jump, crouch and sprint exist and which input
//   scheme runs: keys and axes with keyboard and mouse, the on-screen joystick in touch play.
// - The player's state switches the component off whenever the player must not move; while off
//   nothing runs and stamina, crouch and the capsule height keep their values.
//
// BasicRigid_BodyPush sits beside it and shoves loose bodies the capsule walks into.
#pragma once

#include "engine/anim/Animation.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class FirstPerson_Controller final : public engine::Component {
 public:
  float MoveSpeed = 4;
  float SprintSpeed = 6;
  float RotationSpeed = 1;
  float SpeedChangeRate = 10;
  float JumpHeight = 1.2f;
  float Gravity = -15;
  float JumpTimeout = 0.1f;
  float FallTimeout = 0.15f;
  bool Grounded = true;
  float GroundedOffset = -0.14f;
  float GroundedRadius = 0.5f;
  engine::LayerMask GroundLayers;
  float TopClamp = 90;
  float BottomClamp = -90;
  engine::Ref<engine::GameObject> Camera;
  bool canJump = true;
  engine::Ref<engine::Animation> animation;
  engine::Ref<engine::Animation> FPSHandParent;
  bool isCrouching = false;
  float originalHeight = 2;
  bool increasingHeight = true;
  float heightChangeSpeed = 6;
  float heightDelta = 0.05f;
  bool isSprinting = false;
  float Stamina = 100;

  static void Register(engine::TypeBuilder<FirstPerson_Controller>& t);

  void Jump();
  void Crouch();
  void Sprint();
  engine::Task ResetJump();
  void GroundedCheck();
  void JumpCrouchAndGravity();
  void Move();
  void RotationUpdate();

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  float speed() const { return _speed; }
  float verticalVelocity() const { return _verticalVelocity; }

 private:
  float _speed = 0;
  float _verticalVelocity = 0;
  float _terminalVelocity = 53;
  engine::Ref<engine::CharacterController> _controller;
  engine::Vector2 _input{0, 0};
  engine::Vector2 _input_look{0, 0};
};

class BasicRigid_BodyPush final : public engine::Component {
 public:
  engine::LayerMask pushLayers;
  bool canPush = false;
  float strength = 1.1f;

  static void Register(engine::TypeBuilder<BasicRigid_BodyPush>& t);

  void PushRigidBodies(const engine::ControllerColliderHit& hit);
  void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;
};

}  // namespace Varkhold
