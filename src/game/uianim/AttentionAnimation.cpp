/*
 * Turns a recipe, a plain list of steps, into one endless running tween or sequence. The small
 * builders fill in steps for the animators' tables, and Play then applies the preset pose, makes a
 * tween for each step and passes the result through Finish, which adds looping, real time and the
 * link to the owner. Nothing is stored here between calls: the caller keeps the returned handle
 * and is the one who kills it. A caller should ask UsesOpacity first, because Fade steps need a
 * CanvasGroup in the Element.
 */
#include "game/uianim/AttentionAnimation.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/scene/Ref.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Varkhold::attention {

using engine::Ease;
using engine::Vector3;

Step MoveX(float by, float duration, Ease ease) {
  return {Motion::MoveX, {by, 0, 0}, duration, ease};
}
// The distance goes into value.x here too, since MakeStep reads value.x for both axes.
Step MoveY(float by, float duration, Ease ease) {
  return {Motion::MoveY, {by, 0, 0}, duration, ease};
}
Step ScaleTo(float scale, float duration, Ease ease) {
  return {Motion::Scale, Vector3{scale}, duration, ease};
}
Step ScaleTo(Vector3 scale, float duration, Ease ease) {
  return {Motion::Scale, scale, duration, ease};
}
Step ScaleXTo(float scale, float duration, Ease ease) {
  return {Motion::ScaleX, {scale, 0, 0}, duration, ease};
}
Step TurnTo(float z, float duration, Ease ease) {
  return {Motion::Turn, {0, 0, z}, duration, ease};
}
Step FlipTo(Vector3 euler, float duration, Ease ease) {
  return {Motion::Flip, euler, duration, ease};
}
Step FadeTo(float alpha, float duration, Ease ease) {
  return {Motion::Fade, {alpha, 0, 0}, duration, ease};
}
Step ShakeMove(float strength, float duration, int vibrato) {
  return {Motion::ShakePosition, Vector3{strength}, duration, engine::Ease::Linear, false, vibrato};
}
Step ShakeTurn(float z, float duration, int vibrato) {
  return {Motion::ShakeRotation, {0, 0, z}, duration, engine::Ease::Linear, false, vibrato};
}
Step Joined(Step step) {
  step.joined = true;
  return step;
}

namespace {

// The tween system counts a shake's vibrato per second; the tables count it per shake.
int PerSecond(const Step& step) {
  // A step without length keeps its raw count, which avoids a division by zero. Otherwise 10
  // shakes over 0.5 s become 20 per second, and a slow shake still gets at least 1.
  if (step.duration <= 0) return step.vibrato;
  return std::max(1, static_cast<int>(std::lround(step.vibrato / step.duration)));
}

// Move targets are absolute, counted from e.rest: with rest x 50, MoveX(200) followed by
// MoveX(-200) goes to 250 and then to -150. A Fade without a group gives an empty tween.
engine::Tween MakeStep(const Step& step, const Element& e) {
  engine::Transform& t = e.rect.transform;
  switch (step.motion) {
    case Motion::MoveX:
      return engine::Tweens::AnchorPosX(e.rect, e.rest.x + step.value.x, step.duration).SetEase(step.ease);
    case Motion::MoveY:
      return engine::Tweens::AnchorPosY(e.rect, e.rest.y + step.value.x, step.duration).SetEase(step.ease);
    case Motion::Scale:
      return engine::Tweens::Scale(t, step.value, step.duration).SetEase(step.ease);
    case Motion::ScaleX:
      return engine::Tweens::ScaleX(t, step.value.x, step.duration).SetEase(step.ease);
    case Motion::Turn:
      return engine::Tweens::LocalRotate(t, step.value, step.duration).SetEase(step.ease);
    case Motion::Flip:
      return engine::Tweens::LocalRotate(t, step.value, step.duration, engine::RotateMode::FastBeyond360)
          .SetEase(step.ease);
    case Motion::Fade:
      if (!e.group) return {};
      return engine::Tweens::Fade(*e.group, step.value.x, step.duration).SetEase(step.ease);
    case Motion::ShakePosition:
      return engine::Tweens::ShakePosition(t, step.duration, step.value, PerSecond(step), 90, false, true);
    case Motion::ShakeRotation:
      return engine::Tweens::ShakeRotation(t, step.duration, step.value, PerSecond(step), 90, true);
  }
  return {};
}

void Apply(Preset preset, engine::RectTransform& rect, engine::Vector2 rest) {
  switch (preset) {
    case Preset::None:
      break;
    case Preset::Position:
      rect.SetAnchoredPosition(rest);
      break;
    case Preset::Scale:
      rect.transform.SetLocalScale(Vector3{1});
      break;
    case Preset::Rotation:
      rect.transform.SetLocalRotation(engine::Euler(Vector3{0}));
      break;
  }
}

template <class H>
H Finish(H handle, const Recipe& recipe, const Element& e) {
  // The template lets a Tween and a Sequence share these settings; -1 loops means endless.
  handle.SetLoops(-1, recipe.loop).SetUpdate(true).SetLink(e.owner);
  if (recipe.resetEachCycle) {
    engine::Ref<engine::RectTransform> rect(&e.rect);
    // The callback outlives this call, so it copies the preset and the rest position and checks
    // the reference before it touches the element.
    handle.OnStepComplete([rect, preset = recipe.preset, rest = e.rest] {
      if (rect) Apply(preset, *rect, rest);
    });
  }
  return handle;
}

}  // namespace

engine::TweenHandle Play(const Recipe& recipe, const Element& e) {
  if (recipe.steps.empty()) return {};
  // The preset comes before any tween is made, so the loop sets out from the preset pose.
  Apply(recipe.preset, e.rect, e.rest);
  if (recipe.steps.size() == 1 && recipe.pause <= 0) {
    engine::Tween step = MakeStep(recipe.steps.front(), e);
    // This is the lone Fade step without a CanvasGroup: the caller gets an inactive handle.
    if (!step.IsActive()) return {};
    return Finish(step, recipe, e);
  }
  engine::Sequence sequence = engine::Sequence::Create();
  for (const Step& s : recipe.steps) {
    engine::Tween step = MakeStep(s, e);
    if (s.joined)
      sequence.Join(step);
    else
      sequence.Append(step);
  }
  if (recipe.pause > 0) sequence.AppendInterval(recipe.pause);
  return Finish(sequence, recipe, e);
}

bool UsesOpacity(const Recipe& recipe) {
  return std::any_of(recipe.steps.begin(), recipe.steps.end(),
                     [](const Step& s) { return s.motion == Motion::Fade; });
}

std::vector<std::pair<int, std::string>> SharedTypeNames() {
  // The index in this list is the stored value and also the row in both recipe tables, so a new
  // name in the middle would shift the meaning of saved numbers.
  static const char* const kNames[] = {
      "None",
      "Bounce",
      "Shake",
      "Scale",
      "Fade",
      "Rotate",
      "Pulse",
      "Slide",
      "Wiggle",
      "Jump",
      "Hover",
      "Flip",
      "Flash",
      "ZoomInOut",
      "Swing",
      "ElasticStretch",
      "ElasticStretch2",
      "SideToSideThin",
      "CloudMoveEffect",
      "PhoneRing",
      "PhoneRingTwo",
      "Heartbeat",
      "PopSettle",
      "GlowFade",
      "TiltSwing",
      "Breathing",
      "DoubleTapRing",
      "BuzzVibrate",
      "TinyNudge",
  };
  std::vector<std::pair<int, std::string>> values;
  for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i) values.emplace_back(i, kNames[i]);
  return values;
}

}  // namespace Varkhold::attention
