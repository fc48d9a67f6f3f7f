/*
 * Turns input into one character controller displacement per frame. Update first settles the
 * vertical velocity, then probes the ground, then Move works out stamina, target speed and
 * direction and applies both velocities together; LateUpdate copies the camera's yaw to the body.
 * Jump, Crouch and Sprint only change state that these steps pick up, so they can be called from
 * outside as well as from the key checks. The second component is independent and reacts to the
 * controller's collision callback.
 */
#include "game/movement/FirstPerson_Controller.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/movement/SimpleJoystick.h"

namespace Varkhold {

namespace {

constexpr float kStandingHeight = 2.0f;
constexpr float kCrouchedHeight = 1.25f;
// A full 100 lasts 4 seconds of sprinting and takes 10 seconds to refill.
constexpr float kSprintDrainPerSecond = 25;
constexpr float kStaminaRefillPerSecond = 10;

}  // namespace

void FirstPerson_Controller::Register(engine::TypeBuilder<FirstPerson_Controller>& t) {
  using F = FirstPerson_Controller;
  t.Field("MoveSpeed", &F::MoveSpeed)
      .Field("SprintSpeed", &F::SprintSpeed)
      .Field("RotationSpeed", &F::RotationSpeed)
      .Field("SpeedChangeRate", &F::SpeedChangeRate)
      .Field("JumpHeight", &F::JumpHeight)
      .Field("Gravity", &F::Gravity)
      .Field("JumpTimeout", &F::JumpTimeout)
      .Field("FallTimeout", &F::FallTimeout)
      .Field("Grounded", &F::Grounded)
      .Field("GroundedOffset", &F::GroundedOffset)
      .Field("GroundedRadius", &F::GroundedRadius)
      .Field("GroundLayers", &F::GroundLayers)
      .Field("TopClamp", &F::TopClamp)
      .Field("BottomClamp", &F::BottomClamp)
      .Field("Camera", &F::Camera)
      .Field("canJump", &F::canJump)
      .Field("animation", &F::animation)
      .Field("FPSHandParent", &F::FPSHandParent)
      .Field("isCrouching", &F::isCrouching)
      .Field("increasingHeight", &F::increasingHeight)
      .Field("heightChangeSpeed", &F::heightChangeSpeed)
      .Field("heightDelta", &F::heightDelta)
      .Field("isSprinting", &F::isSprinting)
      .Field("Stamina", &F::Stamina)
      .Op("Jump", &F::Jump)
      .Op("Crouch", &F::Crouch)
      .Op("Sprint", &F::Sprint)
      .Field("_speed", &F::_speed)
      .Field("_verticalVelocity", &F::_verticalVelocity)
      .Field("_terminalVelocity", &F::_terminalVelocity)
      .Field("_controller", &F::_controller)
      .Field("originalHeight", &F::originalHeight)
      .Field("_input", &F::_input)
      .Field("_input_look", &F::_input_look);
}

void FirstPerson_Controller::Start() {
  _controller = GetComponent<engine::CharacterController>();
  // This height is the centre of the walking bob in Move, so it has to be read before the first
  // step alters it.
  if (_controller) originalHeight = _controller->height;
}

void FirstPerson_Controller::Update() {
  // Gravity works with the ground result of the previous frame. Move comes last because it uses
  // the vertical velocity set here.
  JumpCrouchAndGravity();
  GroundedCheck();
  Move();
}

void FirstPerson_Controller::LateUpdate() {
  RotationUpdate();
}

// On the ground the velocity restarts from -2 each frame before gravity is added, giving -2.3 at a
// 0.02 s step. Only negative values are reset, so a fresh jump survives while the probe still
// touches the ground.
void FirstPerson_Controller::JumpCrouchAndGravity() {
  GameManager* rules = GameManager::Instance.Get();
  if (rules && KeyboardAndMouse()) {
    if (engine::Input::GetKeyUp(engine::KeyCode::Space) && rules->canJump) Jump();
    if ((engine::Input::GetKeyUp(engine::KeyCode::LeftControl) ||
         engine::Input::GetKeyUp(engine::KeyCode::RightControl)) &&
        rules->canCrouch)
      Crouch();
  }
  // Keeps the capsule pressed to the ground.
  if (Grounded && _verticalVelocity < 0) _verticalVelocity = -2;
  if (_verticalVelocity < _terminalVelocity) _verticalVelocity += Gravity * engine::Time::DeltaTime();
}

void FirstPerson_Controller::Jump() {
  if (!canJump || !GameManager::Instance || !GameManager::Instance->canJump) return;
  Grounded = false;
  // Launch speed that peaks at JumpHeight: sqrt(1.2 * -2 * -15) = 6, which gravity uses up in 0.4
  // s. Gravity must be negative for a positive JumpHeight, or the root is NaN. A jump on level
  // ground takes about 0.8 s, so the one-second lock in ResetJump outlasts it at these defaults.
  _verticalVelocity = std::sqrt(JumpHeight * -2 * Gravity);
  if (AudioManager::Instance) AudioManager::Instance->Play_Jump();
  StartSequence(ResetJump());
}

engine::Task FirstPerson_Controller::ResetJump() {
  canJump = false;
  co_await engine::Wait(1.0f);
  canJump = true;
}

void FirstPerson_Controller::Crouch() {
  if (!GameManager::Instance || !GameManager::Instance->canCrouch) return;
  const float height = isCrouching ? kStandingHeight : kCrouchedHeight;
  if (_controller) _controller->height = height;
  // The bob must swing around the new height; with the old centre, Move would gradually grow a
  // crouched capsule back towards standing size.
  originalHeight = height;
  isCrouching = !isCrouching;
}

void FirstPerson_Controller::Sprint() {
  if (GameManager::Instance && GameManager::Instance->canSprint) isSprinting = !isSprinting;
}

void FirstPerson_Controller::GroundedCheck() {
  const engine::Vector3 p = transform.Position();
  // The default offset is negative, so the centre lies 0.14 above the position and the 0.5 sphere
  // reaches 0.36 below it.
  const engine::Vector3 centre{p.x, p.y - GroundedOffset, p.z};
  Grounded = engine::Physics::CheckSphere(centre, GroundedRadius, GroundLayers.value,
                                          engine::QueryTriggerInteraction::Ignore);
}

void FirstPerson_Controller::Move() {
  const float dt = engine::Time::DeltaTime();
  GameManager* rules = GameManager::Instance.Get();
  float targetSpeed = MoveSpeed;

  if (rules && rules->canSprint) {
    if (KeyboardAndMouse()) {
      if (engine::Input::GetKey(engine::KeyCode::LeftShift))
        isSprinting = true;
      else if (engine::Input::GetKeyUp(engine::KeyCode::LeftShift))
        isSprinting = false;
    }
    // At zero stamina the flag can stay set: the player then moves at MoveSpeed, and nothing
    // refills until sprinting is switched off.
    if (isSprinting) {
      if (Stamina > 0) {
        targetSpeed = SprintSpeed;
        Stamina -= kSprintDrainPerSecond * dt;
      }
    } else if (Stamina < 100) {
      Stamina = std::min(100.f, Stamina + kStaminaRefillPerSecond * dt);
    }
    // Once per exhaustion: the frame stamina drops below zero.
    if (Stamina < 0) {
      if (AudioManager::Instance) AudioManager::Instance->Play_Audio_StaminaBreathing();
      Stamina = 0;
    }
    if (GameCanvas::Instance && GameCanvas::Instance->Slider_Stamina)
      GameCanvas::Instance->Slider_Stamina->SetFillAmount(Stamina / 100);
  }
  // Placed after the sprint block so that crouching overrides the sprint speed: 4 / 1.5 is about
  // 2.67.
  if (isCrouching) targetSpeed = MoveSpeed / 1.5f;

  if (!KeyboardAndMouse()) {
    _input = SimpleJoystick::Instance ? engine::Vector2{SimpleJoystick::Instance->HorizontalValue,
                                                        SimpleJoystick::Instance->VerticalValue}
                                      : engine::Vector2{0, 0};
  } else {
    _input = {engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")};
  }
  const bool hasInput = glm::dot(_input, _input) >= 1e-10f;
  if (!hasInput) targetSpeed = 0;

  // Starts from the speed the controller really reached, so a player held up by a wall has to
  // accelerate again. The vertical part is left out, or falling would count as running.
  engine::Vector3 velocity = _controller ? _controller->Velocity() : engine::Vector3{0, 0, 0};
  const float currentSpeed = glm::length(engine::Vector2{velocity.x, velocity.z});
  if (currentSpeed < targetSpeed - 0.1f || currentSpeed > targetSpeed + 0.1f) {
    // Covers a share of the gap each frame: from 0 towards 4 at 0.02 s and rate 10 gives 0.8, then
    // 1.44. The clamp stops a long frame from overshooting. Within 0.1 of the target the speed
    // snaps to it.
    const float approached =
        currentSpeed + (targetSpeed - currentSpeed) * std::clamp(dt * SpeedChangeRate, 0.f, 1.f);
    // Halves round to even under the default rounding mode.
    _speed = std::nearbyint(approached * 1000) / 1000;
  } else {
    _speed = targetSpeed;
  }

  engine::Vector3 direction{0, 0, 0};
  if (hasInput) {
    direction = transform.Right() * _input.x + transform.Forward() * _input.y;
    if (AudioManager::Instance) AudioManager::Instance->Play_Player_Walk();
    if (FPSHandParent && !FPSHandParent->IsPlaying()) FPSHandParent->Play("WalkingHandAnimation");
    if (_controller) {
      // The height changes by 0.05 * 6 = 0.3 per second, so a swing from 1.95 to 2.05 takes a
      // third of a second. It runs only while there is input and otherwise rests where it stopped.
      const float step = heightDelta * dt * heightChangeSpeed;
      if (increasingHeight) {
        _controller->height += step;
        if (_controller->height >= originalHeight + heightDelta) increasingHeight = false;
      } else {
        _controller->height -= step;
        if (_controller->height <= originalHeight - heightDelta) increasingHeight = true;
      }
    }
  }
  const float length = glm::length(direction);
  // Normalizing keeps diagonals from being faster, and also means a half-pushed joystick moves at
  // full target speed. Without input the direction is zero, so the body stops at once whatever
  // _speed still holds.
  direction = length > 1e-5f ? direction / length : engine::Vector3{0, 0, 0};

  if (_controller)
    _controller->Move(direction * (_speed * dt) + engine::Vector3{0, _verticalVelocity * dt, 0});
}

void FirstPerson_Controller::RotationUpdate() {
  if (!Camera) return;
  const engine::Vector3 own = transform.EulerAngles();
  const float yaw = Camera->transform.EulerAngles().y;
  // Only yaw is taken over; copying the pitch as well would tilt the body when the player looks up
  // or down.
  transform.SetEulerAngles({own.x, yaw, own.z});
}

void BasicRigid_BodyPush::Register(engine::TypeBuilder<BasicRigid_BodyPush>& t) {
  using B = BasicRigid_BodyPush;
  t.Field("pushLayers", &B::pushLayers).Field("canPush", &B::canPush).Field("strength", &B::strength);
}

void BasicRigid_BodyPush::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
  if (canPush) PushRigidBodies(hit);
}

void BasicRigid_BodyPush::PushRigidBodies(const engine::ControllerColliderHit& hit) {
  engine::Rigidbody* body = hit.rigidbody;
  if (!body || body->isKinematic) return;
  // Bodies outside the chosen layers stay put, as do kinematic ones and contacts without a
  // rigidbody.
  if (!pushLayers.Contains(body->gameObject.layer)) return;
  // Stepping down onto it, not walking into it.
  if (hit.moveDirection.y < -0.3f) return;
  // The vertical part is dropped so that bodies are pushed sideways only. As an impulse the effect
  // depends on mass: strength 1.1 along a unit direction gives a body of mass 2 a speed change of
  // 0.55.
  const engine::Vector3 push{hit.moveDirection.x, 0, hit.moveDirection.z};
  body->AddForce(push * strength, engine::ForceMode::Impulse);
}

}  // namespace Varkhold
