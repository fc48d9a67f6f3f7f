/*
 * Reads a route's steps from JSON, writes them back and checks that each step's objects suit its
 * action. Reading reports faults under the key they belong to and carries on with the rest of the
 * step, while the target is filled in by a callback once its reference is resolved. The check
 * comes after that, and relies on the flags Read leaves in the step to pass over what was already
 * reported. Both directions take the action names from one table.
 */
#include "game/autopilot/AutopilotRoute.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/ui/Button.h"
#include "game/interaction/Item_Script.h"
#include "game/level/LevelCompleteTrigger.h"
#include "game/level/SaverScript.h"

namespace engine {

// A route step in the content: {"do": "use", "target": {"ref": "id"}, ...}.
template <>
struct FieldCodec<Varkhold::RouteStep> {
  // Only declared here: Register needs the specialization known before it uses the steps field,
  // while the definitions need kActions, which comes in between.
  static std::string TypeName();
  static void Read(const nlohmann::json& j, Varkhold::RouteStep& step, LoadContext& ctx);
  static nlohmann::json Write(const Varkhold::RouteStep& step);
};

}  // namespace engine

namespace Varkhold {

namespace {

struct ActionName {
  RouteAction action;
  const char* name;
};
// A new RouteAction needs an entry here; without one, Read rejects its name and RouteActionName
// gives "?". The error texts in Read spell the names out separately.
constexpr ActionName kActions[] = {{RouteAction::Use, "use"},     {RouteAction::Carry, "carry"},
                                   {RouteAction::Goto, "goto"},   {RouteAction::Exit, "exit"},
                                   {RouteAction::Press, "press"}, {RouteAction::Resume, "resume"}};

std::vector<std::string> Names(std::initializer_list<const char*> names) {
  return {names.begin(), names.end()};
}

// Null covers both an empty reference and an object without the script, so callers need one test.
Item_Script* ItemOn(const engine::Ref<engine::GameObject>& object) {
  return object ? object->GetComponent<Item_Script>() : nullptr;
}

// What is wrong with the step's objects for its action, or "".
std::string Misfit(const RouteStep& step) {
  if (!step.target) return "needs a \"target\"";
  // Tested ahead of the switch, so the cases for the other actions need not look at "to".
  if (step.to && step.action != RouteAction::Carry) return "\"to\" belongs to a \"carry\" step only";
  switch (step.action) {
    case RouteAction::Use:
      if (!ItemOn(step.target)) return "its target has no Item_Script, so there is nothing to use";
      break;
    case RouteAction::Carry: {
      const Item_Script* item = ItemOn(step.target);
      if (!item || (item->itemType != ItemType::Box && item->itemType != ItemType::Ladder))
        return "its target is not a box or a ladder (an Item_Script of itemType Box or Ladder)";
      if (!step.to)
        return "needs \"to\": where the " + std::string(item->itemType == ItemType::Box ? "box" : "ladder") +
               " goes";
      // Area may be null for a box, which can go to any object; only a ladder needs an item of the
      // right type there.
      const Item_Script* area = ItemOn(step.to);
      if (item->itemType == ItemType::Ladder && (!area || area->itemType != ItemType::LadderPuttingArea))
        return "a ladder goes \"to\" a ladder putting area (an Item_Script of itemType LadderPuttingArea)";
      break;
    }
    case RouteAction::Exit:
      if (!step.target->GetComponent<::LevelCompleteTrigger>())
        return "its target is not a level exit (no LevelCompleteTrigger)";
      break;
    case RouteAction::Resume:
      if (!step.target->GetComponent<SaverScript>()) return "its target is not a checkpoint (no SaverScript)";
      break;
    case RouteAction::Press:
      if (!step.target->GetComponent<engine::Button>()) return "its target is not a button (no Button)";
      break;
    // Any object has a position to walk to, so having a target is enough.
    case RouteAction::Goto:
      break;
  }
  return "";
}

void CheckSteps(const AutopilotRoute& route, engine::ValidationReport& report) {
  for (std::size_t i = 0; i < route.steps.size(); ++i) {
    const RouteStep& step = route.steps[i];
    // A reference to nothing was reported by the loader, with its path.
    if (step.misread || (step.targetGiven && !step.target) || (step.toGiven && !step.to)) continue;
    // At most one fault is reported for a step, the first that Misfit meets.
    std::string misfit = Misfit(route.steps[i]);
    if (!misfit.empty()) report.Error(route, DescribeStep(route.steps, i) + ": " + misfit);
  }
}

}  // namespace

const char* RouteActionName(RouteAction action) {
  for (const auto& a : kActions)
    if (a.action == action) return a.name;
  return "?";
}

std::string DescribeStep(const std::vector<RouteStep>& steps, std::size_t index) {
  // An index past the end is named by its number alone: with 5 steps, index 5 gives "step 5".
  if (index >= steps.size()) return fmt::format("step {}", index);
  const RouteStep& step = steps[index];
  // The live object's name comes first; the name saved at loading serves once the object is gone.
  const std::string name = step.target ? step.target->name : step.targetName;
  return fmt::format("step {} \"{} {}\"", index, RouteActionName(step.action),
                     name.empty() ? "(nothing)" : name);
}

void AutopilotRoute::Register(engine::TypeBuilder<AutopilotRoute>& t) {
  t.Field("steps", &AutopilotRoute::steps);
  t.Validate(CheckSteps);
}

}  // namespace Varkhold

namespace engine {

using Varkhold::RouteAction;
using Varkhold::RouteStep;

std::string FieldCodec<RouteStep>::TypeName() {
  return "RouteStep";
}

void FieldCodec<RouteStep>::Read(const nlohmann::json& j, RouteStep& step, LoadContext& ctx) {
  if (!j.is_object())
    return ctx.Error("expected a route step {\"do\": \"use\", \"target\": {\"ref\": \"id\"}}, got " +
                     JsonKind(j));
  static const std::vector<std::string> keys =
      Varkhold::Names({"do", "target", "to", "seconds", "radius", "timeout"});
  // An unknown key is an error but does not stop the read, so one load can report several faults
  // in the same step.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
    std::string hint = ClosestName(it.key(), keys);
    LoadContext::Segment seg(ctx, it.key());
    ctx.Error("unknown key \"" + it.key() + "\" on a route step" +
              (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
  }
  // An explicit null counts as not given, so the check reports it as a missing target and not as a
  // reference the loader has dealt with.
  step.targetGiven = j.contains("target") && !j["target"].is_null();
  step.toGiven = j.contains("to") && !j["to"].is_null();
  step.misread = !j.contains("do");
  if (!j.contains("do")) {
    ctx.Error("a route step needs \"do\": use, carry, goto, exit, press or resume");
  } else {
    LoadContext::Segment seg(ctx, "do");
    const nlohmann::json& action = j["do"];
    std::vector<std::string> names;
    bool found = false;
    for (const auto& a : Varkhold::kActions) {
      names.push_back(a.name);
      if (action.is_string() && action.get<std::string>() == a.name) {
        step.action = a.action;
        found = true;
      }
    }
    if (!found) {
      // A value that is not a string is quoted as JSON, so "do": 5 is reported as "5", and no
      // similar name is suggested.
      const std::string given = action.is_string() ? action.get<std::string>() : action.dump();
      const std::string hint = action.is_string() ? ClosestName(given, names) : "";
      step.misread = true;
      ctx.Error("\"" + given + "\" is not a route action (use, carry, goto, exit, press or resume)" +
                (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    }
  }
  if (j.contains("target")) {
    LoadContext::Segment seg(ctx, "target");
    std::string id;
    // The callback holds the step by reference and runs later, so the step must stay at the same
    // address until references are resolved; a steps vector that grew in between would leave it
    // writing to freed memory.
    if (detail::ReadRefId(j["target"], id, ctx) && !id.empty())
      ctx.DeferRef(id, [&step](GameObject& object, Component*) -> std::string {
        step.target = &object;
        step.targetName = object.name;
        return "";
      });
  }
  if (j.contains("to")) {
    LoadContext::Segment seg(ctx, "to");
    FieldCodec<Ref<GameObject>>::Read(j["to"], step.to, ctx);
  }
  // A missing key leaves the field at its default, such as 0.6 for the radius. A value below the
  // minimum is reported but stays in the step: a radius of 0.02 gives an error against 0.05 and is
  // not raised to it.
  auto number = [&](const char* key, float& value, float min) {
    if (!j.contains(key)) return;
    LoadContext::Segment seg(ctx, key);
    FieldCodec<float>::Read(j[key], value, ctx);
    if (value < min) ctx.Error(fmt::format("\"{}\" must be at least {}", key, min));
  };
  number("seconds", step.seconds, 0);
  number("radius", step.radius, 0.05f);
  number("timeout", step.timeout, 0.1f);
}

// The numbers are written even at their defaults, while an empty "to" is left out, as Misfit
// refuses a "to" only when it refers to something. A misread step still has the default action and
// is written as "use".
nlohmann::json FieldCodec<RouteStep>::Write(const RouteStep& step) {
  nlohmann::json out = {{"do", Varkhold::RouteActionName(step.action)},
                        {"target", FieldCodec<Ref<GameObject>>::Write(step.target)}};
  if (step.to) out["to"] = FieldCodec<Ref<GameObject>>::Write(step.to);
  out["seconds"] = step.seconds;
  out["radius"] = step.radius;
  out["timeout"] = step.timeout;
  return out;
}

}  // namespace engine
