// TweenSystem: owns the running tweens of the current runtime and advances them once per frame
// in the tween phase (after LateUpdate).
//
// - Installed at start-up (InstallTweens). Without one, the first tween makes a system that
//   joins the runtime at the start of the next frame (tweens made meanwhile are kept).
// - Killing by target reaches tweens started on their own, not the steps of a sequence.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/app/System.h"
#include "engine/tween/Tween.h"

namespace engine {

class Runtime;

class TweenSystem final : public System {
 public:
  TweenSystem();
  ~TweenSystem() override;

  // The system of the current runtime (made on first use).
  static TweenSystem& Get();

  void OnTweens() override;

  void Add(std::shared_ptr<detail::TweenCore> core);
  // Kills the running tweens whose target is `target`; returns how many.
  int Kill(const void* target, bool complete);
  int KillAll(bool complete);
  // Running tweens with that target (all running tweens for nullptr).
  int CountActive(const void* target = nullptr) const;

 private:
  std::vector<std::shared_ptr<detail::TweenCore>> active_;
  std::vector<std::shared_ptr<detail::TweenCore>> pending_;
  bool updating_ = false;
};

// Adds the tween system to a runtime (once).
void InstallTweens(Runtime& runtime);
// Registers the tween enumerations (Ease, LoopType, RotateMode) for content fields.
void RegisterTweenTypes();

}  // namespace engine
