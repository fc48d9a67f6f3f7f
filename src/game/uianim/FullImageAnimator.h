// FullImageAnimator: three independent jobs on a UI panel, each switched on by the designer:
//
// 1. With `enableSwitch`, an endless idle animation of its own element, and a slideshow that
//    every `changeInterval` seconds shrinks the element, shows the next of `sprites` in
//    `targetImage` and grows it back, restarting the idle animation.
// 2. With `enablePanelPopup`, `buttonPanel` pops up in `panelOpenStyle` on every enable;
//    CloseDrawerPanel slides it back out (drawer styles) or fades it in place, then hides it.
// 3. The panel's active children enter one after another in `childButtonStyle` (on every
//    enable with `useModernChildStyle`, after the pop-up with `enablePanel_useChild`), or
//    bounce one by one forever (style ScaleBounce).
//
// Rules:
// - Rest positions are recorded once, the first time they are needed: the panel always opens
//   to where the scene placed it, and children always return to their own places, however
//   often an opening or entrance was cut short or the drawer was closed.
// - A disable stops everything this animator started (kills never complete a tween); the next
//   enable starts again from the rest positions. The idle animation restarts on re-enable.
// - Everything runs on real time, so a panel shown while the game is paused still opens.
// - Opacity steps use the CanvasGroup of the object they fade, added when missing.
// - Style values outside the lists: the panel opens as with None (at once, fully visible);
//   idle and child animations start nothing.
// - Bound from content, the child operations take one number (the pause between children)
//   and work on `buttonPanel`; AnimateChildrenSequentially grows each child in
//   `totalChildAnimationTime`, the bounce loop grows by 0.1 in 0.1 s.
#pragma once

#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Varkhold {

class FullImageAnimator final : public engine::Component {
 public:
  // The three enumerations are stored in scenes by number.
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
  };
  enum class PanelOpenAnimationStyle {
    None,
    ZoomIn,
    SlideUp,
    FadeIn,
    BouncePop,
    RotateIn,
    SlideFromLeft,
    SlideFromRight,
    FlipOpen,
    DropBounce,
    ScaleRotatePop,
    SlideFromTop,
    SlideFromBottom,
    DrawerLeft,
    DrawerRight,
  };
  enum class ChildButtonAnimationStyle {
    ModernScaleFade,
    BouncePop,
    SlideUpFade,
    SlideFromLeft,
    FlipIn,
    ElasticPop,
    SlideFromSide,
    ScaleBounce,
    WaveIn,
    StaggerFade,
    ZoomRotate,
    PopInOut,
    SlideSpin,
  };

  engine::Ref<engine::Image> targetImage;
  std::vector<engine::Sprite> sprites;
  float changeInterval = 2;
  AnimationType animationType = AnimationType::None;
  engine::Ease animationEase = engine::Ease::InOutSine;
  bool enableSwitch = false;
  bool enablePanelPopup = false;
  bool enablePanel_useChild = false;
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  int currentIndex = 0;
  float timer = 0;
  engine::Vector2 originalAnchoredPos{0, 0};
  engine::Ref<engine::Transform> buttonPanel;
  PanelOpenAnimationStyle panelOpenStyle = PanelOpenAnimationStyle::ZoomIn;
  bool useModernChildStyle = false;
  float totalChildAnimationTime = 1;
  ChildButtonAnimationStyle childButtonStyle = ChildButtonAnimationStyle::ModernScaleFade;
  engine::Sequence bounceLoopSequence;
  engine::Sequence childAnimationSequence;
  engine::Sequence panelSequence;
  engine::Tween imageTween;

  static void Register(engine::TypeBuilder<FullImageAnimator>& t);

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void PlayAnimation();
  void ChangeSpriteWithAnimation();
  void ShowPanelButtons();
  void CloseDrawerPanel();
  void AnimateChildrenWithStyle(engine::Transform* parent, float delayBetween);
  void AnimateChildrenSequentially(engine::Transform* parent, float delayBetween, float duration);
  void AnimateChildrenScaleBounceLoop(engine::Transform* parent, float delayBetween, float scaleUpAmount,
                                      float scaleTime);

 private:
  // Where a child of the panel rests, recorded the first time an animation moves it.
  struct ChildRest {
    engine::Ref<engine::Transform> child;
    engine::Vector3 place{0};
    engine::Vector3 scale{1};
  };

  void RecordOwnRest();
  engine::Vector3 PanelRest();
  const ChildRest& RestOf(engine::Transform& child);
  void StopIdle();

  engine::TweenHandle idle_;
  engine::Sequence sequential_;
  float restAlpha_ = 1;
  bool holdsAlpha_ = false;
  bool ownRestRecorded_ = false;
  bool panelRestRecorded_ = false;
  engine::Vector3 panelRest_{0};
  std::vector<ChildRest> childRests_;
};

}  // namespace Varkhold
