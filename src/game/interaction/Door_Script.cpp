/*
 * Carries out attempts on a hinged door: it swings open or shut, is unlocked with the key in hand,
 * or rattles. TryToOpen is the gate for them all, including the delayed openings, which return
 * through it after their wait. Whoever starts a delayed opening must therefore clear isLocked
 * first, or it counts as a locked attempt. LastTimeTry is the state that keeps two leaves from
 * calling each other endlessly.
 */
#include "game/interaction/Door_Script.h"

#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/atmosphere/Blink_Effect.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"

namespace Varkhold {

namespace {
constexpr float kAttemptSpacing = 1.0f;
constexpr float kPartnerRadius = 4.0f;
constexpr float kOpenDelay = 0.5f;

}  // namespace

template <class Leaf>
void DoorLeaf<Leaf>::RegisterDoor(engine::TypeBuilder<Leaf>& t) {
  // The fields live in this base; the registry addresses them through the concrete class.
  auto field = [&t]<class V>(const char* name, V DoorLeaf::*member) {
    t.Field(name, static_cast<V Leaf::*>(member));
  };
  field("isLocked", &DoorLeaf::isLocked);
  field("giveLockMessage", &DoorLeaf::giveLockMessage);
  field("isOpened", &DoorLeaf::isOpened);
  field("KeyID_ToOpen", &DoorLeaf::KeyID_ToOpen);
  field("animation", &DoorLeaf::animation);
  field("leftDoor", &DoorLeaf::leftDoor);
  field("LastTimeTry", &DoorLeaf::LastTimeTry);
  // The OpenTheDoor op goes through StartOpening, because calling the coroutine only makes a Task,
  // which StartSequence has to run.
  t.Op("TryToOpen", &Leaf::TryToOpen)
      .OpFn("OpenTheDoor", engine::ArgKind::None,
            [](Leaf& door, const engine::OpArg&) { door.StartOpening(); })
      .Op("UnlockAndOpen", &Leaf::UnlockAndOpen);
}

template <class Leaf>
void DoorLeaf<Leaf>::Start() {
  if (!animation) animation = GetComponent<engine::Animation>();
}

template <class Leaf>
void DoorLeaf<Leaf>::TryToOpen() {
  const float now = engine::Time::GameTime();
  if (now <= LastTimeTry + kAttemptSpacing) return;
  // Stamped before any partner is called: when the partner tries this leaf back, the test above
  // drops that call and the recursion ends.
  LastTimeTry = now;

  if (!isLocked) {
    SwingOpenOrShut();
    return;
  }
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  std::string message;
  if (hero && IsShown(hero->Hand_Key)) {
    if (hero->currentKeyIdinHands == KeyID_ToOpen) {
      Unlock(*hero);
      return;
    }
    message = "Wrong Key!";
  } else {
    // With no key in hand the partner is tried as well, so both leaves of a locked pair rattle.
    if (Leaf* partner = FindPartner()) partner->TryToOpen();
    message = "Locked. Find the key!";
  }
  Rattle(message);
}

template <class Leaf>
engine::Task DoorLeaf<Leaf>::OpenTheDoor() {
  // Moves the last attempt back so that the delayed one passes. Unlocked at 30.0, the stamp
  // becomes 29.0 and the attempt at 30.5 is past 30.0; without this it would have to be past 31.0.
  // If another attempt is accepted during the wait, the delayed one is dropped and does not undo
  // it.
  LastTimeTry -= kAttemptSpacing;
  co_await engine::Wait(kOpenDelay);
  TryToOpen();
}

template <class Leaf>
void DoorLeaf<Leaf>::UnlockAndOpen() {
  // Call this on a shut door: the delayed attempt toggles, so an open door would swing shut.
  isLocked = false;
  StartOpening();
}

template <class Leaf>
Leaf* DoorLeaf<Leaf>::FindPartner() const {
  // Takes the first match in the order physics reports, not the nearest. Only a leaf of the same
  // class counts, and its collider must sit on the same object as the leaf.
  for (engine::Collider* collider : engine::Physics::OverlapSphere(transform.Position(), kPartnerRadius)) {
    if (&collider->transform == &transform) continue;
    if (Leaf* partner = collider->gameObject.template GetComponent<Leaf>()) return partner;
  }
  return nullptr;
}

template <class Leaf>
void DoorLeaf<Leaf>::StartOpening() {
  StartSequence(OpenTheDoor());
}

template <class Leaf>
void DoorLeaf<Leaf>::SwingOpenOrShut() {
  if constexpr (Leaf::kSwingsPartner) {
    if (Leaf* partner = FindPartner()) partner->TryToOpen();
  }
  if (auto* glow = GetComponent<Blink_Effect>(); glow && glow->IsEnabled()) {
    glow->speed = 0;
    glow->StartSequence(glow->DisableNow());
  }
  const char* clip = Leaf::OpenClip(leftDoor);
  if (isOpened) {
    isOpened = false;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Door_Close();
    PlayClip(clip, true);
  } else {
    PlayClip(clip, false);
    isOpened = true;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Door_Wooden_Open();
  }
}

template <class Leaf>
void DoorLeaf<Leaf>::Unlock(HeroPlayer_Script& hero) {
  isLocked = false;
  SetShown(hero.Hand_Key, false);
  if (Inventory_Manager::Instance) Inventory_Manager::Instance->Remove_Item();
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Door_UnLock();
  // The partner is unlocked whatever its own KeyID_ToOpen says. Where leaves swing each other, the
  // first delayed attempt moves both, and the second falls within the spacing and is dropped, so
  // neither is toggled twice.
  if (Leaf* partner = FindPartner()) {
    partner->isLocked = false;
    partner->StartOpening();
  }
  StartOpening();
}

template <class Leaf>
void DoorLeaf<Leaf>::Rattle(const std::string& message) {
  // Only the clip runs; isOpened and isLocked stay as they are.
  PlayClip(Leaf::TryClip(leftDoor), false);
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Door_TryOpen();
  if (giveLockMessage && GameCanvas::Instance) GameCanvas::Instance->ShowWarningPanel(message);
}

template <class Leaf>
void DoorLeaf<Leaf>::PlayClip(const char* name, bool backwards) {
  if (!animation) return;
  engine::AnimationState& state = (*animation)[name];
  // Time and speed are both set on each play, since the state keeps the values of the last one. A
  // 2 s clip played backwards starts at 2 with speed -1 and runs down to 0.
  state.time = backwards ? state.length() : 0;
  state.speed = backwards ? -1 : 1;
  animation->Play(name);
}

// The member definitions live in this .cpp, so a new leaf class needs its own line here or its
// users will not link.
template class DoorLeaf<Door_Script>;
template class DoorLeaf<Door_Script1>;

}  // namespace Varkhold
