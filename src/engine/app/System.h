// System: an engine service that takes part in the frame (physics, rendering, audio, input...).
//
// Systems are added to the Runtime once at start-up and live as long as it does. Each hook runs
// at its fixed place in the frame (see Component.h for the order).
#pragma once

namespace engine {

struct BuiltScene;

class System {
 public:
  virtual ~System() = default;
  // Start of the frame, after callbacks posted from other threads have run.
  virtual void OnInput() {}
  // Each fixed step, after the components' FixedUpdate.
  virtual void OnPhysicsStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
  virtual void OnTweens() {}
  virtual void OnAnimation() {}
  // After destruction and any scene change.
  virtual void OnRender() {}
  // A scene's objects were built and started (Awake, OnEnable ran).
  virtual void OnSceneLoaded(const BuiltScene& scene) { (void)scene; }
  // The current scene is about to be unloaded.
  virtual void OnSceneUnloading() {}
};

}  // namespace engine
