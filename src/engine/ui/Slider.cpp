/*
 * Keeps a value within a range and shows it through the anchors of the fill and handle rectangles.
 * A press or drag becomes a fraction of the track and passes through SetNormalizedValue and
 * SetValue into Set, where calls from code end up too. Set drops unchanged values, then updates
 * the visuals and runs the listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::Register(TypeBuilder<Slider>& t) {
  RegisterSelectable(t);
  t.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_)
      .Field("direction", &Slider::direction)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue);
}

void Slider::Awake() {
  // Brings a loaded value into range without telling the listeners.
  value_ = Clamped(value_);
  UpdateVisuals();
}

float Slider::Clamped(float value) const {
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(value, lo, hi);
  if (wholeNumbers) value = std::round(value);
  return value;
}

void Slider::SetValue(float value) {
  Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Set(value, false);
}

void Slider::Set(float value, bool notify) {
  // NaN would slip through std::clamp and never compare equal to value_, so non-finite input
  // leaves the value as it is.
  if (!std::isfinite(value)) return;
  float v = Clamped(value);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  // A range that runs backwards works too: from 10 to 0, the value 7 gives -3 / -10 = 0.3.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::SetRange(float min, float max) {
  minValue = min;
  maxValue = max;
  Set(value_, true);
}

// Touches just the anchors along the slider's axis. RightToLeft at 0.25 stretches the fill from
// 0.75 to 1 and puts the handle at 0.75.
void Slider::UpdateVisuals() {
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  float f = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin[axis] = reversed ? 1 - f : 0;
    fill->anchorMax[axis] = reversed ? 1 : f;
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - f : f;
  }
}

void Slider::FollowPointer(const PointerEventData& eventData) {
  // Measured along the handle's track (its parent) when there is one, else along the slider.
  const RectTransform* track = nullptr;
  if (RectTransform* handle = handleRect.Get()) track = handle->ParentRect();
  if (!track) track = GetComponent<RectTransform>();
  if (!track) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, eventData.position,
                                                                eventData.pressEventCamera, local))
    return;
  UiRect r = track->Rect();
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  float length = axis == 0 ? r.width : r.height;
  if (length <= 0) return;
  // On a track from x = -100, 200 wide, local x = 50 gives 0.75, or 0.25 once reversed. Points
  // past the ends are clamped by SetNormalizedValue.
  float f = ((axis == 0 ? local.x - r.x : local.y - r.y)) / length;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) f = 1 - f;
  SetNormalizedValue(f);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (IsInteractable()) FollowPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  // Asked again on each drag event, so a control switched off in mid-drag stops following.
  if (IsInteractable()) FollowPointer(eventData);
}

}  // namespace engine
