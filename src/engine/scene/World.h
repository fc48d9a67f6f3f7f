// World: owns every live scene object and runs the per-frame hooks of their components.
//
// - Objects are owned here (flat), the hierarchy lives in their Transforms.
// - Destroy() marks an object or component; it is taken apart at the end of the frame, after
//   OnDisable and OnDestroy. Nothing is freed in the middle of an iteration.
// - Content loading builds objects "staged" (no hooks run) and commits them in one step, so a
//   scene with an error never starts half-loaded.
// - Components are kept in one list per concrete type as well, so FindObjectsOfType<T> walks the
//   Ts (and the types derived from T), not every object.
// - Static objects (GameObject.h): content is static unless something may move or change it —
//   an object is static when neither it nor a parent carries a component other than renderers,
//   colliders and lights (Component::StaticPart) and no reference in the content names it (a
//   reference to a parent leaves the children static: their moves are heard all the same). Code
//   marks what it builds with MarkStatic.
#pragma once

#include <algorithm>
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

  // ---- Static objects and moves ----------------------------------------------------------
  // Marks an object built in code as static (GameObject.h). Call it before adding components:
  // the systems that register them on enable must already see it as static.
  void MarkStatic(GameObject& object);
  // Objects that engine systems follow, by channel: the transform is queued on its channel when
  // it or a parent moves, or when its object stops being static, so a system hears of exactly
  // the objects that changed instead of polling them all.
  enum MoveChannel : std::uint8_t { kMovesPhysics = 1, kMovesRender = 2 };
  void WatchMoves(Transform& transform, MoveChannel channel, bool watch);
  // The watched transforms of `channel` that moved since the last call, each once.
  std::vector<Transform*> TakeMoved(MoveChannel channel);

  // Engine internals (GameObject, Component, Transform, content loading).
  void OnComponentAttached(Component& component);
  void SetActive(GameObject& object, bool active);
  void SetEnabled(Component& component, bool enabled);
  void QueueMoved(Transform& transform);
  void OnReparented(GameObject& object);
  // Content names this object in a reference: a script may move or change it, so it is not static.
  void MarkReferenced(GameObject& object) { object.referenced_ = true; }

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
  void Track(Component& c);
  // Every write of activeInHierarchy goes through here, so the components' copies stay true.
  static void SetInHierarchy(GameObject& go, bool active);
  void Join(GameObject& go);
  void LoseStatic(GameObject& go);
  template <class T, class Fn>
  void ForEachOfType(Fn&& visit) const;
  static bool Passes(const Component& c, bool includeInactive);
  static bool Earlier(const Component* a, const Component* b);

  Scheduler& scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> view_;
  std::vector<std::unique_ptr<GameObject>> staged_;
  std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> doomedObjects_;
  std::vector<Component*> doomedComponents_;
  // Live components by concrete type (ComponentTypeIdOf).
  std::vector<std::vector<Component*>> byType_;
  std::vector<Transform*> moved_[2];
  std::uint64_t nextOrder_ = 0;
};

template <class T, class Fn>
void World::ForEachOfType(Fn&& visit) const {
  if constexpr (std::is_final_v<T>) {
    const ComponentTypeId id = ComponentTypeIdOf<T>();
    if (id < byType_.size())
      for (Component* c : byType_[id]) visit(c);
  } else {
    for (const auto& list : byType_)
      if (!list.empty() && IsA<T>(*list.front()))
        for (Component* c : list) visit(c);
  }
}

inline bool World::Passes(const Component& c, bool includeInactive) {
  const GameObject& go = c.gameObject;
  if (go.destroying_ || c.destroying_) return false;
  return includeInactive || (go.activeInHierarchy_ && c.enabled_);
}

inline bool World::Earlier(const Component* a, const Component* b) {
  if (a->gameObject.order_ != b->gameObject.order_) return a->gameObject.order_ < b->gameObject.order_;
  return a->serial_ < b->serial_;
}

// In the order of Objects(), then of each object's components.
template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<Component*> found;
  ForEachOfType<T>([&](Component* c) {
    if (Passes(*c, includeInactive)) found.push_back(c);
  });
  if (!std::is_sorted(found.begin(), found.end(), Earlier)) std::sort(found.begin(), found.end(), Earlier);
  std::vector<T*> out;
  out.reserve(found.size());
  for (Component* c : found) out.push_back(static_cast<T*>(c));
  return out;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  Component* first = nullptr;
  ForEachOfType<T>([&](Component* c) {
    if (Passes(*c, includeInactive) && (!first || Earlier(c, first))) first = c;
  });
  return static_cast<T*>(first);
}

}  // namespace engine
