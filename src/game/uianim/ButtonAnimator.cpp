/*
 * Drives one UI element through three separate tween handles: animation_ for the attention effect,
 * flash_ for the one-shot flash and loading_ for the progress bar. OnEnable resets the pose and
 * calls PlayAnimation, which sends table types to PlayRecipe and the last four types to methods of
 * their own. Each new effect first goes through StopAnimation, so only one runs in animation_, and
 * the opacity or image that the old one borrowed is given back. Update starts the loading bar when
 * isLoading is set, and OnDisable ends all three.
 */
#include "game/uianim/ButtonAnimator.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

#include "engine/content/FieldCodec.h"
#include "engine/content/LoadContext.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/uianim/AttentionAnimation.h"

namespace Varkhold {

namespace {

using engine::Ease;
using engine::LoopType;
using Type = ButtonAnimator::AnimationType;
namespace a = attention;

constexpr float kLoadingSeconds = 6;
constexpr float kToZeroSeconds = 0.5f;
constexpr float kGrowInSeconds = 0.8f;

// The loops of types 1 to 28, by type value.
const std::array<a::Recipe, 29>& Recipes() {
  // PlayRecipe indexes this table with the enum value, so the rows must stay in the order of
  // AnimationType. A row reads loop, steps, pause, preset, reset. Shake, for example, jitters for
  // 1 s and then holds for 0.2 s, which makes a cycle of 1.2 s.
  static const std::array<a::Recipe, 29> table = {{
      /* None            */ {},
      /* Bounce          */
      {LoopType::Yoyo, {a::MoveY(10, 0.3f, Ease::OutQuad), a::MoveY(0, 0.3f, Ease::OutQuad)}},
      /* Shake           */ {LoopType::Restart, {a::ShakeMove(5, 1, 10)}, 0.2f},
      /* Scale           */ {LoopType::Yoyo, {a::ScaleTo(1.2f, 0.5f, Ease::InOutSine)}},
      /* Fade            */ {LoopType::Yoyo, {a::FadeTo(0.5f, 1)}},
      /* Rotate          */ {LoopType::Yoyo, {a::TurnTo(10, 0.5f, Ease::InOutSine)}},
      /* Pulse           */ {LoopType::Yoyo, {a::ScaleTo(1.1f, 0.6f, Ease::InOutQuad)}},
      /* Slide           */ {LoopType::Yoyo, {a::MoveX(20, 0.5f, Ease::InOutQuad)}},
      /* Wiggle          */ {LoopType::Restart, {a::ShakeTurn(15, 1, 10)}},
      /* Jump            */
      {LoopType::Yoyo, {a::MoveY(20, 0.4f, Ease::OutBack), a::MoveY(0, 0.4f, Ease::OutBack)}},
      /* Hover           */ {LoopType::Yoyo, {a::MoveY(5, 1, Ease::InOutSine)}},
      /* Flip            */ {LoopType::Yoyo, {a::FlipTo({0, 180, 0}, 0.6f, Ease::InOutBack)}},
      /* Flash           */ {LoopType::Yoyo, {a::FadeTo(0.2f, 0.3f)}},
      /* ZoomInOut       */ {LoopType::Yoyo, {a::ScaleTo(1.2f, 0.5f, Ease::InOutElastic)}},
      /* Swing           */ {LoopType::Yoyo, {a::TurnTo(15, 0.5f, Ease::InOutSine)}},
      /* ElasticStretch  */
      {LoopType::Yoyo, {a::ScaleTo({0.9f, 0.9f, 1}, 0.6f, Ease::OutElastic)}, 0, a::Preset::Scale},
      /* ElasticStretch2 */
      {LoopType::Restart,
       {a::ScaleTo({0.8f, 1.2f, 1}, 0.2f, Ease::InQuad), a::ScaleTo({1.2f, 0.9f, 1}, 0.4f, Ease::OutElastic),
        a::ScaleTo({1, 1, 1}, 0.3f, Ease::OutBounce)}},
      /* SideToSideThin  */
      {LoopType::Yoyo,
       {a::MoveX(200, 1, Ease::InOutSine), a::Joined(a::ScaleXTo(0.5f, 1)),
        a::MoveX(-200, 1, Ease::InOutSine), a::Joined(a::ScaleXTo(1, 1))}},
      /* CloudMoveEffect */
      {LoopType::Restart, {a::MoveX(300, 5, Ease::Linear), a::MoveX(0, 5, Ease::Linear)}},
      /* PhoneRing       */ {LoopType::Restart, {a::ShakeTurn(25, 0.5f, 10)}},
      /* PhoneRingTwo    */ {LoopType::Yoyo, {a::TurnTo(15, 0.1f, Ease::InOutSine)}},
      /* Heartbeat       */ {LoopType::Yoyo, {a::ScaleTo(1.1f, 0.3f, Ease::InOutQuad)}},
      /* PopSettle       */
      {LoopType::Restart,
       {a::ScaleTo(1.4f, 0.1f, Ease::OutCubic), a::ScaleTo(1, 0.3f, Ease::OutElastic)},
       0,
       a::Preset::Scale},
      /* GlowFade        */ {LoopType::Yoyo, {a::FadeTo(0.6f, 1, Ease::InOutSine)}},
      /* TiltSwing       */ {LoopType::Yoyo, {a::TurnTo(10, 1, Ease::InOutSine)}},
      /* Breathing       */ {LoopType::Yoyo, {a::ScaleTo(1.05f, 2, Ease::InOutSine)}},
      /* DoubleTapRing   */
      {LoopType::Restart,
       {a::TurnTo(20, 0.1f, Ease::InOutSine), a::TurnTo(-20, 0.1f, Ease::InOutSine),
        a::TurnTo(0, 0.1f, Ease::InOutSine)},
       0.5f},
      /* BuzzVibrate     */ {LoopType::Restart, {a::ShakeTurn(10, 0.4f, 15)}},
      /* TinyNudge       */ {LoopType::Yoyo, {a::TurnTo(5, 0.2f, Ease::InOutSine)}},
  }};
  return table;
}

// A fraction of 0.125 gives 12.5 and so "12%  LOADING  ", while 0.375 gives 37.5 and shows 38.
std::string LoadingLabel(float fraction) {
  // Halves go to the even neighbour, as the default rounding mode does.
  return fmt::format("{}%  LOADING  ", static_cast<int>(std::nearbyint(fraction * 100)));
}

// With either reference missing, PlayLoadingAnimation returns at once and isLoading is never
// cleared, so the bar would not run and Update would retry every frame. The check reports this
// from the content instead.
void CheckLoadingBar(const ButtonAnimator& b, engine::ValidationReport& report) {
  if (b.isLoading && (!b.loadingSlider || !b.loadingText))
    report.Error(b, "isLoading needs loadingSlider and loadingText; set both or clear isLoading");
}

}  // namespace

void ButtonAnimator::Register(engine::TypeBuilder<ButtonAnimator>& t) {
  auto names = attention::SharedTypeNames();
  // The shared names end at 28, so these four continue the numbering and must match the
  // enumerators after TinyNudge.
  names.insert(names.end(),
               {{29, "AnimateToZeroAndPlay"}, {30, "FadeInWithRaycast"}, {31, "FlagWave"}, {32, "FillLoop"}});
  engine::RegisterEnum<AnimationType>("ButtonAnimator.AnimationType", std::move(names));
  using B = ButtonAnimator;
  t.Field("animationType", &B::animationType)
      .Field("rectTransform", &B::rectTransform)
      .Field("canvasGroup", &B::canvasGroup)
      .Field("isLoading", &B::isLoading)
      .Field("loadingSlider", &B::loadingSlider)
      .Field("loadingText", &B::loadingText)
      .Field("targetImage", &B::targetImage)
      .Field("fadeInDelay", &B::fadeInDelay)
      .Field("buttonImage", &B::buttonImage);
  // The types from PhoneRing to TinyNudge have no operation of their own; they are reached through
  // animationType and PlayAnimation.
  t.Op("PlayAnimation", &B::PlayAnimation)
      .Op("BounceEffect", &B::BounceEffect)
      .Op("ShakeEffect", &B::ShakeEffect)
      .Op("ScaleEffect", &B::ScaleEffect)
      .Op("FadeEffect", &B::FadeEffect)
      .Op("RotateEffect", &B::RotateEffect)
      .Op("PulseEffect", &B::PulseEffect)
      .Op("SlideEffect", &B::SlideEffect)
      .Op("WiggleEffect", &B::WiggleEffect)
      .Op("JumpEffect", &B::JumpEffect)
      .Op("HoverEffect", &B::HoverEffect)
      .Op("FlipEffect", &B::FlipEffect)
      .Op("FlashEffect", &B::FlashEffect)
      .Op("ZoomInOutEffect", &B::ZoomInOutEffect)
      .Op("SwingEffect", &B::SwingEffect)
      .Op("ElasticStretchEffect", &B::ElasticStretchEffect)
      .Op("ElasticStretchEffect2", &B::ElasticStretchEffect2)
      .Op("SideToSideThinEffect", &B::SideToSideThinEffect)
      .Op("CloudMoveEffect", &B::CloudMoveEffect)
      .Op("FadeInWithRaycastEffect", &B::FadeInWithRaycastEffect)
      .Op("FlagWaveEffect", &B::FlagWaveEffect)
      .Op("FillLoopEffect", &B::FillLoopEffect)
      // Bound from content it ends in the bounce, as type AnimateToZeroAndPlay does.
      .OpFn("AnimateToZeroThenPlay", engine::ArgKind::None,
            [](B& b, const engine::OpArg&) { b.AnimateToZeroThenPlay([&b] { b.BounceEffect(); }); })
      .Op("PlayLoadingAnimation", &B::PlayLoadingAnimation)
      .Op("GunShootFlashEffect", &B::GunShootFlashEffect);
  t.Validate(CheckLoadingBar);
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void ButtonAnimator::Start() {
  rectTransform = GetComponent<engine::RectTransform>();
  // Called for its side effect: canvasGroup is set afterwards. Effects that need the group call
  // Group() themselves, so they do not depend on Start having run.
  Group();
}

void ButtonAnimator::OnEnable() {
  rectTransform = GetComponent<engine::RectTransform>();
  if (!rectTransform) return;
  transform.SetLocalScale(engine::Vector3{1});
  transform.SetLocalRotation(engine::Euler(engine::Vector3{0}));
  // The reset has to come before PlayAnimation, because PlayRecipe takes the current anchored
  // position as the rest point of its offsets.
  rectTransform->SetAnchoredPosition({0, 0});
  // In loading mode no attention effect starts here; Update begins the bar instead.
  if (!isLoading) PlayAnimation();
}

void ButtonAnimator::Update() {
  // The active check keeps a running bar from being started over each frame. When the bar
  // completes it clears isLoading, which ends the cycle.
  if (isLoading && !loading_.IsActive()) PlayLoadingAnimation();
}

void ButtonAnimator::OnDisable() {
  if (rectTransform) engine::Tweens::Kill(rectTransform.Get());
  StopAnimation();
  // The flash has its own handle and does not record the opacity it found, so StopAnimation cannot
  // undo it.
  if (flash_.IsActive()) {
    flash_.Kill();
    // The flash ends at full opacity; stopped midway it would leave the element dimmed.
    if (canvasGroup) canvasGroup->alpha = 1;
  }
  loading_.Kill();
}

// ---- Attention animations ----------------------------------------------------------------------

void ButtonAnimator::PlayAnimation() {
  switch (animationType) {
    // Nothing is stopped here: an effect already running goes on if the type is changed to None
    // and this is called.
    case AnimationType::None:
      return;
    case AnimationType::AnimateToZeroAndPlay:
      AnimateToZeroThenPlay([this] { BounceEffect(); });
      return;
    case AnimationType::FadeInWithRaycast:
      FadeInWithRaycastEffect();
      return;
    case AnimationType::FlagWave:
      FlagWaveEffect();
      return;
    case AnimationType::FillLoop:
      FillLoopEffect();
      return;
    // The range check protects the table index in PlayRecipe, since the type is stored as a plain
    // number. Values 29 to 32 have their own cases above.
    default:
      // Values past the list start nothing.
      if (static_cast<int>(animationType) > 0 && static_cast<int>(animationType) < 29)
        PlayRecipe(animationType);
      return;
  }
}

// The type must be between 0 and 28, because it indexes the table unchecked.
void ButtonAnimator::PlayRecipe(AnimationType type) {
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
  if (!rectTransform) return;
  const a::Recipe& recipe = Recipes()[static_cast<std::size_t>(type)];
  // This must come before the opacity is read below. If a fade from 1 is cut off at 0.7,
  // StopAnimation puts back 1 and that is what gets recorded; in the other order 0.7 would become
  // the new resting opacity.
  StopAnimation();
  engine::CanvasGroup* group = canvasGroup.Get();
  if (a::UsesOpacity(recipe)) {
    group = Group();
    restAlpha_ = group->alpha;
    holdsAlpha_ = true;
  }
  // The rest point is wherever the element is at this moment, which is (0, 0) when the call comes
  // from OnEnable.
  animation_ = a::Play(recipe, {*rectTransform, group, rectTransform->AnchoredPosition(), *this});
}

// The new tween already exists when the old one is stopped. That is fine for a tween that takes
// neither opacity nor image; effects that change such state call StopAnimation first and assign
// animation_ themselves.
void ButtonAnimator::Replace(engine::TweenHandle animation) {
  StopAnimation();
  animation_ = std::move(animation);
}

// The two flags say what the running effect has borrowed. They are cleared after the return, so a
// second call changes neither opacity nor image. Scale, rotation and position are not restored
// here; OnEnable resets those.
void ButtonAnimator::StopAnimation() {
  animation_.Kill();
  if (holdsAlpha_ && canvasGroup) canvasGroup->alpha = restAlpha_;
  holdsAlpha_ = false;
  if (hidImage_ && buttonImage) buttonImage->SetEnabled(true);
  hidImage_ = false;
}

// A group assigned in the content is used as it is, even if it sits on another object. Only an
// empty reference leads to a search, and then to a new component, on this object.
engine::CanvasGroup* ButtonAnimator::Group() {
  if (!canvasGroup) {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject.AddComponent<engine::CanvasGroup>();
  }
  return canvasGroup.Get();
}

// This and the similar methods below play their row whatever animationType says and leave that
// field alone, so the next enable returns to the configured type.
void ButtonAnimator::BounceEffect() {
  PlayRecipe(AnimationType::Bounce);
}
void ButtonAnimator::ShakeEffect() {
  PlayRecipe(AnimationType::Shake);
}
void ButtonAnimator::ScaleEffect() {
  PlayRecipe(AnimationType::Scale);
}
void ButtonAnimator::FadeEffect() {
  PlayRecipe(AnimationType::Fade);
}
void ButtonAnimator::RotateEffect() {
  PlayRecipe(AnimationType::Rotate);
}
void ButtonAnimator::PulseEffect() {
  PlayRecipe(AnimationType::Pulse);
}
void ButtonAnimator::SlideEffect() {
  PlayRecipe(AnimationType::Slide);
}
void ButtonAnimator::WiggleEffect() {
  PlayRecipe(AnimationType::Wiggle);
}
void ButtonAnimator::JumpEffect() {
  PlayRecipe(AnimationType::Jump);
}
void ButtonAnimator::HoverEffect() {
  PlayRecipe(AnimationType::Hover);
}
void ButtonAnimator::FlipEffect() {
  PlayRecipe(AnimationType::Flip);
}
void ButtonAnimator::FlashEffect() {
  PlayRecipe(AnimationType::Flash);
}
void ButtonAnimator::ZoomInOutEffect() {
  PlayRecipe(AnimationType::ZoomInOut);
}
void ButtonAnimator::SwingEffect() {
  PlayRecipe(AnimationType::Swing);
}
void ButtonAnimator::ElasticStretchEffect() {
  PlayRecipe(AnimationType::ElasticStretch);
}
// The three steps take 0.2, 0.4 and 0.3 s and end at scale 1, so a cycle lasts 0.9 s.
void ButtonAnimator::ElasticStretchEffect2() {
  PlayRecipe(AnimationType::ElasticStretch2);
}
// From rest x 0 the element reaches 200 in the first second while its width shrinks to half, then
// -200 in the next while the width returns. Yoyo then plays the same path backwards.
void ButtonAnimator::SideToSideThinEffect() {
  PlayRecipe(AnimationType::SideToSideThin);
}
void ButtonAnimator::CloudMoveEffect() {
  PlayRecipe(AnimationType::CloudMoveEffect);
}

// Without a rectTransform nothing moves and the callback is not called. When the callback is
// BounceEffect, the element has just arrived at (0, 0), so the bounce takes that as its rest
// point.
void ButtonAnimator::AnimateToZeroThenPlay(std::function<void()> onCompleteAnimation) {
  if (!rectTransform) return;
  Replace(engine::Tweens::AnchorPos(*rectTransform, {0, 0}, kToZeroSeconds)
              .SetEase(Ease::InOutQuad)
              .SetUpdate(true)
              .SetLink(*this)
              .OnComplete(std::move(onCompleteAnimation)));
}

void ButtonAnimator::FadeInWithRaycastEffect() {
  if (!rectTransform) return;
  // Stopping comes first because it may show an image that an earlier fade-in had hidden; the
  // lines below then hide it again for this run.
  StopAnimation();
  if (buttonImage) {
    buttonImage->SetEnabled(false);
    // If the effect is stopped during the delay, StopAnimation sees this flag and shows the image
    // again.
    hidImage_ = true;
  }
  transform.SetLocalScale(engine::Vector3{0});
  Group();
  // With the default delay of 0.5 s the image appears at 0.5 s, still at scale 0, reaches full
  // size at 1.3 s and only then starts to take input. The group's alpha is not changed; what is
  // seen is the growth.
  engine::Sequence grow = engine::Sequence::Create();
  grow.AppendInterval(fadeInDelay)
      .AppendCallback([this] {
        if (buttonImage) buttonImage->SetEnabled(true);
        hidImage_ = false;
      })
      .Append(engine::Tweens::Scale(transform, engine::Vector3{1}, kGrowInSeconds).SetEase(Ease::OutBack))
      .AppendCallback([this] {
        // The group may be gone by the time this runs, so it is looked up again.
        if (!canvasGroup) return;
        canvasGroup->blocksRaycasts = true;
        canvasGroup->interactable = true;
      })
      .SetUpdate(true)
      .SetLink(*this);
  animation_ = grow;
}

void ButtonAnimator::FlagWaveEffect() {
  if (!rectTransform) return;
  StopAnimation();
  // The wave is always added to this saved point, not to the current position, so the offsets do
  // not add up from frame to frame.
  const engine::Vector2 rest = rectTransform->AnchoredPosition();
  engine::Ref<engine::RectTransform> rect = rectTransform;
  // The driver's value is never read: it exists for its per-frame callback.
  animation_ =
      engine::Tween::To<float>([this] { return flagDriver_; }, [this](float v) { flagDriver_ = v; }, 100, 100)
          .SetEase(Ease::Linear)
          .SetLoops(-1, LoopType::Restart)
          .SetUpdate(true)
          .SetLink(*this)
          .OnUpdate([rect, rest] {
            if (!rect) return;
            const float t = engine::Time::UnscaledTime();
            // Vertical motion has twice the frequency of the horizontal, which draws a figure of
            // eight 10 units wide and 20 high. At t = 0 the offset is (5, 0); at t = 0.39 it is
            // about (3.5, 10). Unscaled time keeps it moving in a paused game.
            rect->SetAnchoredPosition(rest + engine::Vector2{5 * std::cos(2 * t), 10 * std::sin(4 * t)});
          });
}

void ButtonAnimator::FillLoopEffect() {
  // This effect needs only targetImage. Without one it returns before StopAnimation, so the
  // running effect stays.
  if (!targetImage) return;
  StopAnimation();
  targetImage->SetFillAmount(0);
  // The image fills in 1 s and Yoyo empties it in the next, a round of 2 s.
  animation_ = engine::Tweens::FillAmount(*targetImage, 1, 1)
                   .SetEase(Ease::InOutSine)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetUpdate(true)
                   .SetLink(*this);
}

// ---- Loading bar and the shot flash ------------------------------------------------------------

void ButtonAnimator::PlayLoadingAnimation() {
  if (!loadingSlider || !loadingText) return;
  // The operation can be called while a bar is running; the old run must not go on writing to the
  // same slider.
  loading_.Kill();
  loadingSlider->SetValue(0);
  loadingText->SetText(LoadingLabel(0));
  engine::Ref<engine::Slider> slider = loadingSlider;
  engine::Ref<engine::Text> label = loadingText;
  // The label follows the slider's value rather than the clock: after 1.5 of the 6 s the slider is
  // at 0.25 and the text reads 25%.
  loading_ = engine::Tweens::Value(*loadingSlider, 1, kLoadingSeconds)
                 .SetEase(Ease::Linear)
                 .SetUpdate(true)
                 .SetLink(*this)
                 .OnUpdate([slider, label] {
                   if (slider && label) label->SetText(LoadingLabel(slider->Value()));
                 })
                 .OnComplete([this] { isLoading = false; });
}

void ButtonAnimator::GunShootFlashEffect() {
  flash_.Kill();
  // Times are absolute within the sequence. Scale rises to 1.3 by 0.1 s and is back at 1 by 0.3 s;
  // opacity falls to 0.2 between 0.1 and 0.2 s, stays there until 0.3 s and is full again at 0.5
  // s.
  engine::Sequence flash = engine::Sequence::Create();
  flash.Insert(0, engine::Tweens::Scale(transform, 1.3f, 0.1f).SetEase(Ease::OutCubic))
      .Insert(0.1f, engine::Tweens::Scale(transform, 1.0f, 0.2f).SetEase(Ease::OutBounce));
  if (engine::CanvasGroup* group = Group()) {
    flash.Insert(0.1f, engine::Tweens::Fade(*group, 0.2f, 0.1f))
        .Insert(0.3f, engine::Tweens::Fade(*group, 1, 0.2f));
  }
  flash.SetUpdate(true).SetLink(*this);
  flash_ = flash;
}

}  // namespace Varkhold
