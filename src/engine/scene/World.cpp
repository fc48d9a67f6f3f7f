/*
 * Owns the game objects and takes their components from Awake through OnEnable, Start and the
 * updates to OnDisable and OnDestroy. Objects enter live through CreateObject, or staged and later
 * through Commit; Join and Track then put raw pointers into view_, byType_ and the update lists.
 * Destroy only marks and queues; ProcessDestroyed runs the last hooks, clears those lists and
 * frees the memory, so it must not run while one of them is being walked. Hooks can change the
 * world in the middle of a call, which is why activation copies its lists and tests flags again.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/time/Scheduler.h"

namespace engine {

World::World(Scheduler& scheduler) : scheduler_(scheduler) {}

World::~World() {
  Clear();
}

GameObject* World::CreateObject(std::string name) {
  auto made = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = made.get();
  raw->live_ = true;
  SetInHierarchy(*raw, true);
  objects_.push_back(std::move(made));
  Join(*raw);
  return raw;
}

// The flag is copied into each component so that RunPhase need not read the object; the two must
// change together.
void World::SetInHierarchy(GameObject& go, bool active) {
  go.activeInHierarchy_ = active;
  for (Component* c : go.componentView_) c->objectActive_ = active;
}

void World::Join(GameObject& go) {
  // Joining appends and numbers upwards, so view_ stays in join order and a search by name or tag
  // returns the earliest match.
  go.order_ = ++nextOrder_;
  view_.push_back(&go);
  for (Component* c : go.componentView_) Track(*c);
}

void World::Track(Component& c) {
  // Type ids index the table directly: id 7 with 5 entries grows it to 8. Nothing here checks for
  // duplicates, so a component must be tracked once, when it becomes live.
  if (byType_.size() <= c.typeId_) byType_.resize(c.typeId_ + 1);
  byType_[c.typeId_].push_back(&c);
  if (c.hooks_ & kHookUpdate) updaters_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) lateUpdaters_.push_back(&c);
  if (c.hooks_ & kHookFixedUpdate) fixedUpdaters_.push_back(&c);
}

GameObject* World::CreateStaged(std::string name) {
  auto made = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* raw = made.get();
  staged_.push_back(std::move(made));
  return raw;
}

// Lists an object before its children; Commit depends on that order.
void World::CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform.Children()) CollectTree(child->gameObject, out);
}

void World::OnComponentAttached(Component& c) {
  GameObject& owner = c.gameObject;
  // Components of staged objects are tracked and woken through Commit.
  if (!owner.live_) return;
  Track(c);
  // A behaviour added to a static object may move it or change its parts.
  if (owner.static_ && !c.StaticPart()) LoseStatic(owner);
  if (!owner.activeInHierarchy_) return;
  AwakeComponent(c);
  // Awake may have disabled the component, deactivated the object or destroyed either, so all are
  // tested again.
  if (c.enabled_ && owner.activeInHierarchy_ && !c.destroying_) EnableComponent(c);
}

// Works in three passes: ownership, static state, activation. The whole tree is live and tracked
// before the first Awake runs, so hooks do not meet a half-joined tree.
void World::Commit(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> tree;
  for (GameObject* root : roots) CollectTree(*root, tree);
  std::unordered_set<GameObject*> committing(tree.begin(), tree.end());
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> taken;
  // staged_ may be in another order than the tree; the map lets objects join parents first.
  // Moved-out slots are left null and erased next.
  for (auto& p : staged_)
    if (committing.count(p.get())) taken.emplace(p.get(), std::move(p));
  std::erase_if(staged_, [](auto& p) { return p == nullptr; });
  for (GameObject* go : tree) {
    auto it = taken.find(go);
    if (it == taken.end()) continue;
    objects_.push_back(std::move(it->second));
    go->live_ = true;
    SetInHierarchy(*go, false);
    Join(*go);
  }
  // Parents come before their children in `tree`, so a child sees its parent's answer. A
  // behaviour's reach covers the children; a reference's covers only the object it names (its
  // holder may move it, and the children's moves are heard like any other).
  std::unordered_set<const GameObject*> plain;
  for (GameObject* go : tree) {
    const Transform* parent = go->transform.Parent();
    // The plain set and static_ differ for referenced objects: a referenced root with static parts
    // only is plain but not static, and its child can still be static. A behaviour on that root
    // would make both non-static.
    bool quiet = !parent || plain.count(&parent->gameObject) || parent->gameObject.static_;
    for (const Component* c : go->componentView_)
      if (c != &go->transform && !c->StaticPart()) quiet = false;
    if (quiet) plain.insert(go);
    go->static_ = quiet && !go->referenced_;
  }
  // Only the roots are started; Activate goes down to the children. A root under an inactive
  // parent waits until that parent is activated.
  for (GameObject* root : roots) {
    Transform* parent = root->transform.Parent();
    bool parentActive = !parent || parent->gameObject.activeInHierarchy_;
    if (root->activeSelf_ && parentActive && !root->destroying_) Activate(*root, true);
  }
}

void World::DiscardStaged(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> tree;
  for (GameObject* root : roots) {
    // Detached first, so a parent that stays does not keep a pointer to a freed child.
    root->transform.SetParent(nullptr, false);
    CollectTree(*root, tree);
  }
  std::unordered_set<GameObject*> discarding(tree.begin(), tree.end());
  std::erase_if(staged_, [&](auto& p) { return discarding.count(p.get()) > 0; });
}

void World::AwakeComponent(Component& c) {
  if (c.awoken_ || &c == &c.gameObject.transform) return;
  // Set before the call, so enabling the component from inside its own Awake does not run Awake
  // again.
  c.awoken_ = true;
  c.Awake();
}

void World::EnableComponent(Component& c) {
  if (&c == &c.gameObject.transform) return;
  c.OnEnable();
  // Start is queued once, even if the component is switched off and on several times before
  // RunStarts.
  if (!c.started_ && !c.queuedForStart_) {
    c.queuedForStart_ = true;
    pendingStart_.push_back(&c);
  }
}

void World::DisableComponent(Component& c) {
  if (&c == &c.gameObject.transform) return;
  c.OnDisable();
}

void World::Activate(GameObject& go, bool parentActive) {
  if (!go.activeSelf_ || !parentActive || go.activeInHierarchy_ || go.destroying_) return;
  SetInHierarchy(go, true);
  // Hooks may add components, which would upset a walk over the real list. One added here is woken
  // by OnComponentAttached, as the object is already active.
  std::vector<Component*> components = go.componentView_;
  for (Component* c : components) {
    if (!go.activeInHierarchy_) return;  // a hook deactivated the object again
    if (c->destroying_) continue;
    AwakeComponent(*c);
    if (c->enabled_ && go.activeInHierarchy_ && !c->destroying_) EnableComponent(*c);
  }
  std::vector<Transform*> children = go.transform.Children();
  for (Transform* child : children) Activate(child->gameObject, go.activeInHierarchy_);
}

void World::Deactivate(GameObject& go) {
  if (!go.activeInHierarchy_) return;
  // Cleared before the hooks, so a nested Deactivate returns at once. Only StopAll runs here;
  // CancelInvokes is left for destruction.
  SetInHierarchy(go, false);
  std::vector<Component*> components = go.componentView_;
  for (Component* c : components) {
    scheduler_.StopAll(*c);
    if (c->awoken_ && c->enabled_ && !c->destroying_) DisableComponent(*c);
  }
  std::vector<Transform*> children = go.transform.Children();
  for (Transform* child : children) Deactivate(child->gameObject);
}

void World::SetActive(GameObject& go, bool active) {
  go.activeSelf_ = active;
  Transform* parent = go.transform.Parent();
  bool parentActive = !parent || parent->gameObject.activeInHierarchy_;
  // An object made active under an inactive parent only keeps activeSelf_; Activate reads it when
  // the parent wakes.
  bool nowActive = active && parentActive;
  if (!go.live_) {
    // Staged content: only the flags, hooks run at commit.
    SetInHierarchy(go, false);
    return;
  }
  if (nowActive && !go.activeInHierarchy_)
    Activate(go, parentActive);
  else if (!nowActive && go.activeInHierarchy_)
    Deactivate(go);
}

void World::SetEnabled(Component& c, bool enabled) {
  if (&c == &c.gameObject.transform || c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  GameObject& go = c.gameObject;
  // On an inactive object only the flag changes, and Activate reads it later.
  if (!go.live_ || !go.activeInHierarchy_ || c.destroying_) return;
  if (enabled) {
    AwakeComponent(c);
    EnableComponent(c);
  } else if (c.awoken_) {
    DisableComponent(c);
  }
}

void World::MarkTree(GameObject& root) {
  if (root.destroying_) return;
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* go : tree) {
    go->destroying_ = true;
    for (Component* c : go->componentView_) c->destroying_ = true;
  }
  doomedObjects_.push_back(&root);
}

void World::Destroy(GameObject* object, float delaySeconds) {
  if (!object || object->destroying_) return;
  if (delaySeconds > 0) {
    // The timer holds a Ref, which reads as empty if the object is freed before the delay ends,
    // and then nothing is done. A delay of zero or less marks the object at once.
    Ref<GameObject> target(object);
    scheduler_.After(delaySeconds, [this, target] {
      if (GameObject* go = target.Get()) Destroy(go, 0);
    });
    return;
  }
  MarkTree(*object);
}

void World::Destroy(Component* component, float delaySeconds) {
  if (!component || component->destroying_) return;
  ENGINE_ASSERT(component != &component->gameObject.transform,
                "a Transform cannot be destroyed; destroy its GameObject instead");
  if (component == &component->gameObject.transform) return;
  if (delaySeconds > 0) {
    Ref<Component> target(component);
    scheduler_.After(delaySeconds, [this, target] {
      if (Component* c = target.Get()) Destroy(c, 0);
    });
    return;
  }
  component->destroying_ = true;
  doomedComponents_.push_back(component);
}

void World::MarkStatic(GameObject& object) {
  ENGINE_ASSERT(object.componentView_.size() == 1,
                "MarkStatic an object before adding its components, so the systems that take them in see it as static");
  for (const Component* c : object.componentView_)
    if (c != &object.transform && !c->StaticPart()) return;
  object.static_ = true;
  if (object.transform.watchers_) QueueMoved(object.transform);
}

void World::LoseStatic(GameObject& go) {
  std::vector<GameObject*> tree;
  CollectTree(go, tree);
  for (GameObject* o : tree) {
    // Skipped, but the walk goes on: a non-static object can have static children, as Commit's
    // rule allows.
    if (!o->static_) continue;
    o->static_ = false;
    // Whoever follows it hears, as of a move, that it may change from now on.
    if (o->transform.watchers_) {
      o->transform.queued_ = 0;
      QueueMoved(o->transform);
    }
  }
}

void World::OnReparented(GameObject& go) {
  // A static object cannot stay so below a parent that may move; becoming a root or going under a
  // static parent keeps it static.
  const Transform* parent = go.transform.Parent();
  if (go.static_ && parent && !parent->gameObject.static_) LoseStatic(go);
}

namespace {
int ChannelIndex(World::MoveChannel channel) {
  return channel == World::kMovesPhysics ? 0 : 1;
}
}  // namespace

void World::WatchMoves(Transform& t, MoveChannel channel, bool watch) {
  if (watch) {
    t.watchers_ |= channel;
    return;
  }
  t.watchers_ &= static_cast<std::uint8_t>(~channel);
  // The waiting entry goes too, or TakeMoved would still hand out a transform no longer watched on
  // that channel.
  if (t.queued_ & channel) {
    t.queued_ &= static_cast<std::uint8_t>(~channel);
    std::erase(moved_[ChannelIndex(channel)], &t);
  }
}

void World::QueueMoved(Transform& t) {
  // These are the channels that watch and do not hold it yet. If both watch and physics already
  // has it, only the render list gets an entry.
  const std::uint8_t waiting = t.watchers_ & static_cast<std::uint8_t>(~t.queued_);
  for (MoveChannel channel : {kMovesPhysics, kMovesRender})
    if (waiting & channel) moved_[ChannelIndex(channel)].push_back(&t);
  t.queued_ |= waiting;
}

std::vector<Transform*> World::TakeMoved(MoveChannel channel) {
  std::vector<Transform*> taken;
  taken.swap(moved_[ChannelIndex(channel)]);
  // Clearing the bit lets a later move queue the transform again, into the now empty list.
  for (Transform* t : taken) t->queued_ &= static_cast<std::uint8_t>(~channel);
  return taken;
}

void World::MarkPersistent(GameObject& object) {
  GameObject* root = &object;
  if (object.transform.Parent()) {
    // Only whole trees survive a load; a child is lifted out to be its own root.
    object.transform.SetParent(nullptr, true);
  }
  root->persistent_ = true;
}

// All OnDisable calls come before the first OnDestroy, and components that never awoke get
// neither. Scheduled work is cancelled last, which also catches what the hooks started on these
// components.
void World::TearDown(const std::vector<GameObject*>& objects, bool runHooks) {
  if (runHooks) {
    for (GameObject* go : objects) {
      if (!go->activeInHierarchy_) continue;
      for (Component* c : go->componentView_)
        if (c->awoken_ && c->enabled_) DisableComponent(*c);
      SetInHierarchy(*go, false);
    }
    for (GameObject* go : objects)
      for (Component* c : go->componentView_)
        if (c->awoken_ && c != &go->transform) c->OnDestroy();
  }
  for (GameObject* go : objects)
    for (Component* c : go->componentView_) {
      scheduler_.StopAll(*c);
      scheduler_.CancelInvokes(*c);
    }
}

void World::ProcessDestroyed() {
  // Hooks may destroy more; keep going until nothing is left.
  for (int round = 0; round < 16 && (!doomedObjects_.empty() || !doomedComponents_.empty()); ++round) {
    std::vector<Component*> components;
    components.swap(doomedComponents_);
    std::vector<GameObject*> roots;
    roots.swap(doomedObjects_);

    for (Component* c : components) {
      GameObject& go = c->gameObject;
      if (go.destroying_) continue;  // goes with its object
      if (go.activeInHierarchy_ && c->awoken_ && c->enabled_) DisableComponent(*c);
      if (c->awoken_) c->OnDestroy();
      scheduler_.StopAll(*c);
      scheduler_.CancelInvokes(*c);
    }

    std::vector<GameObject*> tree;
    for (GameObject* root : roots) CollectTree(*root, tree);
    TearDown(tree, true);

    // Unlink before freeing so no list holds a freed pointer.
    auto doomed = [](Component* c) { return c->destroying_; };
    std::erase_if(updaters_, doomed);
    std::erase_if(lateUpdaters_, doomed);
    std::erase_if(fixedUpdaters_, doomed);
    std::erase_if(pendingStart_, doomed);
    // Only the byType_ lists of types that lose a component are scanned, not the whole table.
    std::vector<ComponentTypeId> types;
    auto noteType = [&](const Component* c) {
      if (std::find(types.begin(), types.end(), c->typeId_) == types.end()) types.push_back(c->typeId_);
    };
    for (Component* c : components) noteType(c);
    for (GameObject* go : tree)
      for (Component* c : go->componentView_) noteType(c);
    for (ComponentTypeId type : types)
      if (type < byType_.size()) std::erase_if(byType_[type], doomed);
    // A surviving parent must forget the child before it is freed. SetParent calls Touch, which
    // can queue the root as moved, so moved_ is cleared after this. Activate refuses a destroying
    // object, so detaching wakes nothing.
    for (GameObject* root : roots)
      if (Transform* parent = root->transform.Parent(); parent && !parent->gameObject.destroying_)
        root->transform.SetParent(nullptr, false);
    for (auto& moved : moved_) std::erase_if(moved, [](Transform* t) { return t->gameObject.destroying_; });

    for (Component* c : components) {
      GameObject& go = c->gameObject;
      if (go.destroying_) continue;
      std::erase(go.componentView_, c);
      std::erase_if(go.owned_, [&](auto& p) { return p.get() == c; });
    }
    // view_ must be cleared before objects_: its test reads the objects that the next line frees.
    std::erase_if(view_, [](GameObject* go) { return go->destroying_; });
    std::erase_if(objects_, [](auto& p) { return p->destroying_; });
  }
}

void World::UnloadScene() {
  for (GameObject* go : std::vector<GameObject*>(view_)) {
    // Only a root's persistent_ flag counts, and the whole tree below shares its fate.
    if (go->transform.Parent()) continue;
    if (!go->persistent_) MarkTree(*go);
  }
  ProcessDestroyed();
}

// Unlike UnloadScene, this takes persistent trees as well, and then drops staged objects, which
// never woke.
void World::Clear() {
  for (GameObject* go : std::vector<GameObject*>(view_))
    if (!go->transform.Parent()) MarkTree(*go);
  ProcessDestroyed();
  staged_.clear();
}

template <class Fn>
void World::RunPhase(std::vector<Component*>& list, Fn&& call) {
  // The count is fixed, so components added during the phase wait for the next one, and indexing
  // survives a reallocation of the list. The list must not shrink meanwhile.
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // Every flag read here lives in the component itself: the loop touches no other memory.
    if (c->destroying_ || !c->enabled_ || !c->started_ || !c->objectActive_) continue;
    call(c);
  }
}

void World::RunStarts() {
  // Components made during Start get theirs in the same pass, before any Update.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      // Cleared even when Start is then skipped, so a component disabled now is queued again by
      // its next EnableComponent.
      c->queuedForStart_ = false;
      if (c->started_ || c->destroying_ || !c->enabled_ || !c->gameObject.activeInHierarchy_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::RunFixedUpdates() {
  RunPhase(fixedUpdaters_, [](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdates() {
  RunPhase(updaters_, [](Component* c) { c->Update(); });
}
void World::RunLateUpdates() {
  RunPhase(lateUpdaters_, [](Component* c) { c->LateUpdate(); });
}

void World::BroadcastFocus(bool hasFocus) {
  // Walks copies, because a handler may create objects or add components. The pointers stay valid
  // as long as ProcessDestroyed does not run inside a handler.
  for (GameObject* go : std::vector<GameObject*>(view_)) {
    if (go->destroying_ || !go->activeInHierarchy_) continue;
    for (Component* c : std::vector<Component*>(go->componentView_))
      if (c->IsActiveAndEnabled() && c->awoken_) c->OnApplicationFocus(hasFocus);
  }
}

std::vector<GameObject*> World::Roots() const {
  std::vector<GameObject*> roots;
  for (GameObject* go : view_)
    if (!go->transform.Parent() && !go->destroying_) roots.push_back(go);
  return roots;
}

GameObject* World::Find(std::string_view nameOrPath) const {
  auto slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* go : view_)
      if (!go->destroying_ && go->activeInHierarchy_ && go->name == nameOrPath) return go;
    return nullptr;
  }
  std::string_view first = nameOrPath.substr(0, slash);
  // "Arm/Hand" needs a root named Arm and then Hand directly below it. A root without an active
  // match is passed over and the next of the same name tried.
  for (GameObject* go : view_) {
    if (go->destroying_ || go->transform.Parent() || go->name != first) continue;
    if (Transform* t = go->transform.Find(nameOrPath.substr(slash + 1)))
      if (t->gameObject.activeInHierarchy_) return &t->gameObject;
  }
  return nullptr;
}

// Staged objects are not in view_, so neither this nor the other searches find them.
GameObject* World::FindWithTag(std::string_view tag) const {
  for (GameObject* go : view_)
    if (!go->destroying_ && go->activeInHierarchy_ && go->tag == tag) return go;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* go : view_)
    if (!go->destroying_ && go->activeInHierarchy_ && go->tag == tag) out.push_back(go);
  return out;
}

}  // namespace engine
