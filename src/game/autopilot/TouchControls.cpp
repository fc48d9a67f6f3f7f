#include "game/autopilot/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Prefs.h"
#include "engine/render/Overlay2D.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/core/PrefKeys.h"
#include "game/movement/Camera_Look.h"
#include "game/movement/SimpleJoystick.h"
#include "game/movement/Touchpad.h"

namespace Varkhold {

namespace {

using engine::TouchPhase;
using engine::Vector2;

constexpr int kStickFinger = 1;
constexpr int kLookFinger = 2;
constexpr int kUseFinger = 3;
constexpr int kPointerFinger = 4;
constexpr int kBlueFinger = 5;
// The fewest pixels a finger may drag a frame, and the most the look finger travels.
constexpr float kStillMove = 0.001f;
constexpr float kMaxLookPixels = 40;
constexpr float kMaxTurnDegrees = 12;
// Keeps the look finger this far inside its pad.
constexpr float kPadMargin = 24;

// The screen rectangle (pixels, y up) of a UI element.
bool ScreenRect(engine::GameObject& object, Vector2& min, Vector2& max) {
  auto* rect = object.GetComponent<engine::RectTransform>();
  if (!rect || !object.ActiveInHierarchy()) return false;
  const engine::UiRect r = rect->Rect();
  const Vector2 a = engine::RectTransformUtility::LocalPointToScreenPoint(*rect, r.Min());
  const Vector2 b = engine::RectTransformUtility::LocalPointToScreenPoint(*rect, r.Max());
  min = glm::min(a, b);
  max = glm::max(a, b);
  return true;
}

bool Under(engine::GameObject& element, Vector2 point) {
  for (engine::GameObject* hit = engine::EventSystem::Raycast(point); hit;
       hit = hit->transform.Parent() ? &hit->transform.Parent()->gameObject : nullptr)
    if (hit == &element) return true;
  return false;
}

// A point of the element that a finger pressing there reaches (nothing drawn over it).
std::optional<Vector2> PressPoint(engine::GameObject& element) {
  std::optional<Vector2> centre = engine::Input::ResolveUiPoint(element);
  if (centre && Under(element, *centre)) return centre;
  Vector2 min, max;
  if (!ScreenRect(element, min, max)) return std::nullopt;
  for (float fy : {0.5f, 0.3f, 0.7f})
    for (float fx : {0.5f, 0.3f, 0.7f}) {
      const Vector2 p = min + (max - min) * Vector2{fx, fy};
      if (Under(element, p)) return p;
    }
  return std::nullopt;
}

// A point with no UI under it, for the main pointer.
Vector2 EmptyPoint() {
  const float w = static_cast<float>(engine::Screen::Width()),
              h = static_cast<float>(engine::Screen::Height());
  for (Vector2 f : {Vector2{0.5f, 0.8f}, Vector2{0.3f, 0.8f}, Vector2{0.5f, 0.6f}, Vector2{0.2f, 0.5f}}) {
    const Vector2 p{w * f.x, h * f.y};
    if (!engine::EventSystem::Raycast(p)) return p;
  }
  return {w * 0.5f, h * 0.8f};
}

float CanvasScale(engine::GameObject& element) {
  auto* rect = element.GetComponent<engine::RectTransform>();
  engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
  return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Degrees the view turns per pixel the look finger drags this frame.
Vector2 DegreesPerPixel() {
  Camera_Look* look = Camera_Look::Instance.Get();
  const float s = engine::Prefs::GetFloat(PrefKeys::MouseSensivity, PrefKeys::MouseSensivityDefault);
  const float dt = engine::Time::DeltaTime();
  if (!look) return {0, 0};
  return {look->horizontalRotationSpeed * dt * s, look->verticalRotationSpeed * dt * s};
}

}  // namespace

void TouchControls::Down(Finger& finger, int id, Vector2 at) {
  finger.id = id;
  finger.press = finger.at = at;
  engine::InputFeed::TouchEvent(id, TouchPhase::Began, at);
}

void TouchControls::Move(Finger& finger, Vector2 to) {
  if (to == finger.at) return;
  finger.at = to;
  engine::InputFeed::TouchEvent(finger.id, TouchPhase::Moved, to);
}

void TouchControls::Up(std::optional<Finger>& finger) {
  if (!finger) return;
  engine::InputFeed::TouchEvent(finger->id, TouchPhase::Ended, finger->at);
  finger.reset();
}

void TouchControls::BeginFrame() {
  for (Finger& tap : taps_) engine::InputFeed::TouchEvent(tap.id, TouchPhase::Ended, tap.at);
  taps_.clear();
  walk_ = {0, 0};
  turnYaw_ = turnPitch_ = 0;
}

void TouchControls::EndFrame() {
  WalkWithStick();
  TurnWithPad();
}

void TouchControls::ReleaseAll() {
  BeginFrame();
  Up(stick_);
  Up(look_);
  Up(useFinger_);
  Up(pointerFinger_);
  Up(blueFinger_);
}

float TouchControls::MaxTurnPerFrame() const {
  const Vector2 perPixel = DegreesPerPixel();
  return std::min(kMaxTurnDegrees, kMaxLookPixels * std::min(perPixel.x, perPixel.y));
}

void TouchControls::WalkWithStick() {
  SimpleJoystick* stick = SimpleJoystick::Instance.Get();
  const float amount = glm::length(walk_);
  if (amount < 0.05f || !stick || !stick->gameObject.ActiveInHierarchy()) {
    Up(stick_);
    return;
  }
  if (!stick_) {
    std::optional<Vector2> at = PressPoint(stick->gameObject);
    if (!at) return;
    stick_.emplace();
    Down(*stick_, kStickFinger, *at);
    return;
  }
  // Within the stick's range the deflection is the finger's offset over the range; a drag
  // counts only past the drag threshold, so a slow walk still moves the finger that far.
  const float range = stick->MovementRange * CanvasScale(stick->gameObject) * 0.98f;
  const float reach = std::max(std::min(amount, 1.0f), (engine::EventSystem::dragThreshold + 0.5f) / range);
  Move(*stick_, stick_->press + walk_ / amount * reach * range);
}

void TouchControls::TurnWithPad() {
  Touchpad* pad = Touchpad::Instance.Get();
  const Vector2 perPixel = DegreesPerPixel();
  if (!pad || !pad->gameObject.ActiveInHierarchy() || perPixel.x <= 0 || perPixel.y <= 0) {
    Up(look_);
    return;
  }
  // The pad keeps its last drag until it hears of another: a turn ends with a still move, and
  // the finger lifts the frame after.
  auto stopTurning = [this] {
    if (!look_) return;
    if (lookMoved_)
      Move(*look_, look_->at + Vector2{look_->at.x > look_->press.x ? -kStillMove : kStillMove, 0});
    else
      Up(look_);
    lookMoved_ = false;
  };
  const Vector2 drag{turnYaw_ / perPixel.x, -turnPitch_ / perPixel.y};
  if (glm::length(drag) <= kStillMove) return stopTurning();
  if (!look_) {
    std::optional<Vector2> at = PressPoint(pad->gameObject);
    if (!at) return;
    look_.emplace();
    Down(*look_, kLookFinger, *at);
    lookMoved_ = false;
    return;
  }
  const float threshold = engine::EventSystem::dragThreshold;
  if (glm::length(look_->at - look_->press) < threshold - 0.05f) {
    // Not dragging yet: slide to just short of the threshold on the side the turn goes, so the
    // next move starts the drag with its own small step.
    Move(*look_, look_->press + drag / glm::length(drag) * (threshold - 0.01f));
    return;
  }
  Vector2 min, max;
  const Vector2 to = look_->at + drag;
  if (!ScreenRect(pad->gameObject, min, max) || to.x < min.x + kPadMargin || to.x > max.x - kPadMargin ||
      to.y < min.y + kPadMargin || to.y > max.y - kPadMargin)
    return stopTurning();  // at the pad's edge: grip again at its middle
  Move(*look_, to);
  lookMoved_ = true;
}

bool TouchControls::Press(Control control) {
  if (control == Control::Escape &&
      (stick_ || look_ || useFinger_ || pointerFinger_ || blueFinger_ || !taps_.empty())) {
    Up(stick_);
    Up(look_);
    Up(useFinger_);
    Up(pointerFinger_);
    Up(blueFinger_);
    return false;
  }
  engine::GameObject* button = ControlButton(control);
  return button && PressButton(*button);
}

bool TouchControls::PressButton(engine::GameObject& button) {
  std::optional<Vector2> at = PressPoint(button);
  if (!at) return false;
  Finger tap;
  Down(tap, nextTapId_, *at);
  nextTapId_ = nextTapId_ >= 40 ? 10 : nextTapId_ + 1;
  taps_.push_back(tap);
  return true;
}

void TouchControls::HoldUse(bool down) {
  if (down == HoldingUse()) return;
  if (!down) {
    // Slides off the button before lifting, so the release clicks nothing.
    Move(*useFinger_, EmptyPoint());
    Up(useFinger_);
    return;
  }
  engine::GameObject* button = ControlButton(Control::Use);
  std::optional<Vector2> at = button ? PressPoint(*button) : std::nullopt;
  if (!at) return;
  useFinger_.emplace();
  Down(*useFinger_, kUseFinger, *at);
}

void TouchControls::HoldBlueLight(bool down) {
  if (down == HoldingBlueLight()) return;
  if (!down) return Up(blueFinger_);
  engine::GameObject* button = ControlButton(Control::Flashlight);
  std::optional<Vector2> at = button ? PressPoint(*button) : std::nullopt;
  if (!at) return;
  blueFinger_.emplace();
  Down(*blueFinger_, kBlueFinger, *at);
}

void TouchControls::HoldPointer(bool down) {
  if (down == HoldingPointer()) return;
  if (!down) return Up(pointerFinger_);
  pointerFinger_.emplace();
  Down(*pointerFinger_, kPointerFinger, EmptyPoint());
}

}  // namespace Varkhold
