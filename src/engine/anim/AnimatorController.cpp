/*
 * Turns JSON into controllers that are not changed afterwards, and looks them up by file name or
 * reads them from a component field. Parse works in a fixed order, parameters, states, default
 * state, transitions, because later sections are checked against earlier ones and transitions
 * store state indexes. The helpers stop at the first problem and return false with an error that
 * begins with a path relative to their own part; callers put their location in front, giving texts
 * such as "/transitions/0/conditions/1/mode: ...". A failed parse yields an empty controller, not
 * a partial one.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <map>
#include <mutex>

#include "engine/anim/AnimationFiles.h"
#include "engine/content/Content.h"

namespace engine {

namespace {

// The caller has already checked that j is an object. The comma form used throughout this code
// assigns the message first and then returns the value after the comma, here false.
bool OnlyKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, std::string& error) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    std::string list;
    for (const char* k : keys) {
      known = known || it.key() == k;
      list += (list.empty() ? "" : ", ") + std::string(k);
    }
    if (!known) return error = "/" + it.key() + ": unknown field (expected " + list + ")", false;
  }
  return true;
}

// A number that fits a float; otherwise `why` says what is wrong with it.
bool ReadFloat(const nlohmann::json& j, float& out, std::string& why) {
  if (!j.is_number()) return why = "expected a number", false;
  // The check comes before the cast because converting a double outside float's range is
  // undefined.
  if (std::string problem = detail::FloatProblem(j); !problem.empty()) return why = problem, false;
  out = static_cast<float>(j.get<double>());
  return true;
}

// A string value, or "" when absent or of another type (which then fails the caller's check).
std::string StringOr(const nlohmann::json& j, const char* key, const char* absent) {
  if (!j.contains(key)) return absent;
  return j[key].is_string() ? j[key].get<std::string>() : "";
}

std::string Suggestion(std::string_view name, const std::vector<std::string>& candidates) {
  std::string hint = ClosestName(name, candidates);
  return hint.empty() ? "" : " (did you mean \"" + hint + "\"?)";
}

bool ParseParameters(const nlohmann::json& j, AnimatorController::Data& d, std::string& error) {
  if (!j.is_array()) return error = "/parameters: expected an array", false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string at = "/parameters/" + std::to_string(i);
    const auto& p = j[i];
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
      return error = at + ": expected {\"name\", \"type\", \"default\"}", false;
    std::string e;
    if (!OnlyKeys(p, {"name", "type", "default"}, e)) return error = at + e, false;
    AnimatorParameter param;
    param.name = p["name"].get<std::string>();
    // A missing type means Float; a type that is not a string becomes empty and ends in the error
    // branch below.
    std::string type = StringOr(p, "type", "Float");
    if (type == "Float") {
      param.type = AnimatorParameterType::Float;
      if (p.contains("default")) {
        if (!ReadFloat(p["default"], param.defaultFloat, e)) return error = at + "/default: " + e, false;
      }
    } else if (type == "Bool") {
      param.type = AnimatorParameterType::Bool;
      if (p.contains("default")) {
        if (!p["default"].is_boolean()) return error = at + "/default: expected true or false", false;
        param.defaultBool = p["default"].get<bool>();
      }
    } else if (type == "Trigger") {
      param.type = AnimatorParameterType::Trigger;
    } else {
      return error = at + "/type: expected \"Float\", \"Bool\" or \"Trigger\"", false;
    }
    // The animator keeps parameters in a map by name, so a second one would overwrite the first.
    for (const auto& other : d.parameters)
      if (other.name == param.name)
        return error = at + ": a second parameter named \"" + param.name + "\"", false;
    d.parameters.push_back(std::move(param));
  }
  return true;
}

// Needs d.parameters to be filled already, since speedParameter is looked up there. A state
// without a clip, or with a null one, is accepted; the animator then leaves the pose as it is.
bool ParseStates(const nlohmann::json& j, AnimatorController::Data& d, std::string& error) {
  if (!j.is_array() || j.empty()) return error = "/states: expected a non-empty array of states", false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string at = "/states/" + std::to_string(i);
    const auto& s = j[i];
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
      return error = at + ": expected {\"name\", \"clip\", \"speed\", \"loop\"}", false;
    std::string e;
    if (!OnlyKeys(s, {"name", "clip", "speed", "speedParameter", "loop"}, e)) return error = at + e, false;
    AnimatorStateInfo state;
    state.name = s["name"].get<std::string>();
    if (s.contains("clip") && !s["clip"].is_null()) {
      if (s["clip"].is_string())
        state.clip = AnimationClip::Find(s["clip"].get<std::string>(), e);
      else
        state.clip = AnimationClip::Parse(s["clip"], state.name, e);
      // An inline clip's error already begins with its JSON path, while Find gives a plain
      // sentence, hence the colon only for a name.
      if (!state.clip) return error = at + "/clip" + (s["clip"].is_string() ? ": " : "") + e, false;
    }
    if (s.contains("speed")) {
      if (!ReadFloat(s["speed"], state.speed, e)) return error = at + "/speed: " + e, false;
    }
    if (s.contains("speedParameter")) {
      const auto& name = s["speedParameter"];
      const AnimatorParameter* param = nullptr;
      std::vector<std::string> floats;
      for (const auto& p : d.parameters)
        if (p.type == AnimatorParameterType::Float) {
          floats.push_back(p.name);
          if (name.is_string() && p.name == name.get<std::string>()) param = &p;
        }
      if (!param)
        return error = at + "/speedParameter: expected the name of a Float parameter" +
                       (name.is_string() ? Suggestion(name.get<std::string>(), floats) : ""),
               false;
      state.speedParameter = param->name;
    }
    // The clip's wrap mode sets the default and an explicit "loop" overrides it below. PingPong
    // and ClampForever give false, so such a state plays through and holds its last pose.
    state.loop = state.clip && state.clip.wrapMode() == WrapMode::Loop;
    if (s.contains("loop")) {
      if (!s["loop"].is_boolean()) return error = at + "/loop: expected true or false", false;
      state.loop = s["loop"].get<bool>();
    }
    // Lookups by name stop at the first match, so a second state of the same name could never be
    // reached by it.
    for (const auto& other : d.states)
      if (other.name == state.name)
        return error = at + ": a second state named \"" + state.name + "\"", false;
    d.states.push_back(std::move(state));
  }
  return true;
}

bool ParseCondition(const nlohmann::json& c, const AnimatorController::Data& d, AnimatorCondition& cond,
                    std::string& error) {
  if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string())
    return error = ": expected {\"parameter\", \"mode\", \"threshold\"}", false;
  if (!OnlyKeys(c, {"parameter", "mode", "threshold"}, error)) return false;
  cond.parameter = c["parameter"].get<std::string>();
  const AnimatorParameter* param = nullptr;
  std::vector<std::string> names;
  for (const auto& p : d.parameters) {
    names.push_back(p.name);
    if (p.name == cond.parameter) param = &p;
  }
  if (!param)
    return error = "/parameter: no parameter \"" + cond.parameter + "\"" + Suggestion(cond.parameter, names),
           false;
  // The default mode follows the type: {"parameter": "Jump"} means If for a trigger and Greater
  // for a float. A mode that is not a string becomes empty and is refused at the end.
  std::string mode = StringOr(c, "mode", param->type == AnimatorParameterType::Float ? "Greater" : "If");
  bool isFloat = param->type == AnimatorParameterType::Float;
  // The animator stores a float and a bool side by side in each parameter; a mode of the wrong
  // kind would test the half that the matching setter does not write.
  if (mode == "If" || mode == "IfNot") {
    if (isFloat)
      return error = "/mode: \"" + mode + "\" tests a bool or trigger; use \"Greater\" or \"Less\"", false;
    cond.mode = mode == "If" ? AnimatorCondition::Mode::If : AnimatorCondition::Mode::IfNot;
  } else if (mode == "Greater" || mode == "Less") {
    if (!isFloat) return error = "/mode: \"" + mode + "\" tests a float; use \"If\" or \"IfNot\"", false;
    cond.mode = mode == "Greater" ? AnimatorCondition::Mode::Greater : AnimatorCondition::Mode::Less;
  } else {
    return error = "/mode: expected \"If\", \"IfNot\", \"Greater\" or \"Less\"", false;
  }
  if (c.contains("threshold")) {
    std::string why;
    if (!ReadFloat(c["threshold"], cond.threshold, why)) return error = "/threshold: " + why, false;
  }
  return true;
}

bool ParseTransitions(const nlohmann::json& j, AnimatorController::Data& d, std::string& error) {
  if (!j.is_array()) return error = "/transitions: expected an array", false;
  std::vector<std::string> stateNames;
  for (const auto& s : d.states) stateNames.push_back(s.name);
  // Unknown names give -2 because -1 already means any state in from.
  auto stateIndex = [&](const std::string& name) -> int {
    for (std::size_t i = 0; i < d.states.size(); ++i)
      if (d.states[i].name == name) return static_cast<int>(i);
    return -2;
  };
  for (std::size_t i = 0; i < j.size(); ++i) {
    std::string at = "/transitions/" + std::to_string(i);
    const auto& t = j[i];
    if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
      return error = at + ": expected {\"from\", \"to\", \"conditions\", \"exitTime\"}", false;
    std::string e;
    if (!OnlyKeys(t, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, e))
      return error = at + e, false;
    AnimatorTransition tr;
    std::string from = t.contains("from") && t["from"].is_string() ? t["from"].get<std::string>() : "Any";
    // "Any" is matched before state names, and also stands in when "from" is left out.
    tr.from = from == "Any" ? -1 : stateIndex(from);
    if (tr.from == -2)
      return error = at + "/from: no state \"" + from + "\"" + Suggestion(from, stateNames), false;
    std::string to = t["to"].get<std::string>();
    tr.to = stateIndex(to);
    if (tr.to < 0) return error = at + "/to: no state \"" + to + "\"" + Suggestion(to, stateNames), false;
    if (t.contains("conditions")) {
      if (!t["conditions"].is_array()) return error = at + "/conditions: expected an array", false;
      for (std::size_t k = 0; k < t["conditions"].size(); ++k) {
        AnimatorCondition cond;
        if (!ParseCondition(t["conditions"][k], d, cond, e))
          return error = at + "/conditions/" + std::to_string(k) + e, false;
        tr.conditions.push_back(std::move(cond));
      }
    }
    if (t.contains("exitTime") && !t["exitTime"].is_null()) {
      float exitTime = 0;
      if (!ReadFloat(t["exitTime"], exitTime, e))
        return error = at + "/exitTime: expected a normalised time (0..1)", false;
      // The range is not limited: animator time runs on over loops, so 2.5 on a looping state
      // waits for two and a half passes.
      tr.exitTime = exitTime;
    }
    if (t.contains("canTransitionToSelf"))
      tr.canTransitionToSelf = t["canTransitionToSelf"].is_boolean() && t["canTransitionToSelf"].get<bool>();
    // ConditionsHold returns true when there is nothing to test, so such a transition is refused
    // here.
    if (tr.conditions.empty() && !tr.exitTime)
      return error = at + ": a transition needs conditions or an exitTime (it would fire every frame)", false;
    d.transitions.push_back(std::move(tr));
  }
  return true;
}

}  // namespace

// Takes the data as it is, without the checks Parse makes. The animator uses defaultState and each
// transition's target as indexes, so data built in code must keep them in range.
AnimatorController AnimatorController::Create(Data data) {
  AnimatorController c;
  c.data_ = std::make_shared<const Data>(std::move(data));
  return c;
}

AnimatorController AnimatorController::Parse(const nlohmann::json& j, std::string_view fallbackName,
                                             std::string& error) {
  if (!j.is_object()) return error = ": expected an animator controller object", AnimatorController{};
  if (!OnlyKeys(j, {"name", "parameters", "states", "defaultState", "transitions"}, error)) return {};
  Data d;
  d.name =
      j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string(fallbackName);
  if (j.contains("parameters") && !ParseParameters(j["parameters"], d, error)) return {};
  // A missing "states" is passed on as null and fails with the same message as an empty list.
  if (!ParseStates(j.value("states", nlohmann::json()), d, error)) return {};
  if (j.contains("defaultState")) {
    std::string name = j["defaultState"].is_string() ? j["defaultState"].get<std::string>() : "";
    // Cleared first so that a name without a match can be told from index 0. With states Idle and
    // Run, "Run" gives 1. Without the field, Data's own default stays.
    d.defaultState = -1;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < d.states.size(); ++i) {
      names.push_back(d.states[i].name);
      if (d.states[i].name == name) d.defaultState = static_cast<int>(i);
    }
    if (d.defaultState < 0)
      return error = "/defaultState: no state \"" + name + "\"" + Suggestion(name, names),
             AnimatorController{};
  }
  if (j.contains("transitions") && !ParseTransitions(j["transitions"], d, error)) return {};
  return Create(std::move(d));
}

// The file's name serves as the fallback name, since FindAnimationFile passes it to Parse. Failed
// loads are not cached, so a later call reads the file again.
AnimatorController AnimatorController::Find(std::string_view name, std::string& error) {
  return FindAnimationFile<AnimatorController>(name, ".controller.json", "animator controller", "controller",
                                               &AnimatorController::Parse, error);
}

const std::string& AnimatorController::name() const {
  static const std::string none;
  return data_ ? data_->name : none;
}

// The empty Data lets callers loop over states or parameters without testing for a controller
// first; indexing into it still needs that test.
const AnimatorController::Data& AnimatorController::data() const {
  static const Data none;
  return data_ ? *data_ : none;
}

int AnimatorController::FindState(std::string_view name) const {
  const auto& states = data().states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
  for (const auto& p : data().parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// The target is emptied first, so a bad value leaves no controller instead of the former one.
void FieldCodec<AnimatorController>::Read(const nlohmann::json& j, AnimatorController& v, LoadContext& ctx) {
  v = {};
  if (j.is_null()) return;
  std::string error;
  if (j.is_string()) {
    v = AnimatorController::Find(j.get<std::string>(), error);
  } else if (j.is_object()) {
    v = AnimatorController::Parse(j, "", error);
    // Parse reports a bare path such as "/states/0/clip", so it gets a lead-in here; a message
    // from Find already says which file or name is at fault.
    if (!v) error = "in the inline controller, at " + error;
  } else {
    error = "expected an animator controller (a file name or an inline object) or null, got " + JsonKind(j);
  }
  if (!v) ctx.Error(error);
}

// No controller is written as null, which Read accepts as empty without an error.
nlohmann::json FieldCodec<AnimatorController>::Write(const AnimatorController& v) {
  if (!v) return nullptr;
  return v.name();
}

}  // namespace engine
