/*
 * Converts pointer events into a stick deflection that other code polls from HorizontalValue and
 * VerticalValue. Awake records the rest positions, a press sets the centre, drags measure the
 * stick against that centre, and a release restores everything. The centre,
 * _intermediateStickPosition, is separate from the rest position because snapping and base pulling
 * move it during a touch.
 */
#include "game/movement/SimpleJoystick.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"

namespace Varkhold {

namespace {

// Treats the enum values as bit masks, so a value holding both bits enables both axes.
bool Enables(ControlMovementDirection axes, ControlMovementDirection axis) {
  return (static_cast<int>(axes) & static_cast<int>(axis)) != 0;
}

// The finger's point as the element's anchored position (the element's own plane).
void MoveToScreenPoint(engine::RectTransform* rect, engine::Vector2 screen) {
  if (!rect) return;
  engine::Vector2 local;
  // The local point is an offset from the element itself, hence the addition: an element at (100,
  // 50) with the finger 20 to its right goes to (120, 50). If the conversion fails, it stays where
  // it is.
  if (rect->ScreenToLocal(screen, local)) rect->SetAnchoredPosition(rect->AnchoredPosition() + local);
}

engine::Vector2 Anchored(engine::RectTransform* rect) {
  return rect ? rect->AnchoredPosition() : engine::Vector2{0, 0};
}

void SetAnchored(engine::RectTransform* rect, engine::Vector2 p) {
  if (rect) rect->SetAnchoredPosition(p);
}

}  // namespace

void SimpleJoystick::Register(engine::TypeBuilder<SimpleJoystick>& t) {
  using J = SimpleJoystick;
  t.Field("MovementRange", &J::MovementRange)
      .Field("HideOnRelease", &J::HideOnRelease)
      .Field("MoveBase", &J::MoveBase)
      .Field("SnapsToFinger", &J::SnapsToFinger)
      .Field("JoystickMoveAxis", &J::JoystickMoveAxis)
      .Field("JoystickBase", &J::JoystickBase)
      .Field("Stick", &J::Stick)
      .Field("TouchZone", &J::TouchZone)
      .Field("HorizontalValue", &J::HorizontalValue)
      .Field("VerticalValue", &J::VerticalValue)
      .Field("CurrentEventCamera", &J::CurrentEventCamera)
      .Field("_initialStickPosition", &J::_initialStickPosition)
      .Field("_intermediateStickPosition", &J::_intermediateStickPosition)
      .Field("_initialBasePosition", &J::_initialBasePosition)
      .Field("_baseTransform", &J::_baseTransform)
      .Field("_stickTransform", &J::_stickTransform)
      .Field("_oneOverMovementRange", &J::_oneOverMovementRange);
}

void SimpleJoystick::Awake() {
  Instance = this;
  _baseTransform = JoystickBase ? JoystickBase->GetComponent<engine::RectTransform>() : nullptr;
  _stickTransform = Stick ? Stick->GetComponent<engine::RectTransform>() : nullptr;
  _initialStickPosition = Anchored(_stickTransform.Get());
  _intermediateStickPosition = _initialStickPosition;
  _initialBasePosition = Anchored(_baseTransform.Get());
  SetAnchored(_stickTransform.Get(), _initialStickPosition);
  SetAnchored(_baseTransform.Get(), _initialBasePosition);
  // Computed once, so changing MovementRange later would leave the output scale behind. The range
  // must not be zero.
  _oneOverMovementRange = 1.0f / MovementRange;
  if (HideOnRelease) Hide(true);
}

void SimpleJoystick::Hide(bool isHidden) {
  if (JoystickBase) JoystickBase->SetEnabled(!isHidden);
  if (Stick) Stick->SetEnabled(!isHidden);
}

void SimpleJoystick::RememberCamera(engine::PointerEventData& eventData) {
  if (eventData.pressEventCamera) CurrentEventCamera = eventData.pressEventCamera;
}

void SimpleJoystick::OnPointerDown(engine::PointerEventData& eventData) {
  if (HideOnRelease) Hide(false);
  // Without snapping the centre stays at rest, so the press itself already deflects the stick like
  // a drag.
  if (!SnapsToFinger) {
    OnDrag(eventData);
    return;
  }
  RememberCamera(eventData);
  MoveToScreenPoint(_stickTransform.Get(), eventData.position);
  MoveToScreenPoint(_baseTransform.Get(), eventData.position);
  // The finger's point becomes the centre, so a snapped press gives no deflection until the finger
  // moves.
  _intermediateStickPosition = Anchored(_stickTransform.Get());
}

void SimpleJoystick::OnDrag(engine::PointerEventData& eventData) {
  RememberCamera(eventData);
  engine::RectTransform* stick = _stickTransform.Get();
  MoveToScreenPoint(stick, eventData.position);
  engine::Vector2 at = Anchored(stick);
  // A disabled axis is held at the centre, so it adds nothing to the length or the output.
  if (!Enables(JoystickMoveAxis, ControlMovementDirection::Horizontal)) at.x = _intermediateStickPosition.x;
  if (!Enables(JoystickMoveAxis, ControlMovementDirection::Vertical)) at.y = _intermediateStickPosition.y;

  const engine::Vector2 offset = at - _intermediateStickPosition;
  const float length = glm::length(offset);
  if (length > MovementRange) {
    const engine::Vector2 d = offset / length;
    // With range 50 and the finger 80 to the right, base and centre both move 30 and the stick
    // stays under the finger, giving (80 - 30) / 50 = 1. Since the centre follows, turning back
    // responds at once. In the other branch the stick stops at 50, also giving 1.
    if (MoveBase && SnapsToFinger) {
      const engine::Vector2 pull = d * (length - MovementRange);
      SetAnchored(_baseTransform.Get(), Anchored(_baseTransform.Get()) + pull);
      _intermediateStickPosition += pull;
    } else {
      at = _intermediateStickPosition + d * MovementRange;
    }
  }
  SetAnchored(stick, at);

  const engine::Vector2 value = (at - _intermediateStickPosition) * _oneOverMovementRange;
  // The range limits the length, not each axis: a full diagonal gives about 0.71 on both. The
  // clamp catches rounding just above 1.
  HorizontalValue = std::clamp(value.x, -1.f, 1.f);
  VerticalValue = std::clamp(value.y, -1.f, 1.f);
}

void SimpleJoystick::OnPointerUp(engine::PointerEventData&) {
  SetAnchored(_baseTransform.Get(), _initialBasePosition);
  SetAnchored(_stickTransform.Get(), _initialStickPosition);
  // Pollers read these between events, so without the reset the last deflection would keep acting
  // after the release.
  HorizontalValue = VerticalValue = 0;
  _intermediateStickPosition = _initialStickPosition;
  if (HideOnRelease) Hide(true);
}

}  // namespace Varkhold
