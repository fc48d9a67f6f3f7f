/*
 * Runs a controller's states on one object: parameters feed conditions, conditions pick
 * transitions, and the current state's clip poses the transforms. Parameter and playback calls go
 * through EnsureBound, which restarts everything when the assigned controller differs from the
 * bound one. Evaluate then advances time, tries transitions and poses, in that order. state_ is an
 * index into the bound controller's states, and time_ is the seconds spent in that state, not
 * wrapped by looping.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"

namespace engine {

namespace {
std::vector<Animator*>& Animators() {
  static std::vector<Animator*> animators;
  return animators;
}
}  // namespace

const std::vector<Animator*>& AllAnimators() {
  return Animators();
}

Animator::Animator() {
  Animators().push_back(this);
}

Animator::~Animator() {
  auto& all = Animators();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Animator::Register(TypeBuilder<Animator>& t) {
  RegisterEnum<AnimatorUpdateMode>("AnimatorUpdateMode", {{0, "Normal"}, {1, "UnscaledTime"}});
  t.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
      .Field("updateMode", &Animator::updateMode)
      .Field("speed", &Animator::speed);
  {
    FieldInfo state;
    state.name = "currentState";
    state.typeName = [] { return std::string("string"); };
    state.read = [](Component&, const nlohmann::json&, LoadContext& ctx) {
      ctx.Error("currentState is playback state and cannot be set; choose the controller's defaultState");
    };
    // Reading the name may bind the controller first, so the getter is not const and the const has
    // to be cast away.
    state.write = [](const Component& c) -> nlohmann::json {
      return const_cast<Animator&>(static_cast<const Animator&>(c)).CurrentStateName();
    };
    t.Info().fields.push_back(std::move(state));
  }
  auto withName = [](void (Animator::*fn)(std::string_view)) {
    return [fn](Animator& a, const OpArg& arg) {
      if (const auto* name = std::get_if<std::string>(&arg)) (a.*fn)(*name);
    };
  };
  t.OpFn("SetTrigger", ArgKind::String, withName(&Animator::SetTrigger));
  t.OpFn("ResetTrigger", ArgKind::String, withName(&Animator::ResetTrigger));
  t.OpFn("Play", ArgKind::String, [](Animator& a, const OpArg& arg) {
    if (const auto* name = std::get_if<std::string>(&arg)) a.Play(*name);
  });
  t.Op("Rebind", &Animator::Rebind);
}

void Animator::OnEnable() {
  EnsureBound();
}

void Animator::EnsureBound() {
  if (bound_ == runtimeAnimatorController) return;
  // The first controller's targets keep the object's own pose as the rest pose.
  if (!bound_ && rest_.empty()) {
    // Each path is recorded once, however many states or curves use it; a path that finds no
    // transform gets no entry. This has to happen before the first Pose overwrites these values.
    std::vector<std::string> paths;
    for (const auto& s : runtimeAnimatorController.data().states)
      for (const auto& curve : s.clip.curves())
        if (std::find(paths.begin(), paths.end(), curve.path) == paths.end()) paths.push_back(curve.path);
    for (const auto& path : paths)
      if (Transform* t = path.empty() ? &transform : transform.Find(path))
        rest_.push_back({path, t->LocalPosition(), t->LocalRotation(), t->LocalScale()});
  }
  bound_ = runtimeAnimatorController;
  ResetParameters();
  state_ = bound_ ? bound_.data().defaultState : -1;
  time_ = 0;
}

// Drops values kept under undeclared names too. Without a controller data() is an empty Data, so
// the map ends up empty.
void Animator::ResetParameters() {
  params_.clear();
  for (const auto& p : bound_.data().parameters) params_[p.name] = {p.type, p.defaultFloat, p.defaultBool};
}

void Animator::SetFloat(std::string_view name, float value) {
  EnsureBound();
  auto& p = params_[std::string(name)];
  p.f = value;
}

float Animator::GetFloat(std::string_view name) {
  EnsureBound();
  auto it = params_.find(name);
  return it == params_.end() ? 0 : it->second.f;
}

void Animator::SetBool(std::string_view name, bool value) {
  EnsureBound();
  auto it = params_.try_emplace(std::string(name), Param{AnimatorParameterType::Bool}).first;
  it->second.b = value;
}

bool Animator::GetBool(std::string_view name) {
  EnsureBound();
  auto it = params_.find(name);
  return it != params_.end() && it->second.b;
}

// Triggers share the bool slot, which is why IsTriggerSet can go through GetBool.
void Animator::SetTrigger(std::string_view name) {
  EnsureBound();
  auto it = params_.try_emplace(std::string(name), Param{AnimatorParameterType::Trigger}).first;
  it->second.b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  EnsureBound();
  if (auto it = params_.find(name); it != params_.end()) it->second.b = false;
}

bool Animator::IsTriggerSet(std::string_view name) {
  return GetBool(name);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  EnsureBound();
  if (layer > 0) return;
  int index = bound_.FindState(stateName);
  if (index < 0) {
    Log("Animator on \"" + gameObject.Path() + "\" has no state \"" + std::string(stateName) + "\"");
    return;
  }
  bool restart = index != state_;
  state_ = index;
  // The default time is minus infinity, which is not finite and so means no time was given. With
  // 0.5 and a 2 s clip, time_ becomes 1.
  if (std::isfinite(normalizedTime))
    time_ = normalizedTime * bound_.data().states[index].clip.length();
  else if (restart)
    time_ = 0;
}

void Animator::Rebind() {
  for (const auto& r : rest_)
    if (Transform* t = r.path.empty() ? &transform : transform.Find(r.path)) {
      t->SetLocalPosition(r.position);
      t->SetLocalRotation(r.rotation);
      t->SetLocalScale(r.scale);
    }
  // Emptying bound_ makes an assigned controller count as new, so EnsureBound resets parameters,
  // state and time; the rest_ entries stay for the next Rebind.
  bound_ = {};
  EnsureBound();
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  if (t.exitTime) {
    // time_ keeps growing over loops: with a 2 s clip and exitTime 0.75 the test passes from 1.5 s
    // on, in later loops too. A state without length counts as finished, at 1.
    const auto& s = bound_.data().states[state_];
    float length = s.clip.length();
    float normalized = length > 0 ? time_ / length : 1;
    if (normalized < *t.exitTime) return false;
  }
  for (const auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    // An unknown parameter reads as 0 and false, so IfNot holds for it.
    Param p = it == params_.end() ? Param{} : it->second;
    bool holds = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If:
        holds = p.b;
        break;
      case AnimatorCondition::Mode::IfNot:
        holds = !p.b;
        break;
      case AnimatorCondition::Mode::Greater:
        holds = p.f > c.threshold;
        break;
      case AnimatorCondition::Mode::Less:
        holds = p.f < c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

void Animator::TakeTransitions() {
  const auto& transitions = bound_.data().transitions;
  const AnimatorTransition* taken = nullptr;
  // Any-state transitions (from -1) are tried in the first pass, so they win over the current
  // state's own, whatever the listed order.
  for (int pass = 0; pass < 2 && !taken; ++pass)
    for (const auto& t : transitions) {
      bool fromHere = pass == 0 ? t.from == -1 : t.from == state_;
      // Without the second test an any-state transition would restart its own target every frame
      // while its conditions hold.
      if (!fromHere || (t.from == -1 && t.to == state_ && !t.canTransitionToSelf)) continue;
      if (ConditionsHold(t)) {
        taken = &t;
        break;
      }
    }
  if (!taken) return;
  for (const auto& c : taken->conditions)
    if (auto it = params_.find(c.parameter);
        it != params_.end() && it->second.type == AnimatorParameterType::Trigger)
      it->second.b = false;
  state_ = taken->to;
  time_ = 0;
}

void Animator::Pose() {
  const auto& s = bound_.data().states[state_];
  if (!s.clip) return;
  float length = s.clip.length();
  float t = time_;
  if (s.loop && length > 0) {
    // fmod keeps the sign, so playing backwards needs the shift: -0.25 in a 1 s clip becomes 0.75.
    t = std::fmod(t, length);
    if (t < 0) t += length;
  } else {
    t = std::clamp(t, 0.0f, length);
  }
  s.clip.SampleAnimation(transform, t);
}

void Animator::Evaluate(float deltaTime) {
  EnsureBound();
  if (!bound_ || state_ < 0) return;
  const auto& state = bound_.data().states[state_];
  float multiplier = 1;
  if (!state.speedParameter.empty())
    if (auto it = params_.find(state.speedParameter); it != params_.end()) multiplier = it->second.f;
  time_ += deltaTime * speed * state.speed * multiplier;
  // With a zero delta no transition is taken, so Evaluate(0) poses without consuming triggers.
  if (deltaTime != 0) TakeTransitions();
  Pose();
}

std::string Animator::CurrentStateName() {
  EnsureBound();
  return bound_ && state_ >= 0 ? bound_.data().states[state_].name : "";
}

float Animator::CurrentStateTime() {
  EnsureBound();
  return time_;
}

// Can pass 1: 3 s in a 2 s looping clip gives 1.5.
float Animator::CurrentNormalizedTime() {
  EnsureBound();
  if (!bound_ || state_ < 0) return 0;
  float length = bound_.data().states[state_].clip.length();
  return length > 0 ? time_ / length : 0;
}

bool Animator::IsInState(std::string_view stateName) {
  return CurrentStateName() == stateName;
}

}  // namespace engine
