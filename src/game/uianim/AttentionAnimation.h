// Attention animations: the endless loops that ButtonAnimator and FullImageAnimator play on one
// UI element. Each animator describes its types as a table of recipes, one row a type; this file
// turns a row into tweens.
//
// - A recipe of one step and no pause becomes one tween; anything longer becomes one sequence.
//   Either way the loop is endless and the result is a single handle, so stopping an animation
//   is one Kill.
// - Position steps are offsets from the element's rest position, fixed when the animation
//   starts (a later step of a sequence does not read where the element happens to be).
// - Every animation runs on real time, so an element shown while the game is paused still
//   moves, and it never outlives the animator that started it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Varkhold::attention {

enum class Motion {
  MoveX,          // anchored x to rest x + value.x
  MoveY,          // anchored y to rest y + value.x
  Scale,          // local scale to value
  ScaleX,         // local scale x to value.x
  Turn,           // local rotation to Euler angles value, the short way
  Flip,           // local rotation to value, allowed past 360 degrees
  Fade,           // group opacity to value.x
  ShakePosition,  // decaying jitter of the position, strength value
  ShakeRotation,  // decaying jitter of the rotation, strength value (degrees)
};

// What is put back at once before the first step (and after every cycle with resetEachCycle).
enum class Preset { None, Position, Scale, Rotation };

struct Step {
  Motion motion = Motion::Scale;
  engine::Vector3 value{0};
  float duration = 0;
  engine::Ease ease = engine::kDefaultEase;
  bool joined = false;  // runs together with the step before it
  int vibrato = 10;     // shakes: oscillations over the whole step
};

struct Recipe {
  engine::LoopType loop = engine::LoopType::Restart;
  std::vector<Step> steps;  // none: the type animates nothing
  float pause = 0;          // held after the steps, every cycle
  Preset preset = Preset::None;
  bool resetEachCycle = false;
};

// The steps of the tables, spelled the way the tables read.
Step MoveX(float by, float duration, engine::Ease ease);
Step MoveY(float by, float duration, engine::Ease ease);
Step ScaleTo(float scale, float duration, engine::Ease ease);
Step ScaleTo(engine::Vector3 scale, float duration, engine::Ease ease);
Step ScaleXTo(float scale, float duration, engine::Ease ease = engine::kDefaultEase);
Step TurnTo(float z, float duration, engine::Ease ease);
Step FlipTo(engine::Vector3 euler, float duration, engine::Ease ease);
Step FadeTo(float alpha, float duration, engine::Ease ease = engine::kDefaultEase);
Step ShakeMove(float strength, float duration, int vibrato);
Step ShakeTurn(float z, float duration, int vibrato);
Step Joined(Step step);

// The element an animation plays on.
struct Element {
  engine::RectTransform& rect;
  engine::CanvasGroup* group = nullptr;  // needed by Fade steps; they are skipped without it
  engine::Vector2 rest{0};               // the anchored position the offsets start from
  const engine::Object& owner;           // the animator: the animation stops when it is destroyed
};

// Starts the recipe on the element; the handle is inactive for a recipe without steps.
engine::TweenHandle Play(const Recipe& recipe, const Element& element);
bool UsesOpacity(const Recipe& recipe);

// The content names of the attention types 0 (None) to 28 that both animators share, by value.
std::vector<std::pair<int, std::string>> SharedTypeNames();

}  // namespace Varkhold::attention
