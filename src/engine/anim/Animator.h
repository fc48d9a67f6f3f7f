// Animator: runs an AnimatorController on its object — float, bool and trigger parameters
// that drive transitions between states, each state playing its clip.
//
// Rules of use:
// - Parameters are set and read by name at any time; a name the controller does not declare is
//   kept but drives nothing. Assigning another runtimeAnimatorController rebinds on the next
//   call or frame: parameters return to the new controller's defaults, the default state starts.
// - A trigger stays set until a transition that tests it is taken, which consumes it (or until
//   ResetTrigger), so one SetTrigger fires at most one transition.
// - Each frame (animation system): the current state's time advances by the frame time (game
//   time, or unscaled time with updateMode UnscaledTime) times speed, then the first transition
//   whose conditions hold is taken, then the state's clip poses the object.
// - Rebind() restores the pose the object had before animating and restarts the default state
//   with default parameters; Evaluate(0) then poses it at the state's start at once.
#pragma once

#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Component {
 public:
  AnimatorController runtimeAnimatorController;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // Playback speed multiplier of every state.
  float speed = 1;

  Animator();
  ~Animator() override;
  static void Register(TypeBuilder<Animator>& t);
  void OnEnable() override;

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name);

  // Restarts `stateName` at `normalizedTime` (0..1 of its length); without a time, a state that
  // is already current keeps its time. Layer 0 and -1 (all layers) are the one layer there is.
  void Play(std::string_view stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  void Rebind();
  // Advances by `deltaTime` seconds now and poses the object (Evaluate(0) only poses it).
  void Evaluate(float deltaTime);

  // The current state's name ("" without a controller), time in seconds and normalised time.
  std::string CurrentStateName();
  float CurrentStateTime();
  float CurrentNormalizedTime();
  bool IsInState(std::string_view stateName);

 private:
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;
    bool b = false;
  };
  struct RestPose {
    std::string path;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  void EnsureBound();
  void ResetParameters();
  bool ConditionsHold(const AnimatorTransition& t) const;
  void TakeTransitions();
  void Pose();

  AnimatorController bound_;
  std::map<std::string, Param, std::less<>> params_;
  std::vector<RestPose> rest_;
  int state_ = -1;
  float time_ = 0;
};

// Every live animator, for the animation system.
const std::vector<Animator*>& AllAnimators();

}  // namespace engine
