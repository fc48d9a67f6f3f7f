/*
 * Animates an image and a panel of buttons: an idle loop, a slideshow, the panel's opening and
 * closing, and the entrances of the panel's children. Styles are rows in constant tables, and the
 * methods turn the chosen row into one sequence kept in a handle of its own, which OnDisable
 * kills. OnEnable records the element's rest position before anything moves it, then starts what
 * the flags ask for; a finished opening can start the children. In the slideshow, Update counts
 * time, ChangeSpriteWithAnimation swaps the picture and PlayAnimation resumes the idle loop. Rest
 * places are recorded once and reused, so an interrupted animation does not shift them.
 */
#include "game/uianim/FullImageAnimator.h"

#include <array>
#include <cmath>
#include <optional>

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenCodec.h"
#include "engine/tween/Tweens.h"
#include "game/uianim/AttentionAnimation.h"

namespace Varkhold {

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Transform;
using engine::Tween;
using engine::Vector2;
using engine::Vector3;
namespace a = attention;
using Open = FullImageAnimator::PanelOpenAnimationStyle;
using Child = FullImageAnimator::ChildButtonAnimationStyle;

constexpr float kSlideshowStep = 0.2f;  // the shrink, then the grow
constexpr float kChildPause = 0.08f;    // between children, as the component animates them
// Shared by the two drawer openings and CloseDrawerPanel, so a drawer leaves to the same spot it
// came from.
constexpr float kDrawerTravel = 600;
constexpr float kCloseSeconds = 0.4f;
constexpr float kCloseFadeSeconds = 0.3f;
// The ScaleBounce style uses this one number three times: as the pause, as the added scale and as
// the time of each half.
constexpr float kBounceStep = 0.1f;  // the bounce loop the ScaleBounce style runs

// The idle loops, by type value.
const std::array<a::Recipe, 29>& Recipes() {
  using P = a::Preset;
  // Rows are indexed by the type's value and must keep that order. The four shake rows also put
  // their rest pose back after each cycle, so whatever offset one shake leaves cannot carry over
  // into the next. Bounce is a single step here: 10 up in 0.3 s, and Yoyo brings it down again.
  static const std::array<a::Recipe, 29> table = {{
      /* None            */ {},
      /* Bounce          */ {LoopType::Yoyo, {a::MoveY(10, 0.3f, Ease::OutQuad)}, 0, P::Position},
      /* Shake           */ {LoopType::Restart, {a::ShakeMove(5, 1, 10)}, 0, P::Position, true},
      /* Scale           */ {LoopType::Yoyo, {a::ScaleTo(1.2f, 0.5f, Ease::InOutSine)}},
      /* Fade            */ {LoopType::Yoyo, {a::FadeTo(0.5f, 1)}},
      /* Rotate          */ {LoopType::Yoyo, {a::TurnTo(10, 0.5f, Ease::InOutSine)}},
      /* Pulse           */ {LoopType::Yoyo, {a::ScaleTo(1.1f, 0.6f, Ease::InOutQuad)}, 0, P::Scale},
      /* Slide           */ {LoopType::Yoyo, {a::MoveX(20, 0.5f, Ease::InOutQuad)}},
      /* Wiggle          */ {LoopType::Restart, {a::ShakeTurn(15, 1, 10)}, 0, P::Rotation, true},
      /* Jump            */ {LoopType::Yoyo, {a::MoveY(20, 0.4f, Ease::OutBack)}},
      /* Hover           */ {LoopType::Yoyo, {a::MoveY(5, 1, Ease::InOutSine)}},
      /* Flip            */ {LoopType::Yoyo, {a::FlipTo({0, 180, 0}, 0.6f, Ease::InOutBack)}},
      /* Flash           */ {LoopType::Yoyo, {a::FadeTo(0.2f, 0.3f)}},
      /* ZoomInOut       */ {LoopType::Yoyo, {a::ScaleTo(1.2f, 0.5f, Ease::InOutElastic)}, 0, P::Scale},
      /* Swing           */ {LoopType::Yoyo, {a::TurnTo(15, 0.5f, Ease::InOutSine)}},
      /* ElasticStretch  */
      {LoopType::Yoyo, {a::ScaleTo({0.9f, 0.9f, 1}, 0.6f, Ease::OutElastic)}, 0, P::Scale},
      /* ElasticStretch2 */
      {LoopType::Restart,
       {a::ScaleTo({0.8f, 1.2f, 1}, 0.2f, Ease::InQuad), a::ScaleTo({1.2f, 0.9f, 1}, 0.4f, Ease::OutElastic),
        a::ScaleTo({1, 1, 1}, 0.3f, Ease::OutBounce)},
       0,
       P::Scale},
      /* SideToSideThin  */
      {LoopType::Yoyo,
       {a::MoveX(200, 1, Ease::InOutSine), a::Joined(a::ScaleXTo(0.5f, 1)),
        a::MoveX(-200, 1, Ease::InOutSine), a::Joined(a::ScaleXTo(1, 1))},
       0,
       P::Position},
      /* CloudMoveEffect */
      {LoopType::Restart, {a::MoveX(300, 5, Ease::Linear), a::MoveX(0, 5, Ease::Linear)}, 0, P::Position},
      /* PhoneRing       */ {LoopType::Restart, {a::ShakeTurn(25, 0.5f, 10)}, 0, P::Rotation, true},
      /* PhoneRingTwo    */ {LoopType::Yoyo, {a::TurnTo(15, 0.1f, Ease::InOutSine)}},
      /* Heartbeat       */ {LoopType::Yoyo, {a::ScaleTo(1.1f, 0.3f, Ease::InOutQuad)}, 0, P::Scale},
      /* PopSettle       */
      {LoopType::Restart,
       {a::ScaleTo(1.4f, 0.1f, Ease::OutCubic), a::ScaleTo(1, 0.3f, Ease::OutElastic)},
       0,
       P::Scale},
      /* GlowFade        */ {LoopType::Yoyo, {a::FadeTo(0.6f, 1, Ease::InOutSine)}},
      /* TiltSwing       */ {LoopType::Yoyo, {a::TurnTo(10, 1, Ease::InOutSine)}},
      /* Breathing       */ {LoopType::Yoyo, {a::ScaleTo(1.05f, 2, Ease::InOutSine)}, 0, P::Scale},
      /* DoubleTapRing   */
      {LoopType::Restart,
       {a::TurnTo(20, 0.1f, Ease::InOutSine), a::TurnTo(-20, 0.1f, Ease::InOutSine),
        a::TurnTo(0, 0.1f, Ease::InOutSine)},
       0.5f},
      /* BuzzVibrate     */ {LoopType::Restart, {a::ShakeTurn(10, 0.4f, 15)}, 0, P::Rotation, true},
      /* TinyNudge       */ {LoopType::Yoyo, {a::TurnTo(5, 0.2f, Ease::InOutSine)}},
  }};
  return table;
}

// ---- Where an element sits ---------------------------------------------------------------------

// A UI element's place is its anchored position (kept across layout changes), anything else's
// its local position.
Vector3 PlaceOf(Transform& t) {
  if (auto* rect = t.gameObject.GetComponent<engine::RectTransform>()) {
    Vector2 p = rect->AnchoredPosition();
    return {p.x, p.y, t.LocalPosition().z};
  }
  return t.LocalPosition();
}

// Takes a place as PlaceOf gives it. For a UI element z is ignored, so its depth stays as it is.
void SetPlace(Transform& t, Vector3 place) {
  if (auto* rect = t.gameObject.GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({place.x, place.y});
  else
    t.SetLocalPosition(place);
}

// Makes the same choice between anchored and local position as PlaceOf. A place read there must
// only be used with these helpers, since the two kinds of coordinates do not mix.
Tween MoveTo(Transform& t, Vector3 place, float duration) {
  if (auto* rect = t.gameObject.GetComponent<engine::RectTransform>())
    return engine::Tweens::AnchorPos(*rect, {place.x, place.y}, duration);
  return engine::Tweens::LocalMove(t, place, duration);
}

// Moves one axis only and leaves the other to whatever holds it, as the sideways child entrances
// need.
Tween MoveXTo(Transform& t, float x, float duration) {
  if (auto* rect = t.gameObject.GetComponent<engine::RectTransform>())
    return engine::Tweens::AnchorPosX(*rect, x, duration);
  return engine::Tweens::LocalMoveX(t, x, duration);
}

Tween MoveYTo(Transform& t, float y, float duration) {
  if (auto* rect = t.gameObject.GetComponent<engine::RectTransform>())
    return engine::Tweens::AnchorPosY(*rect, y, duration);
  return engine::Tweens::LocalMoveY(t, y, duration);
}

// The result is always a usable group, because a missing one is added to the object.
engine::CanvasGroup& GroupOn(engine::GameObject& object) {
  if (auto* group = object.GetComponent<engine::CanvasGroup>()) return *group;
  return *object.AddComponent<engine::CanvasGroup>();
}

const engine::Quaternion kNoRotation = engine::Euler(Vector3{0});

// ---- The panel's openings ----------------------------------------------------------------------

enum class PanelMotion { Scale, ScaleY, Turn, Home, Fade };

struct PanelStep {
  PanelMotion motion;
  float value;  // scale, angle about z, or opacity; Home ignores it
  float duration;
  Ease ease = engine::kDefaultEase;
  bool joined = false;
};

// Holds only what differs from the rest pose. ShowPanelButtons first sets scale 1, no rotation and
// the rest place, so a row that leaves scale empty starts at full size.
struct PanelOpening {
  std::optional<Vector3> scale;  // start state
  float turnZ = 0;
  Vector2 offset{0};  // from the rest position
  std::vector<PanelStep> steps;
};

// Joined, so it starts together with the step before it in the row. In BouncePop that is the
// second scale step, which puts the fade between 0.2 and 0.6 s.
PanelStep FadeIn(float duration) {
  return {PanelMotion::Fade, 1, duration, engine::kDefaultEase, true};
}

// By style value; None opens at once.
const std::array<PanelOpening, 15>& Openings() {
  using M = PanelMotion;
  // The panel starts at opacity 0, so every row except None must contain a fade to 1, or its panel
  // would stay invisible. Likewise each start scale, angle or offset needs a step that leads back
  // to rest.
  static const std::array<PanelOpening, 15> table = {{
      /* None            */ {},
      /* ZoomIn          */ {Vector3{0}, 0, {0, 0}, {{M::Scale, 1, 0.4f, Ease::OutBack}, FadeIn(0.4f)}},
      /* SlideUp         */ {{}, 0, {0, -300}, {{M::Home, 0, 0.5f, Ease::OutCubic}, FadeIn(0.3f)}},
      /* FadeIn          */ {{}, 0, {0, 0}, {{M::Fade, 1, 0.5f}}},
      /* BouncePop       */
      {Vector3{0.6f},
       0,
       {0, 0},
       {{M::Scale, 1.2f, 0.2f, Ease::OutQuad}, {M::Scale, 1, 0.3f, Ease::OutBounce}, FadeIn(0.4f)}},
      /* RotateIn        */ {{}, 90, {0, 0}, {{M::Turn, 0, 0.4f, Ease::OutBack}, FadeIn(0.4f)}},
      /* SlideFromLeft   */ {{}, 0, {-500, 0}, {{M::Home, 0, 0.5f, Ease::OutExpo}, FadeIn(0.3f)}},
      /* SlideFromRight  */ {{}, 0, {500, 0}, {{M::Home, 0, 0.5f, Ease::OutExpo}, FadeIn(0.3f)}},
      /* FlipOpen        */
      {Vector3{1, 0, 1}, 0, {0, 0}, {{M::ScaleY, 1, 0.4f, Ease::OutBack}, FadeIn(0.4f)}},
      /* DropBounce      */ {{}, 0, {0, 600}, {{M::Home, 0, 0.6f, Ease::OutBounce}, FadeIn(0.4f)}},
      /* ScaleRotatePop  */
      {Vector3{0.3f},
       -90,
       {0, 0},
       {{M::Turn, 0, 0.3f, Ease::OutBack}, {M::Scale, 1, 0.4f, Ease::OutElastic, true}, FadeIn(0.4f)}},
      /* SlideFromTop    */ {{}, 0, {0, 600}, {{M::Home, 0, 0.5f, Ease::OutCubic}, FadeIn(0.3f)}},
      /* SlideFromBottom */ {{}, 0, {0, -600}, {{M::Home, 0, 0.5f, Ease::OutCubic}, FadeIn(0.3f)}},
      /* DrawerLeft      */ {{}, 0, {-kDrawerTravel, 0}, {{M::Home, 0, 0.5f, Ease::OutCubic}, FadeIn(0.3f)}},
      /* DrawerRight     */ {{}, 0, {kDrawerTravel, 0}, {{M::Home, 0, 0.5f, Ease::OutCubic}, FadeIn(0.3f)}},
  }};
  return table;
}

// ---- The children's entrances ------------------------------------------------------------------

enum class ChildMotion { Scale, HomeX, HomeY, Home, Turn, Fade };

// A marker, compared exactly in AnimateChildrenWithStyle; being negative, it cannot clash with a
// real duration.
constexpr float kD = -1;  // a duration of totalChildAnimationTime

struct ChildStep {
  ChildMotion motion;
  float value;     // scale or opacity; the others go back to rest
  float duration;  // kD: totalChildAnimationTime
  Ease ease;
  bool joined = false;
};

// Fixed uses the row's offset as it stands, EitherSide picks left or right at random, and Wave
// scales the height by a sine of the child's index.
enum class Offset { None, Fixed, EitherSide, Wave };

// An empty scale or turn leaves the child as it is. A row with a Fade step must also set
// transparent, because only then is a group fetched for that step to use.
struct ChildEntrance {
  std::optional<Vector3> scale;  // start state
  std::optional<Vector3> turn;
  Offset offsetKind = Offset::None;
  Vector2 offset{0};
  bool transparent = false;  // starts at opacity 0
  std::vector<ChildStep> steps;
};

// By style value; ScaleBounce has no entrance of its own.
const std::array<ChildEntrance, 13>& Entrances() {
  using M = ChildMotion;
  // Rows follow the style's value. Only StaggerFade changes opacity: ModernScaleFade just scales
  // and SlideUpFade just moves.
  static const std::array<ChildEntrance, 13> table = {{
      /* ModernScaleFade */ {Vector3{0}, {}, Offset::None, {}, false, {{M::Scale, 1, kD, Ease::OutBack}}},
      /* BouncePop       */
      {Vector3{0.5f},
       {},
       Offset::None,
       {},
       false,
       {{M::Scale, 1.2f, 0.2f, Ease::OutQuad}, {M::Scale, 1, 0.3f, Ease::OutBounce}}},
      /* SlideUpFade     */ {{}, {}, Offset::Fixed, {0, -100}, false, {{M::HomeY, 0, kD, Ease::OutCubic}}},
      /* SlideFromLeft   */ {{}, {}, Offset::Fixed, {-200, 0}, false, {{M::HomeX, 0, kD, Ease::OutExpo}}},
      /* FlipIn          */
      {{}, Vector3{0, 90, 0}, Offset::None, {}, false, {{M::Turn, 0, kD, Ease::OutBack}}},
      /* ElasticPop      */
      {Vector3{0},
       {},
       Offset::None,
       {},
       false,
       {{M::Scale, 1.1f, 0.2f, Ease::OutElastic}, {M::Scale, 1, 0.2f, Ease::OutBounce}}},
      /* SlideFromSide   */
      {{}, {}, Offset::EitherSide, {300, 0}, false, {{M::Home, 0, 0.4f, Ease::OutCubic}}},
      /* ScaleBounce     */ {},
      /* WaveIn          */ {{}, {}, Offset::Wave, {0, 50}, false, {{M::HomeY, 0, kD, Ease::OutBack}}},
      /* StaggerFade     */ {{}, {}, Offset::None, {}, true, {{M::Fade, 1, kD, Ease::InOutSine}}},
      /* ZoomRotate      */
      {Vector3{0},
       Vector3{0, 0, -90},
       Offset::None,
       {},
       false,
       {{M::Scale, 1, kD, Ease::OutBack}, {M::Turn, 0, kD, Ease::OutBack, true}}},
      /* PopInOut        */
      {Vector3{0},
       {},
       Offset::None,
       {},
       false,
       {{M::Scale, 1.2f, 0.15f, Ease::OutCubic}, {M::Scale, 1, 0.2f, Ease::OutBack}}},
      /* SlideSpin       */
      {{},
       Vector3{0, 0, 180},
       Offset::Fixed,
       {-150, 0},
       false,
       {{M::HomeX, 0, kD, Ease::OutCubic}, {M::Turn, 0, kD, Ease::OutBack, true}}},
  }};
  return table;
}

// The pause between children given to a bound child operation (the component's own without one).
float PauseOf(const engine::OpArg& arg) {
  // An operation bound without a number carries no float, and then the pause is 0.08 s.
  return std::holds_alternative<float>(arg) ? std::get<float>(arg) : kChildPause;
}

template <class E>
bool InRange(E value, int count) {
  // Guards the table lookups: the enums are registered as numbers, and one outside the table,
  // negative ones included, must not become an index.
  return static_cast<int>(value) >= 0 && static_cast<int>(value) < count;
}

}  // namespace

void FullImageAnimator::Register(engine::TypeBuilder<FullImageAnimator>& t) {
  engine::RegisterEnum<AnimationType>("FullImageAnimator.AnimationType", attention::SharedTypeNames());
  // These numbers are also the row numbers of Openings(), and those of the next list are the rows
  // of Entrances(). A new style needs its name, its row and the array size changed together.
  engine::RegisterEnum<PanelOpenAnimationStyle>("FullImageAnimator.PanelOpenAnimationStyle",
                                                {{0, "None"},
                                                 {1, "ZoomIn"},
                                                 {2, "SlideUp"},
                                                 {3, "FadeIn"},
                                                 {4, "BouncePop"},
                                                 {5, "RotateIn"},
                                                 {6, "SlideFromLeft"},
                                                 {7, "SlideFromRight"},
                                                 {8, "FlipOpen"},
                                                 {9, "DropBounce"},
                                                 {10, "ScaleRotatePop"},
                                                 {11, "SlideFromTop"},
                                                 {12, "SlideFromBottom"},
                                                 {13, "DrawerLeft"},
                                                 {14, "DrawerRight"}});
  engine::RegisterEnum<ChildButtonAnimationStyle>("FullImageAnimator.ChildButtonAnimationStyle",
                                                  {{0, "ModernScaleFade"},
                                                   {1, "BouncePop"},
                                                   {2, "SlideUpFade"},
                                                   {3, "SlideFromLeft"},
                                                   {4, "FlipIn"},
                                                   {5, "ElasticPop"},
                                                   {6, "SlideFromSide"},
                                                   {7, "ScaleBounce"},
                                                   {8, "WaveIn"},
                                                   {9, "StaggerFade"},
                                                   {10, "ZoomRotate"},
                                                   {11, "PopInOut"},
                                                   {12, "SlideSpin"}});
  using F = FullImageAnimator;
  t.Field("targetImage", &F::targetImage)
      .Field("sprites", &F::sprites)
      .Field("changeInterval", &F::changeInterval)
      .Field("animationType", &F::animationType)
      .Field("animationEase", &F::animationEase)
      .Field("enableSwitch", &F::enableSwitch)
      .Field("enablePanelPopup", &F::enablePanelPopup)
      .Field("enablePanel_useChild", &F::enablePanel_useChild)
      .Field("rectTransform", &F::rectTransform)
      .Field("canvasGroup", &F::canvasGroup)
      .Field("currentIndex", &F::currentIndex)
      .Field("timer", &F::timer)
      .Field("originalAnchoredPos", &F::originalAnchoredPos)
      .Field("buttonPanel", &F::buttonPanel)
      .Field("panelOpenStyle", &F::panelOpenStyle)
      .Field("useModernChildStyle", &F::useModernChildStyle)
      .Field("totalChildAnimationTime", &F::totalChildAnimationTime)
      .Field("childButtonStyle", &F::childButtonStyle)
      .Field("bounceLoopSequence", &F::bounceLoopSequence)
      .Field("childAnimationSequence", &F::childAnimationSequence)
      .Field("panelSequence", &F::panelSequence)
      .Field("imageTween", &F::imageTween);
  // The three child operations work on the children of buttonPanel and take the pause between
  // children as their optional number.
  t.Op("PlayAnimation", &F::PlayAnimation)
      .Op("ChangeSpriteWithAnimation", &F::ChangeSpriteWithAnimation)
      .Op("ShowPanelButtons", &F::ShowPanelButtons)
      .Op("CloseDrawerPanel", &F::CloseDrawerPanel)
      .OpFn("AnimateChildrenWithStyle", engine::ArgKind::Float,
            [](F& f, const engine::OpArg& arg) {
              f.AnimateChildrenWithStyle(f.buttonPanel.Get(), PauseOf(arg));
            })
      .OpFn("AnimateChildrenSequentially", engine::ArgKind::Float,
            [](F& f, const engine::OpArg& arg) {
              f.AnimateChildrenSequentially(f.buttonPanel.Get(), PauseOf(arg), f.totalChildAnimationTime);
            })
      .OpFn("AnimateChildrenScaleBounceLoop", engine::ArgKind::Float, [](F& f, const engine::OpArg& arg) {
        f.AnimateChildrenScaleBounceLoop(f.buttonPanel.Get(), PauseOf(arg), kBounceStep, kBounceStep);
      });
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void FullImageAnimator::RecordOwnRest() {
  // Only the first call records. On a later enable the element may still stand where a cut-off
  // animation left it, and that must not become its rest position.
  if (ownRestRecorded_) return;
  rectTransform = GetComponent<engine::RectTransform>();
  if (rectTransform) originalAnchoredPos = rectTransform->AnchoredPosition();
  ownRestRecorded_ = true;
}

void FullImageAnimator::OnEnable() {
  // Before a pop-up of this very element can move it.
  RecordOwnRest();
  if (enablePanelPopup) ShowPanelButtons();
  // If enablePanel_useChild is set as well, the end of the panel's opening starts this entrance
  // over.
  if (useModernChildStyle) AnimateChildrenWithStyle(buttonPanel.Get(), kChildPause);
  // On the first enable the idle loop is left to Start, which finds the canvas group first. Later
  // enables start it here.
  if (HasStarted() && enableSwitch) PlayAnimation();
}

void FullImageAnimator::Start() {
  RecordOwnRest();
  // The group is taken from the image's object, not from this one, so that a fade acts on the
  // picture. PlayAnimation makes the same choice.
  if (targetImage && !canvasGroup) canvasGroup = &GroupOn(targetImage->gameObject);
  if (enableSwitch) PlayAnimation();
}

void FullImageAnimator::Update() {
  // enableSwitch governs both the idle loop and the slideshow; without sprites or an image only
  // the loop remains.
  if (!enableSwitch || sprites.empty() || !targetImage) return;
  // Unscaled time keeps the slideshow going while the game is paused.
  timer += engine::Time::UnscaledDeltaTime();
  if (timer >= changeInterval) {
    ChangeSpriteWithAnimation();
    timer = 0;
  }
}

void FullImageAnimator::OnDisable() {
  for (engine::TweenHandle* running : std::initializer_list<engine::TweenHandle*>{
           &bounceLoopSequence, &childAnimationSequence, &panelSequence, &imageTween, &sequential_})
    running->Kill();
  // The handles are registered fields, so they are emptied after the kill and do not keep pointing
  // at ended tweens.
  bounceLoopSequence = {};
  childAnimationSequence = {};
  panelSequence = {};
  imageTween = {};
  if (buttonPanel)
    for (Transform* child : buttonPanel->Children()) engine::Tweens::Kill(child);
  if (rectTransform) engine::Tweens::Kill(rectTransform.Get());
  if (canvasGroup) engine::Tweens::Kill(canvasGroup.Get());
  StopIdle();
}

// ---- Idle animation and slideshow --------------------------------------------------------------

void FullImageAnimator::PlayAnimation() {
  StopIdle();
  // Checked after the stop, so a type outside the table still ends the running loop. None does the
  // same: its recipe has no steps and Play returns an inactive handle.
  if (!rectTransform || !InRange(animationType, 29)) return;
  const a::Recipe& recipe = Recipes()[static_cast<std::size_t>(animationType)];
  engine::CanvasGroup* group = canvasGroup.Get();
  if (a::UsesOpacity(recipe)) {
    if (!group) {
      canvasGroup = &GroupOn(targetImage ? targetImage->gameObject : gameObject);
      group = canvasGroup.Get();
    }
    // StopIdle has already given back any borrowed opacity, so this reads the resting value and
    // not one from the middle of a fade.
    restAlpha_ = group->alpha;
    holdsAlpha_ = true;
  }
  // Offsets count from the recorded rest position, not from where the element is now, so repeated
  // starts do not make it drift.
  idle_ = a::Play(recipe, {*rectTransform, group, originalAnchoredPos, *this});
}

void FullImageAnimator::StopIdle() {
  // The pose is reset only if a loop was really running. With no active loop the element keeps its
  // current place, turn and scale, and no jump is seen.
  if (idle_.IsActive() && rectTransform) {
    // A restart begins from rest, not from wherever the loop was stopped.
    idle_.Kill();
    rectTransform->SetAnchoredPosition(originalAnchoredPos);
    transform.SetLocalRotation(kNoRotation);
    transform.SetLocalScale(Vector3{1});
  }
  idle_ = {};
  // Kept apart from the pose, because the loop may already have ended while its opacity is still
  // borrowed.
  if (holdsAlpha_ && canvasGroup) canvasGroup->alpha = restAlpha_;
  holdsAlpha_ = false;
}

void FullImageAnimator::ChangeSpriteWithAnimation() {
  if (!rectTransform || sprites.empty() || !targetImage) return;
  engine::Tweens::Kill(rectTransform.Get());
  if (canvasGroup) engine::Tweens::Kill(canvasGroup.Get());
  // An idle loop may be scaling or fading the same element, so it ends before the shrink begins.
  StopIdle();
  // The sprite changes at scale 0, where the swap cannot be seen. Shrinking and growing take 0.2 s
  // each, so the idle loop returns after 0.4 s.
  imageTween = engine::Tweens::Scale(transform, 0.0f, kSlideshowStep)
                   .SetEase(animationEase)
                   .SetUpdate(true)
                   .SetLink(*this)
                   .OnComplete([this] {
                     // The list or the image may have changed during the shrink, so both are
                     // checked again before use.
                     if (sprites.empty() || !targetImage) return;
                     const int count = static_cast<int>(sprites.size());
                     // The index is a content field and may be out of range or negative. With 3
                     // sprites, 2 goes on to 0, and -5 gives -4 % 3 = -1, then (-1 + 3) % 3 = 2.
                     currentIndex = ((currentIndex + 1) % count + count) % count;
                     targetImage->SetSprite(sprites[static_cast<std::size_t>(currentIndex)]);
                     // The second half goes into the same handle, so OnDisable can stop it as
                     // well.
                     imageTween = engine::Tweens::Scale(transform, 1.0f, kSlideshowStep)
                                      .SetEase(animationEase)
                                      .SetUpdate(true)
                                      .SetLink(*this)
                                      .OnComplete([this] { PlayAnimation(); });
                   });
}

// ---- The panel ---------------------------------------------------------------------------------

Vector3 FullImageAnimator::PanelRest() {
  // The first call comes before an opening or closing has moved the panel. Later calls return that
  // record, so reopening a panel halfway through a slide still leads to the right place.
  if (!panelRestRecorded_ && buttonPanel) {
    panelRest_ = PlaceOf(*buttonPanel);
    panelRestRecorded_ = true;
  }
  return panelRest_;
}

void FullImageAnimator::ShowPanelButtons() {
  // Keeps the pop-up on for later enables, and AnimateChildrenSequentially works only while this
  // is set.
  enablePanelPopup = true;
  if (!buttonPanel) return;
  Transform& panel = *buttonPanel;
  engine::CanvasGroup& group = GroupOn(panel.gameObject);
  group.alpha = 0;
  const Vector3 rest = PanelRest();
  // The full rest pose comes first because the row below sets only what its style needs. A panel
  // left half turned by an opening that was cut off would otherwise keep that angle under a style
  // that only slides.
  SetPlace(panel, rest);
  panel.SetLocalScale(Vector3{1});
  panel.SetLocalRotation(kNoRotation);
  panelSequence.Kill();

  engine::Sequence open = engine::Sequence::Create();
  // An unknown style counts as None, which has no steps and is therefore made visible directly.
  const Open style = InRange(panelOpenStyle, 15) ? panelOpenStyle : Open::None;
  const PanelOpening& opening = Openings()[static_cast<std::size_t>(style)];
  if (style == Open::None) group.alpha = 1;
  if (opening.scale) panel.SetLocalScale(*opening.scale);
  if (opening.turnZ != 0) panel.SetLocalRotation(engine::Euler(0, 0, opening.turnZ));
  // For DrawerLeft with rest x 0 the panel starts at -600. Styles without an offset simply stay at
  // rest.
  SetPlace(panel, rest + Vector3{opening.offset, 0});
  for (const PanelStep& s : opening.steps) {
    Tween step;
    switch (s.motion) {
      case PanelMotion::Scale:
        step = engine::Tweens::Scale(panel, s.value, s.duration);
        break;
      case PanelMotion::ScaleY:
        step = engine::Tweens::ScaleY(panel, s.value, s.duration);
        break;
      case PanelMotion::Turn:
        step = engine::Tweens::LocalRotate(panel, {0, 0, s.value}, s.duration);
        break;
      case PanelMotion::Home:
        // The way home always leads to the recorded rest, so it does not depend on the start
        // offset.
        step = MoveTo(panel, rest, s.duration);
        break;
      case PanelMotion::Fade:
        step = engine::Tweens::Fade(group, s.value, s.duration);
        break;
    }
    step.SetEase(s.ease);
    if (s.joined)
      open.Join(step);
    else
      open.Append(step);
  }
  open.SetUpdate(true).SetLink(*this);
  // The children wait for the whole opening, so they do not animate while the panel is still
  // moving.
  if (enablePanel_useChild)
    open.OnComplete([this] { AnimateChildrenWithStyle(buttonPanel.Get(), kChildPause); });
  panelSequence = open;
}

void FullImageAnimator::CloseDrawerPanel() {
  if (!buttonPanel) return;
  Transform& panel = *buttonPanel;
  // Only the two drawer styles travel, and by the same distance as when opening. A panel of
  // another style moves to its rest place, or stays there, and fades out.
  Vector3 target = PanelRest();
  if (panelOpenStyle == Open::DrawerRight) target.x += kDrawerTravel;
  if (panelOpenStyle == Open::DrawerLeft) target.x -= kDrawerTravel;
  engine::CanvasGroup& group = GroupOn(panel.gameObject);
  // An opening still in progress would pull the panel the other way.
  panelSequence.Kill();
  engine::Sequence close = engine::Sequence::Create();
  // The panel may be destroyed during the closing, so the callback holds a checked reference and
  // not the bare one.
  engine::Ref<Transform> closing(&panel);
  // The fade is over after 0.3 s and the move after 0.4 s; only then is the panel's object
  // switched off.
  close.Append(MoveTo(panel, target, kCloseSeconds).SetEase(Ease::InOutQuad))
      .Join(engine::Tweens::Fade(group, 0, kCloseFadeSeconds))
      .SetUpdate(true)
      .SetLink(*this)
      .OnComplete([closing] {
        if (closing) closing->gameObject.SetActive(false);
      });
  panelSequence = close;
}

// ---- The children ------------------------------------------------------------------------------

const FullImageAnimator::ChildRest& FullImageAnimator::RestOf(Transform& child) {
  // Entries of destroyed children are dropped first. Since each call may remove or add entries,
  // the returned reference is good only until the next one, and callers copy what they need.
  std::erase_if(childRests_, [](const ChildRest& r) { return !r.child; });
  for (const ChildRest& r : childRests_)
    if (r.child == &child) return r;
  // A child is recorded the first time it is seen, so this must be called before anything changes
  // its place or scale.
  childRests_.push_back({engine::Ref<Transform>(&child), PlaceOf(child), child.LocalScale()});
  return childRests_.back();
}

void FullImageAnimator::AnimateChildrenWithStyle(Transform* parent, float delayBetween) {
  if (!parent) return;
  childAnimationSequence.Kill();
  engine::Sequence entrance = engine::Sequence::Create();
  entrance.SetUpdate(true).SetLink(*this);
  // Stored before the style is checked, so with an unknown style the old entrance has ended and an
  // empty sequence takes its place.
  childAnimationSequence = entrance;
  if (!InRange(childButtonStyle, 13)) return;
  const ChildEntrance& style = Entrances()[static_cast<std::size_t>(childButtonStyle)];
  // Despite the field's name this is the time of a single step of one child, not of the whole row
  // of children.
  const float d = totalChildAnimationTime;
  bool bounce = false;
  const std::vector<Transform*> children = parent->Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    Transform& child = *children[i];
    // Inactive children are skipped but still counted in i, so the wave's shape follows the
    // position among all siblings.
    if (!child.gameObject.ActiveSelf()) continue;
    // A copy, taken before the start state below moves or scales the child.
    const ChildRest rest = RestOf(child);
    bounce = bounce || childButtonStyle == Child::ScaleBounce;

    // The start state, at once.
    if (style.scale) child.SetLocalScale(*style.scale);
    if (style.turn) child.SetLocalRotation(engine::Euler(*style.turn));
    Vector2 offset{0};
    switch (style.offsetKind) {
      case Offset::None:
        break;
      case Offset::Fixed:
        offset = style.offset;
        break;
      case Offset::EitherSide:
        // Starts 300 to the left or to the right with about equal chance, at the child's own
        // height.
        offset = {engine::Random::Value() > 0.5f ? -style.offset.x : style.offset.x, 0};
        break;
      case Offset::Wave:
        // Child 0 starts at its rest height, child 1 about 24 above it, child 3 about 50 above,
        // and child 7 about 18 below.
        offset = {0, style.offset.y * std::sin(0.5f * static_cast<float>(i))};
        break;
    }
    // Styles without an offset do not touch the place at all.
    if (style.offsetKind != Offset::None) SetPlace(child, rest.place + Vector3{offset, 0});
    engine::CanvasGroup* group = nullptr;
    // The Fade step below uses this group without a check, which is why its row has to be marked
    // transparent.
    if (style.transparent) {
      group = &GroupOn(child.gameObject);
      group->alpha = 0;
    }

    // All children share one sequence and so enter one after another. With BouncePop and a pause
    // of 0.08 s each takes 0.2 + 0.3 + 0.08 = 0.58 s, and the third starts at 1.16 s. Their start
    // states are already set by then, so waiting children stand ready.
    for (const ChildStep& s : style.steps) {
      const float duration = s.duration == kD ? d : s.duration;
      Tween step;
      switch (s.motion) {
        case ChildMotion::Scale:
          step = engine::Tweens::Scale(child, s.value, duration);
          break;
        case ChildMotion::HomeX:
          step = MoveXTo(child, rest.place.x, duration);
          break;
        case ChildMotion::HomeY:
          step = MoveYTo(child, rest.place.y, duration);
          break;
        case ChildMotion::Home:
          step = MoveTo(child, rest.place, duration);
          break;
        case ChildMotion::Turn:
          step = engine::Tweens::LocalRotate(child, Vector3{0}, duration);
          break;
        case ChildMotion::Fade:
          step = engine::Tweens::Fade(*group, s.value, duration);
          break;
      }
      step.SetEase(s.ease);
      if (s.joined)
        entrance.Join(step);
      else
        entrance.Append(step);
    }
    entrance.AppendInterval(delayBetween);
  }
  // Runs only if at least one active child was found. The ScaleBounce row is empty, so this loop
  // is the whole effect.
  if (bounce) AnimateChildrenScaleBounceLoop(parent, kBounceStep, kBounceStep, kBounceStep);
}

void FullImageAnimator::AnimateChildrenScaleBounceLoop(Transform* parent, float delayBetween,
                                                       float scaleUpAmount, float scaleTime) {
  if (!parent) return;
  bounceLoopSequence.Kill();
  bounceLoopSequence = {};
  engine::Sequence loop = engine::Sequence::Create();
  for (Transform* child : std::vector<Transform*>(parent->Children())) {
    if (!child->gameObject.ActiveSelf()) continue;
    // The recorded scale, not the current one: a round that begins in the middle of a bounce would
    // otherwise add to the size each time.
    const Vector3 s = RestOf(*child).scale;
    // A child at scale 1 grows to 1.1 in x and y and returns, with z unchanged. With the step of
    // 0.1 each child takes 0.3 s, so four children make a round of 1.2 s.
    loop.Append(engine::Tweens::Scale(*child, {s.x + scaleUpAmount, s.y + scaleUpAmount, s.z}, scaleTime)
                    .SetEase(Ease::OutQuad))
        .Append(engine::Tweens::Scale(*child, s, scaleTime).SetEase(Ease::OutBack))
        .AppendInterval(delayBetween);
  }
  // Nothing to bounce (or no time to do it in): a loop would only spin a sequence a frame.
  if (loop.Duration() <= 0) {
    loop.Kill();
    return;
  }
  engine::Ref<Transform> again(parent);
  // Each round is built anew when the last one ends, instead of looping one sequence, so children
  // added or switched on meanwhile join in the next round. If none is active at that point the
  // loop ends and does not resume by itself.
  loop.SetUpdate(true).SetLink(*this).OnComplete([this, again, delayBetween, scaleUpAmount, scaleTime] {
    if (again) AnimateChildrenScaleBounceLoop(again.Get(), delayBetween, scaleUpAmount, scaleTime);
  });
  bounceLoopSequence = loop;
}

void FullImageAnimator::AnimateChildrenSequentially(Transform* parent, float delayBetween, float duration) {
  // Does nothing unless the pop-up is enabled, which ShowPanelButtons also sees to.
  if (!enablePanelPopup || !parent) return;
  sequential_.Kill();
  const std::vector<Transform*> children = parent->Children();
  // All active children are hidden before the first one grows; otherwise those waiting their turn
  // would be seen at full size and then vanish.
  for (Transform* child : children)
    if (child->gameObject.ActiveSelf()) child->SetLocalScale(Vector3{0});
  engine::Sequence grow = engine::Sequence::Create();
  for (Transform* child : children) {
    if (!child->gameObject.ActiveSelf()) continue;
    // The duration applies to each child. With 0.3 s and a pause of 0.08 s, the third one starts
    // at 0.76 s.
    grow.Append(engine::Tweens::Scale(*child, 1.0f, duration).SetEase(Ease::OutBack))
        .AppendInterval(delayBetween);
  }
  grow.SetUpdate(true).SetLink(*this);
  // This has a handle of its own, so starting it does not end a styled entrance held in
  // childAnimationSequence.
  sequential_ = grow;
}

}  // namespace Varkhold
