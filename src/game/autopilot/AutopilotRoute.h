// AutopilotRoute: the intended way through a level, as data: the steps the autopilot takes in
// order. The level says what comes next; the bot only works out how to do it.
//
// A step is {"do": ACTION, "target": {"ref": "id"}, ...}:
//   "use"    walk to the target's reach, aim at it and use it the way its kind asks (take it, open
//            it, read and close it, solve its padlock, hold it, hide in it and leave...). A key
//            the target's lock wants is taken into the hand from the inventory first.
//   "carry"  pick up the target (a box or a ladder) and take it "to" an object: a ladder to its
//            putting area, a box to the spot where the player puts it down.
//   "goto"   walk to the target's position (within "radius" metres).
//   "exit"   walk into the target's level exit (a LevelCompleteTrigger) and wait for the level
//            to be complete.
//   "press"  press the target on-screen button (a tap, or a click): a menu's play button.
//   "resume" no action: a run that starts at the target checkpoint (a SaverScript), as a
//            reloaded level does, starts with the step after this one.
// Optional: "seconds" (how long to stay hidden, or to wait after a goto), "timeout" (game
// seconds the step may take, default 90).
//
// - Steps are named by their index in `steps` (the JSON path's number) and their action and
//   target: step 4 "use Cabinet".
// - Loading reports a step that names an unknown action or key, points at nothing, or points at
//   an object of the wrong kind (a "use" of an object without an Item_Script, an "exit" that is
//   not a level exit...).
#pragma once

#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

enum class RouteAction { Use, Carry, Goto, Exit, Press, Resume };

struct RouteStep {
  RouteAction action = RouteAction::Use;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> to;
  std::string targetName;  // as loaded, to name the step once its target is gone
  // What the content said, so a step the loader found fault with is not reported twice.
  bool misread = false;  // no action, or an unknown one
  bool targetGiven = false;
  bool toGiven = false;
  float seconds = 0;
  float radius = 0.6f;
  float timeout = 90;
};

// "use", "carry", ...
const char* RouteActionName(RouteAction action);
// step 4 "use Cabinet"
std::string DescribeStep(const std::vector<RouteStep>& steps, std::size_t index);

class AutopilotRoute final : public engine::Component {
 public:
  std::vector<RouteStep> steps;

  static void Register(engine::TypeBuilder<AutopilotRoute>& t);
};

}  // namespace Varkhold
