// SimpleJoystick: the movement stick of touch play. Outputs the stick's deflection from its
// current centre, each axis -1..1 (right and up positive).
//
// - A press moves base and stick under the finger (SnapsToFinger); a drag beyond the range pulls
//   the base along (MoveBase) or holds the stick at the range's edge.
// - Positions are anchored positions in canvas units; a release puts everything back at rest.
#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

class SimpleJoystick final : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IDragHandler,
                             public engine::IPointerUpHandler {
 public:
  static inline engine::Ref<SimpleJoystick> Instance;

  engine::Ref<engine::Camera> CurrentEventCamera;
  float MovementRange = 50;
  bool HideOnRelease = false;
  bool MoveBase = true;
  bool SnapsToFinger = true;
  ControlMovementDirection JoystickMoveAxis = ControlMovementDirection::Both;
  engine::Ref<engine::Image> JoystickBase;
  engine::Ref<engine::Image> Stick;
  engine::Ref<engine::RectTransform> TouchZone;
  float HorizontalValue = 0;
  float VerticalValue = 0;

  static void Register(engine::TypeBuilder<SimpleJoystick>& t);

  void Hide(bool isHidden);

  void Awake() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 private:
  void RememberCamera(engine::PointerEventData& eventData);

  engine::Vector2 _initialStickPosition{0, 0};
  engine::Vector2 _intermediateStickPosition{0, 0};
  engine::Vector2 _initialBasePosition{0, 0};
  engine::Ref<engine::RectTransform> _baseTransform;
  engine::Ref<engine::RectTransform> _stickTransform;
  float _oneOverMovementRange = 1.0f / 50;
};

}  // namespace Varkhold
