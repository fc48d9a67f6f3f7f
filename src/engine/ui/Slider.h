// Slider: a value in [minValue, maxValue] set by code or by pressing and dragging along it.
//
// - SetValue clamps to the range (and rounds with wholeNumbers); onValueChanged runs only when
//   the value actually changes. SetValueWithoutNotify skips the listeners.
// - fillRect (stretched from the start to the value) and handleRect (placed at the value) show
//   it when set.
#pragma once

#include "engine/content/Event.h"
#include "engine/content/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  ValueEvent<float> onValueChanged;

  static void Register(TypeBuilder<Slider>& t);
  void Awake() override;

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // The value as a fraction of the range (0 to 1).
  float NormalizedValue() const;
  void SetNormalizedValue(float fraction);
  void SetRange(float min, float max);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

 private:
  float Clamped(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  void FollowPointer(const PointerEventData& eventData);
  float value_ = 0;
};

}  // namespace engine
