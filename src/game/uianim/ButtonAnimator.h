// ButtonAnimator: an endless attention animation of one UI element (usually a button), chosen
// from a fixed list, or a timed loading bar with a percentage label.
//
// - Every enable puts the element back to rest (scale 1, no rotation, anchored position (0, 0):
//   its parent decides where it is on screen) and starts `animationType` again; every disable
//   stops everything this animator started, so enabling never stacks a second loop.
// - All of it runs on real time: an element shown while the game is paused (pause, game over,
//   no network) still animates, and the delayed fade-in still becomes pressable.
// - Opacity animations need a CanvasGroup on the element; one is added when missing.
// - Loading-bar mode (`isLoading`): the first frame that finds it set fills `loadingSlider`
//   from 0 to 1 in 6 s with "N%  LOADING  " in `loadingText`, then clears `isLoading`. Setting
//   it again starts a new run. A disable stops a run; the next enable with `isLoading` still
//   set starts it over.
// - GunShootFlashEffect is a one-shot recoil flash for a control's event; a new flash replaces
//   one still running.
#pragma once

#include <functional>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Varkhold {

class ButtonAnimator final : public engine::Component {
 public:
  // Stored in scenes by number.
  enum class AnimationType {
    None,
    Bounce,
    Shake,
    Scale,
    Fade,
    Rotate,
    Pulse,
    Slide,
    Wiggle,
    Jump,
    Hover,
    Flip,
    Flash,
    ZoomInOut,
    Swing,
    ElasticStretch,
    ElasticStretch2,
    SideToSideThin,
    CloudMoveEffect,
    PhoneRing,
    PhoneRingTwo,
    Heartbeat,
    PopSettle,
    GlowFade,
    TiltSwing,
    Breathing,
    DoubleTapRing,
    BuzzVibrate,
    TinyNudge,
    AnimateToZeroAndPlay,
    FadeInWithRaycast,
    FlagWave,
    FillLoop,
  };

  AnimationType animationType = AnimationType::None;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  bool isLoading = false;
  engine::Ref<engine::Slider> loadingSlider;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Image> targetImage;
  float fadeInDelay = 0.5f;
  engine::Ref<engine::Image> buttonImage;

  static void Register(engine::TypeBuilder<ButtonAnimator>& t);

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void PlayAnimation();

  // ---- One operation per effect (each replaces the running animation) -----------------------
  void BounceEffect();
  void ShakeEffect();
  void ScaleEffect();
  void FadeEffect();
  void RotateEffect();
  void PulseEffect();
  void SlideEffect();
  void WiggleEffect();
  void JumpEffect();
  void HoverEffect();
  void FlipEffect();
  void FlashEffect();
  void ZoomInOutEffect();
  void SwingEffect();
  void ElasticStretchEffect();
  void ElasticStretchEffect2();
  void SideToSideThinEffect();
  void CloudMoveEffect();
  void FadeInWithRaycastEffect();
  void FlagWaveEffect();
  void FillLoopEffect();

  // Tweens the element to anchored position (0, 0) in 0.5 s, then calls `onCompleteAnimation`.
  void AnimateToZeroThenPlay(std::function<void()> onCompleteAnimation);
  void PlayLoadingAnimation();
  void GunShootFlashEffect();

 private:
  // Starts the table's loop of `type` in place of the running animation.
  void PlayRecipe(AnimationType type);
  void Replace(engine::TweenHandle animation);
  // The element's CanvasGroup, added when missing.
  engine::CanvasGroup* Group();
  // Stops the running animation and gives back the opacity and the image it took.
  void StopAnimation();

  engine::TweenHandle animation_;
  engine::TweenHandle flash_;
  engine::TweenHandle loading_;
  float restAlpha_ = 1;  // the group's opacity before an opacity animation took it
  bool holdsAlpha_ = false;
  bool hidImage_ = false;  // the fade-in hid buttonImage and has not shown it yet
  float flagDriver_ = 0;
};

}  // namespace Varkhold
