// Touchpad: the look area of touch play. Reports the finger's movement since its previous event,
// in screen pixels, until the finger rests or lifts; with inertia the values glide to zero after
// a release.
#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

class Touchpad final : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
 public:
  static inline engine::Ref<Touchpad> Instance;

  engine::Ref<engine::Camera> CurrentEventCamera;
  bool PreserveInertia = true;
  float Friction = 3;
  float HorizontalValue = 0;
  float VerticalValue = 0;
  ControlMovementDirection ControlMoveAxis = ControlMovementDirection::Both;

  static void Register(engine::TypeBuilder<Touchpad>& t);

  void Awake() override;
  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 private:
  int _lastDragFrameNumber = 0;
  bool _isCurrentlyTweaking = false;
};

}  // namespace Varkhold
