// World: owns every live scene object and runs the per-frame hooks of their components.
//
// - Objects are owned here (flat), the hierarchy lives in their Transforms.
// - Destroy() marks an object or component; it is taken apart at the end of the frame, after
//   OnDisable and OnDestroy. Nothing is freed in the middle of an iteration.
// - Content loading builds objects "staged" (no hooks run) and commits them in one step, so a
//   scene with an error never starts half-loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class Scheduler;

class World {
 public:
  explicit World(Scheduler& scheduler);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active root object, live at once.
  GameObject* CreateObject(std::string name = "GameObject");
  // A new object for content building: no hook runs until Commit.
  GameObject* CreateStaged(std::string name);
  // Makes staged roots (and their children) live: Awake, then OnEnable, object by object.
  void Commit(const std::vector<GameObject*>& roots);
  // Frees staged objects that never went live (no hooks run).
  void DiscardStaged(const std::vector<GameObject*>& roots);

  // Marks for destruction at the end of the frame (after `delaySeconds` of game time).
  void Destroy(GameObject* object, float delaySeconds = 0);
  void Destroy(Component* component, float delaySeconds = 0);
  // Keeps the object (its root) through scene loads.
  void MarkPersistent(GameObject& object);
  // Destroys every object that is not persistent, now (scene unload).
  void UnloadScene();
  // Destroys everything, now (shutdown).
  void Clear();

  // ---- Frame phases ---------------------------------------------------------------------
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void ProcessDestroyed();
  // Calls OnApplicationFocus on every active, enabled component.
  void BroadcastFocus(bool hasFocus);

  // ---- Queries ---------------------------------------------------------------------------
  // Live objects in creation order (including inactive ones).
  const std::vector<GameObject*>& Objects() const { return view_; }
  std::vector<GameObject*> Roots() const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  // Finds an active object by name, or by a path from a root ("Canvas/Panel/Button").
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

  Scheduler& GetScheduler() { return scheduler_; }

  // Engine internals (GameObject, Component).
  void OnComponentAttached(Component& component);
  void SetActive(GameObject& object, bool active);
  void SetEnabled(Component& component, bool enabled);

 private:
  void Activate(GameObject& object, bool parentActive);
  void Deactivate(GameObject& object);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AwakeComponent(Component& c);
  void CollectTree(GameObject& root, std::vector<GameObject*>& out);
  void TearDown(const std::vector<GameObject*>& objects, bool runHooks);
  void MarkTree(GameObject& root);
  template <class Fn>
  void RunPhase(std::vector<Component*>& list, Fn&& call);

  Scheduler& scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> view_;
  std::vector<std::unique_ptr<GameObject>> staged_;
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> doomedObjects_;
  std::vector<Component*> doomedComponents_;
  bool listsDirty_ = false;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (GameObject* go : view_) {
    if (go->IsDestroying() || (!includeInactive && !go->ActiveInHierarchy())) continue;
    for (Component* c : go->Components())
      if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroying() && (includeInactive || c->IsEnabled()))
        out.push_back(t);
  }
  return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (GameObject* go : view_) {
    if (go->IsDestroying() || (!includeInactive && !go->ActiveInHierarchy())) continue;
    for (Component* c : go->Components())
      if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroying() && (includeInactive || c->IsEnabled()))
        return t;
  }
  return nullptr;
}

}  // namespace engine
