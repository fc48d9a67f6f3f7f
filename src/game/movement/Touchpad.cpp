/*
 * Stores the latest drag delta for others to poll, and lets Update clear or fade it. The pointer
 * handlers set the touch flag and the drag's frame number, from which Update tells a moving, a
 * resting and a lifted finger apart.
 */
#include "game/movement/Touchpad.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"

namespace Varkhold {

namespace {
bool Enables(ControlMovementDirection axes, ControlMovementDirection axis) {
  return (static_cast<int>(axes) & static_cast<int>(axis)) != 0;
}
}  // namespace

void Touchpad::Register(engine::TypeBuilder<Touchpad>& t) {
  using P = Touchpad;
  t.Field("PreserveInertia", &P::PreserveInertia)
      .Field("Friction", &P::Friction)
      .Field("HorizontalValue", &P::HorizontalValue)
      .Field("VerticalValue", &P::VerticalValue)
      .Field("ControlMoveAxis", &P::ControlMoveAxis)
      .Field("CurrentEventCamera", &P::CurrentEventCamera)
      .Field("_lastDragFrameNumber", &P::_lastDragFrameNumber)
      .Field("_isCurrentlyTweaking", &P::_isCurrentlyTweaking);
}

void Touchpad::Awake() {
  Instance = this;
}

void Touchpad::OnPointerDown(engine::PointerEventData& eventData) {
  _isCurrentlyTweaking = true;
  // Handling the press as a drag replaces a glide still running on the enabled axes and restarts
  // the resting count.
  OnDrag(eventData);
}

void Touchpad::OnDrag(engine::PointerEventData& eventData) {
  if (Enables(ControlMoveAxis, ControlMovementDirection::Horizontal)) HorizontalValue = eventData.delta.x;
  if (Enables(ControlMoveAxis, ControlMovementDirection::Vertical)) VerticalValue = eventData.delta.y;
  _lastDragFrameNumber = static_cast<int>(engine::Time::FrameCount());
}

void Touchpad::OnPointerUp(engine::PointerEventData&) {
  _isCurrentlyTweaking = false;
  if (!PreserveInertia) HorizontalValue = VerticalValue = 0;
}

// After a last drag in frame 10 the values hold through frame 12 and are cleared in frame 13. A
// finger that rested before lifting therefore leaves no glide.
void Touchpad::Update() {
  // A resting finger sends no drags: it stops the turn.
  if (_isCurrentlyTweaking && _lastDragFrameNumber < engine::Time::FrameCount() - 2)
    HorizontalValue = VerticalValue = 0;
  if (PreserveInertia && !_isCurrentlyTweaking) {
    // Friction 3 at 0.02 s keeps 0.94 of the value per frame. The clamp prevents a long frame from
    // reversing the direction.
    const float keep = 1 - std::clamp(Friction * engine::Time::DeltaTime(), 0.f, 1.f);
    HorizontalValue *= keep;
    VerticalValue *= keep;
  }
}

}  // namespace Varkhold
