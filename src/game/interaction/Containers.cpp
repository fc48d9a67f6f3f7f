/*
 * Opens drawers and cabinets on use, lets the player carry boxes, and keeps stored items out of
 * reach until their container frees them. Drawer, cabinet and chest switch off their item's
 * collider in Start. Drawer and cabinet then start a timed sequence on opening that switches it on
 * again, while the chest leaves that to its padlock. A locked drawer reads the key in the hero's
 * hand and uses it up through Inventory_Manager. Boxes agree through a flag on the hero that says
 * whether one is being carried.
 */
#include "game/interaction/Containers.h"

#include "engine/anim/Animation.h"
#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"
#include "game/atmosphere/Blink_Effect.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Item_Script.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/movement/Camera_Look.h"

namespace Varkhold {

namespace {
constexpr float kDrawerSpacing = 0.3f;
constexpr float kFreeItemAfter = 1.0f;
constexpr float kCarryLift = 0.2f;

void SetItemReachable(const engine::Ref<engine::GameObject>& item, bool reachable) {
  if (!item) return;
  // Only a collider on the item's own object is switched; colliders on its children keep their
  // state.
  if (auto* collider = item->GetComponent<engine::Collider>()) collider->SetEnabled(reachable);
}

// The container's glow freezes now and switches itself off shortly after.
Blink_Effect* StopGlow(engine::Component& container) {
  // Null when the container has no glow. The callers pass the result on untested, and the timed
  // step tests it.
  Blink_Effect* glow = container.GetComponentInChildren<Blink_Effect>();
  if (glow) {
    glow->speed = 0;
    glow->StartSequence(glow->DisableNow());
  }
  return glow;
}

void PlayClip(engine::Component& container, const char* name) {
  if (auto* clips = container.GetComponent<engine::Animation>()) clips->Play(name);
}
}  // namespace

// ---- Drawer ---------------------------------------------------------------------------------

void Drawer_Script::Register(engine::TypeBuilder<Drawer_Script>& t) {
  using D = Drawer_Script;
  t.Field("isOpened", &D::isOpened)
      .Field("isLocked", &D::isLocked)
      .Field("KeyID_ToOpen", &D::KeyID_ToOpen)
      .Field("LastTimeTry", &D::LastTimeTry)
      .Field("itemInDrawer", &D::itemInDrawer);
  t.Op("Interact", &D::Interact);
}

void Drawer_Script::Start() {
  SetItemReachable(itemInDrawer, false);
}

void Drawer_Script::Interact() {
  const float now = engine::Time::GameTime();
  // After a use accepted at 10.0 one at 10.2 is dropped and one at 10.4 counts. With the default
  // LastTimeTry of 0, uses in the first 0.3 s of game time are dropped too.
  if (now - LastTimeTry < kDrawerSpacing) return;
  LastTimeTry = now;

  // Closing is settled before the lock is looked at and returns early, so it needs no key and
  // starts no clip or timer.
  if (isOpened) {
    isOpened = false;
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Audio_Drawer_Open();
    return;
  }
  if (isLocked) {
    HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
    // A matching id is not enough: the key must also be shown in the hand. A refused try has
    // already stamped LastTimeTry, so the warning and its sound cannot repeat faster than the
    // spacing.
    if (!hero || !IsShown(hero->Hand_Key) || hero->currentKeyIdinHands != KeyID_ToOpen) {
      if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Door_TryOpen();
      if (GameCanvas::Instance) GameCanvas::Instance->ShowWarningPanel("Locked! Find the key.");
      return;
    }
    // The key is used up here, leaving both inventory and hand. The same use then goes on to open
    // the drawer, and later openings skip this block because isLocked stays false.
    isLocked = false;
    if (Inventory_Manager::Instance) Inventory_Manager::Instance->Remove_Item();
    SetShown(hero->Hand_Key, false);
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Door_UnLock();
  }
  isOpened = true;
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Audio_Drawer_Open();
  Blink_Effect* glow = StopGlow(*this);
  PlayClip(*this, "Draw open new");
  StartSequence(ActivateInsideCollider(glow));
}

engine::Task Drawer_Script::ActivateInsideCollider(engine::Ref<Blink_Effect> glow) {
  co_await engine::Wait(kFreeItemAfter);
  if (glow) glow->SetEnabled(false);
  SetItemReachable(itemInDrawer, true);
}

// ---- Cabinet --------------------------------------------------------------------------------

void Cabinet_Script::Register(engine::TypeBuilder<Cabinet_Script>& t) {
  using C = Cabinet_Script;
  t.Field("isOpened", &C::isOpened).Field("itemInCabinet", &C::itemInCabinet);
  t.Op("Open", &C::Open);
}

void Cabinet_Script::Start() {
  SetItemReachable(itemInCabinet, false);
}

void Cabinet_Script::Open() {
  // A repeated call during the second before the component is removed must not start a second
  // clip, sound or timer.
  if (isOpened) return;
  isOpened = true;
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Audio_Cabinet_Open();
  Blink_Effect* glow = StopGlow(*this);
  PlayClip(*this, "Open");
  // The cabinet's sphere goes off at once and the item's collider comes on a second later, so the
  // two are not active together.
  if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(false);
  StartSequence(ActivateInsideCollider(glow));
  // The cabinet is done with the use action; its item inside is what the player goes for now.
  if (auto* item = GetComponent<Item_Script>()) engine::Destroy(item);
}

engine::Task Cabinet_Script::ActivateInsideCollider(engine::Ref<Blink_Effect> glow) {
  co_await engine::Wait(kFreeItemAfter);
  if (glow) glow->SetEnabled(false);
  SetItemReachable(itemInCabinet, true);
  // Removal comes last, because the sequence belongs to this component and reads itemInCabinet
  // from it.
  engine::Destroy(this);
}

// ---- Chest ----------------------------------------------------------------------------------

void Chest_Script::Register(engine::TypeBuilder<Chest_Script>& t) {
  using C = Chest_Script;
  t.Field("isOpened", &C::isOpened)
      .Field("Cover", &C::Cover)
      .Field("collider", &C::collider)
      .Field("Lock", &C::Lock)
      .Field("itemInChest", &C::itemInChest);
}

void Chest_Script::Start() {
  SetItemReachable(itemInChest, false);
}

// ---- Box ------------------------------------------------------------------------------------

void Box_Script::Register(engine::TypeBuilder<Box_Script>& t) {
  using B = Box_Script;
  t.Field("isHolding", &B::isHolding).Field("rigidbody", &B::rigidbody);
  t.Op("Interact", &B::Interact);
}

void Box_Script::Awake() {
  // A body assigned in the scene wins; the lookup only fills an empty field.
  if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
}

void Box_Script::Interact() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return;
  // Only the carried box can be put down, and only while no other box is carried can one be
  // picked up.
  if (isHolding != hero->isHoldingBox) return;
  // Both flags are equal from here on, so isHolding alone tells putting down from picking up.
  if (isHolding)
    PutDown();
  else
    PickUp();
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Item_Grab();
}

// Relies on Interact having found a hero, since Instance is used without a test; the same holds
// for PutDown.
void Box_Script::PickUp() {
  isHolding = true;
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  HeroPlayer_Script::Instance->isHoldingBox = true;
  if (rigidbody) {
    // Kinematic and without gravity, the box is moved by its parent and not by physics. PutDown
    // reverses both settings.
    rigidbody->isKinematic = true;
    rigidbody->useGravity = false;
  }
  if (Camera_Look::Instance) {
    // For an upright box Up is (0, 1, 0), so a local position of (0, -0.5, 1.5) ends up at (0,
    // -0.3, 1.5).
    transform.SetParent(&Camera_Look::Instance->transform, true);
    // The lift follows the box's own (possibly tilted) up, taken as camera-local numbers.
    transform.SetLocalPosition(transform.LocalPosition() + kCarryLift * transform.Up());
  }
}

void Box_Script::PutDown() {
  isHolding = false;
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  HeroPlayer_Script::Instance->isHoldingBox = false;
  if (rigidbody) {
    rigidbody->isKinematic = false;
    rigidbody->useGravity = true;
  }
  // The box goes to the scene root, not back to the parent it had before it was picked up.
  transform.SetParent(nullptr, true);
}

}  // namespace Varkhold
