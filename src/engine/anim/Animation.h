// Animation: the simple clip player. Holds named clips (its default `clip` and the list
// `clips`) and plays one at a time on its object.
//
// Rules of use:
// - Play() plays the default clip, Play(name) the clip of that name; either stops the others.
//   Play keeps a state's time, so a state set up first plays from there:
//     anim["Open"].time = anim["Open"].length(); anim["Open"].speed = -1; anim.Play("Open");
//   runs "Open" backwards to its first pose. A state already at its end (in the direction of
//   its speed) starts over.
// - A "Once" clip that reaches its end (or, played backwards, its start) holds that pose,
//   stops and rewinds its time to 0. "Loop"/"PingPong" play until stopped; "ClampForever"
//   holds the last pose while still counting as playing.
// - anim["Name"] reaches a clip's state (time, speed, length); an unknown name gives a
//   detached state that affects nothing.
// - Time is game time, advanced by the animation system (InstallAnimation).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class AnimationState {
 public:
  std::string name;
  AnimationClip clip;
  // Seconds into the clip.
  float time = 0;
  // 1 is normal speed; negative plays backwards.
  float speed = 1;
  // Playing.
  bool enabled = false;

  float length() const { return clip.length(); }
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }
  void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation final : public Component {
 public:
  // The default clip (Play() with no name).
  AnimationClip clip;
  std::vector<AnimationClip> clips;
  bool playAutomatically = true;

  Animation();
  ~Animation() override;
  static void Register(TypeBuilder<Animation>& t);
  void OnEnable() override;

  // False (with a log line) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying() const;
  bool IsPlaying(std::string_view name) const;
  AnimationState& operator[](std::string_view name);
  // nullptr for an unknown name.
  AnimationState* GetState(std::string_view name);
  // Adds (or replaces) a clip under a name of its own.
  void AddClip(const AnimationClip& added, std::string name);
  int GetClipCount();

  // ---- Animation system ------------------------------------------------------------------
  void Advance(float deltaTime);

 private:
  void SyncStates();
  AnimationState& StateFor(const AnimationClip& c);
  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationState detached_;
};

// Every live clip player, for the animation system.
const std::vector<Animation*>& AllAnimations();

}  // namespace engine
