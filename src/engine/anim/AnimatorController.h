// AnimatorController: the data an Animator runs — parameters, states (each playing a clip) and
// transitions between states on parameter conditions. A cheap shared handle; empty = none.
//
// JSON (inline in the Animator's field, or a file assets/animations/NAME.controller.json named
// by "NAME"):
//   {"name": "Demon",
//    "parameters": [{"name": "locomotion", "type": "Float", "default": 0},
//                   {"name": "Burning", "type": "Bool"}, {"name": "Die", "type": "Trigger"}],
//    "states": [{"name": "Idle", "clip": CLIP, "speed": 1, "loop": true},
//               {"name": "Walk", "clip": CLIP, "speed": 0.7, "speedParameter": "locomotion"}, ...],
//    "defaultState": "Idle",                     (default: the first state)
//    "transitions": [{"from": "Idle" | "Any", "to": "Walk",
//                     "conditions": [{"parameter": "locomotion", "mode": "Greater", "threshold": 0.1}],
//                     "exitTime": 0.9,          (optional: only after this much of the state)
//                     "canTransitionToSelf": false}]}
// - CLIP is a clip file name or an inline clip (AnimationClip.h); "loop" defaults to the clip's
//   wrap mode being "Loop".
// - "speedParameter" names a Float parameter that multiplies the state's speed (a walk cycle
//   that follows the walker's speed).
// - Condition modes: "If" / "IfNot" (bool or trigger set / not set), "Greater" / "Less" (float).
// - Transitions from "Any" are tried before those of the current state, each list in order;
//   the first whose conditions all hold is taken, and it consumes the triggers it tested.
// - Transitions are immediate (no cross-fade).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/FieldCodec.h"

namespace engine {

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less };
  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0;
};

struct AnimatorStateInfo {
  std::string name;
  AnimationClip clip;
  float speed = 1;
  std::string speedParameter;  // a Float parameter multiplying `speed`; "" for none
  bool loop = false;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 = any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalised
  bool canTransitionToSelf = false;
};

class AnimatorController {
 public:
  struct Data {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateInfo> states;
    int defaultState = 0;
    std::vector<AnimatorTransition> transitions;
  };

  AnimatorController() = default;
  static AnimatorController Create(Data data);
  // Empty with `error` (naming the JSON path inside the controller) when bad.
  static AnimatorController Parse(const nlohmann::json& j, std::string_view fallbackName, std::string& error);
  // assets/animations/NAME.controller.json (cached).
  static AnimatorController Find(std::string_view name, std::string& error);

  explicit operator bool() const { return data_ != nullptr; }
  const std::string& name() const;
  const Data& data() const;
  // State index by name, or -1.
  int FindState(std::string_view name) const;
  const AnimatorParameter* FindParameter(std::string_view name) const;

  friend bool operator==(const AnimatorController& a, const AnimatorController& b) {
    return a.data_ == b.data_;
  }

 private:
  std::shared_ptr<const Data> data_;
};

template <>
struct FieldCodec<AnimatorController> {
  static std::string TypeName() { return "AnimatorController"; }
  static void Read(const nlohmann::json& j, AnimatorController& v, LoadContext& ctx);
  static nlohmann::json Write(const AnimatorController& v);
};

}  // namespace engine
