/*
 * Turns a use of a scene object into the action its itemType calls for. Trigger events track
 * whether the player is in range, and a press-and-hold item runs a timed routine that ends by
 * calling Interact. Interact checks the common conditions, then hands over to a companion
 * component on the same object or to a helper here. The hero carries the shared state:
 * lastInteractionTime spaces uses across items, and isHeroBusy marks a running hold, so each way
 * out of a hold has to clear it. The last methods switch physics and glow off and on for inventory
 * items.
 */
#include "game/interaction/Item_Script.h"

#include "engine/app/Runtime.h"
#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "game/atmosphere/Blink_Effect.h"
#include "game/core/FieldHelpers.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Door_Script.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Note_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/FlashLight_Script.h"
#include "game/weapons/PistolAmmo_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace Varkhold {

namespace {

constexpr float kInteractionSpacing = 0.5f;
constexpr const char* kNoRoom = "No room in Inventory";

// Only glows that are showing: an inactive part has nothing to fade.
void DisableGlows(engine::GameObject& go) {
  for (Blink_Effect* glow : go.GetComponentsInChildren<Blink_Effect>()) glow->Disable();
}

void SetGlowSpeed(engine::GameObject& go, float speed) {
  // The true takes in inactive parts as well, so a glow that is shown later already has the new
  // speed.
  for (Blink_Effect* glow : go.GetComponentsInChildren<Blink_Effect>(true)) glow->speed = speed;
}

void SetGaugeShown(const engine::Ref<engine::Image>& gauge, bool shown) {
  if (!gauge) return;
  // Filled up on hiding as well as on showing, so no hold starts with the remains of the last one.
  gauge->SetFillAmount(1);
  gauge->gameObject.SetActive(shown);
}

std::string KindName(ItemType kind) {
  // Going through the codec gives the message the same spelling the field is written with. The
  // dump covers a kind the codec writes as something other than a string.
  const nlohmann::json name = engine::FieldCodec<ItemType>::Write(kind);
  return name.is_string() ? name.get<std::string>() : name.dump();
}

// Reports a companion component that the item's kind needs and its object lacks.
void CheckCompanions(const Item_Script& item, engine::ValidationReport& report) {
  const engine::GameObject& go = item.gameObject;
  auto need = [&](bool present, const char* companion) {
    if (!present)
      report.Error(item, "itemType " + KindName(item.itemType) + " needs a " + companion +
                             " on the same object (add one, or change itemType)");
  };
  // Interact skips a companion it cannot find, so a wrongly set up item would simply do nothing in
  // play. Kinds that fall to the default are not checked.
  switch (item.itemType) {
    case ItemType::Door:
      need(go.GetComponent<Door_Script>(), "Door_Script");
      break;
    case ItemType::Door1:
      need(go.GetComponent<Door_Script1>(), "Door_Script1");
      break;
    case ItemType::Key:
      need(go.GetComponent<Key_Script>(), "Key_Script");
      break;
    case ItemType::Note:
      need(go.GetComponent<Note_Script>(), "Note_Script");
      break;
    case ItemType::Cabinet:
      need(go.GetComponent<Cabinet_Script>(), "Cabinet_Script");
      break;
    case ItemType::Drawer:
      need(go.GetComponent<Drawer_Script>(), "Drawer_Script");
      break;
    case ItemType::Box:
      need(go.GetComponent<Box_Script>(), "Box_Script");
      break;
    case ItemType::Ladder:
      need(go.GetComponent<Ladder_Script>(), "Ladder_Script");
      break;
    case ItemType::Bed:
      need(go.GetComponent<Hide_Script>(), "Hide_Script");
      break;
    case ItemType::ItemToMaintain:
      need(go.GetComponent<ItemTo_MaintainScript>(), "ItemTo_MaintainScript");
      break;
    case ItemType::Chest: {
      // A Hide_Script settles the matter before Chest_Script is looked at, in the same order as
      // UseChest. Keep the two in step.
      if (go.GetComponent<Hide_Script>()) break;
      const Chest_Script* chest = go.GetComponent<Chest_Script>();
      if (!chest || !go.GetComponent<engine::SphereCollider>()) {
        report.Error(item,
                     "itemType Chest needs a Hide_Script (a chest to hide in) or both a Chest_Script and "
                     "a SphereCollider (a padlocked chest) on the same object");
        break;
      }
      // Without a Lock, UseChest would switch the sphere off and bring up no padlock, leaving the
      // chest with nothing to solve.
      if (!chest->Lock)
        report.Error(item, "the padlocked chest's Chest_Script has no Lock; set Lock to its padlock object");
      break;
    }
    default:
      break;
  }
}

}  // namespace

void Item_Script::Register(engine::TypeBuilder<Item_Script>& t) {
  using I = Item_Script;
  t.Field("itemType", &I::itemType)
      .Field("Name", &I::Name)
      .Field("playerInRange", &I::playerInRange)
      .Field("interactionType", &I::interactionType)
      .Field("eventToInvokeWhenInteract", &I::eventToInvokeWhenInteract)
      .Field("isGrabbedBefore", &I::isGrabbedBefore);
  // One value is shared by all items, so its address is a plain pointer and not the member pointer
  // that Field is given.
  StaticField(t, "LastHeldBox", &I::LastHeldBox);
  t.Field("holdRoutine", &I::holdRoutine).Field("imageToFill", &I::imageToFill);
  t.Op("Interact", &I::Interact)
      .Op("StartHoldUse", &I::StartHoldUse)
      .Op("StopHoldUse", &I::StopHoldUse)
      .Op("DeactivateCollidersAndRigidbody", &I::DeactivateCollidersAndRigidbody)
      .Op("ActivateCollidersAndRigidbody", &I::ActivateCollidersAndRigidbody);
  t.Validate(CheckCompanions);
}

// The test matters because StopHoldUse clears isHeroBusy even when this item has no hold: an idle
// item being switched off must not free a hero who is busy with another.
void Item_Script::OnDisable() {
  // A hold dropped with its object must not leave the player busy for good.
  if (holdRoutine != 0) StopHoldUse();
}

// ---- Range ------------------------------------------------------------------------------------

// Standing in range is half of being usable; the HUD's use ray, which decides what is, also
// needs the item aimed at.
void Item_Script::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playerInRange = true;
}

void Item_Script::OnTriggerExit(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  playerInRange = false;
  // Cleared only if it still points here. Where ranges overlap, another item may already be the
  // current one and must stay so.
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get(); hero && hero->currentInteractable == this)
    hero->currentInteractable = nullptr;
  StopHoldUse();
}

// ---- The dispatcher ---------------------------------------------------------------------------

bool Item_Script::HasInventoryRoom() {
  // A scene without an inventory counts as full. Callers ask before they change anything, so a
  // refused item stays where it is and fires no event.
  Inventory_Manager* inventory = Inventory_Manager::Instance.Get();
  if (inventory && inventory->Has_Inventory_Room()) return true;
  if (GameCanvas* hud = GameCanvas::Instance.Get()) hud->Show_Warning(kNoRoom);
  return false;
}

void Item_Script::Interact() {
  // The tests up to the spacing return before the time is stamped, so a refused use does not delay
  // the next one.
  if (Inventory_Manager::IsOpen()) return;
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return;
  const float now = engine::Time::GameTime();
  // The time lives on the hero, so using one item also holds back the next. After a use at 12.0
  // one at 12.3 is ignored, while one at 12.5 passes.
  if (now < hero->lastInteractionTime + kInteractionSpacing) return;
  hero->lastInteractionTime = now;
  GameCanvas* hud = GameCanvas::Instance.Get();
  // Hidden before the action, so that a warning raised by the action itself stays on screen.
  if (hud) hud->Hide_Warning();

  AudioManager* audio = AudioManager::Instance.Get();
  auto playGrab = [audio] {
    if (audio) audio->Play_Item_Grab();
  };
  // The cases that store an item do so last, after their sound and event.
  auto store = [this] {
    if (Inventory_Manager::Instance) Inventory_Manager::Instance->Add_Item(gameObject);
  };

  switch (itemType) {
    // Neither door kind fires the item's event.
    case ItemType::Door:
      if (auto* door = GetComponent<Door_Script>()) door->TryToOpen();
      break;
    case ItemType::Door1:
      if (auto* door = GetComponent<Door_Script1>()) door->TryToOpen();
      break;
    case ItemType::Flashlight:
      playGrab();
      // The flashlight needs no inventory room: the hero's own light is switched on and this
      // object goes away. The event fires before the object is destroyed.
      if (hero->FlashLight) hero->FlashLight->SetEnabled(true);
      if (FlashLight_Script::Instance) FlashLight_Script::Instance->Grabbed();
      FireEvent();
      engine::Destroy(&gameObject);
      break;
    case ItemType::Key:
      if (!HasInventoryRoom()) return;
      playGrab();
      if (auto* key = GetComponent<Key_Script>()) {
        key->isGrabbed = true;
        hero->Grab_Key(key->KeyID);
      }
      FireEvent();
      store();
      break;
    case ItemType::Note:
      if (auto* note = GetComponent<Note_Script>()) {
        // Using a note that is already open closes it, and the break skips the event, which
        // therefore fires on opening only.
        if (note->isReading) {
          if (hud) hud->Hide_Note();
          break;
        }
        note->Read();
      }
      FireEvent();
      break;
    case ItemType::Cabinet:
      if (auto* cabinet = GetComponent<Cabinet_Script>()) cabinet->Open();
      FireEvent();
      break;
    case ItemType::Ladder:
      // A ladder that has been set up can no longer be taken, and trying fires no event.
      if (auto* ladder = GetComponent<Ladder_Script>(); ladder && ladder->isPut) break;
      PickUpLadder();
      FireEvent();
      break;
    case ItemType::WoodToBreak:
      KnockDownPlank();
      break;
    case ItemType::LadderPuttingArea:
      if (engine::GameObject* ladder = hero->Carrying_Ladder.Get()) {
        auto* script = ladder->GetComponent<Ladder_Script>();
        // A carried ladder without a Ladder_Script counts as not yet put.
        if ((!script || !script->isPut) && hud) hud->Drop_GrabbedLadder(transform);
      }
      FireEvent();
      break;
    case ItemType::Chest:
      UseChest();
      FireEvent();
      break;
    case ItemType::None:
      break;
    case ItemType::Drawer:
      if (auto* drawer = GetComponent<Drawer_Script>()) drawer->Interact();
      FireEvent();
      break;
    case ItemType::Box:
      LastHeldBox = this;
      if (auto* box = GetComponent<Box_Script>()) box->Interact();
      FireEvent();
      break;
    case ItemType::MedKit:
      if (!HasInventoryRoom()) return;
      playGrab();
      FireEvent();
      store();
      break;
    case ItemType::Pistol: {
      if (!HasInventoryRoom()) return;
      Pistol_Script* pistol = Pistol_Script::Instance.Get();
      if (pistol) pistol->SetEnabled(true);
      // Pistol and bat exclude each other: taking one switches the other off, and the
      // BaseBallStick case mirrors this.
      if (Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get()) bat->SetEnabled(false);
      // Grabbed must see the old value: false the first time this pistol is taken, true after it
      // has been dropped and taken again. The flag survives because the object is stored and not
      // destroyed.
      if (pistol) pistol->Grabbed(isGrabbedBefore);
      isGrabbedBefore = true;
      playGrab();
      FireEvent();
      store();
      break;
    }
    case ItemType::PistolAmmo:
      // The box removes itself once its rounds are taken.
      if (auto* ammo = GetComponent<PistolAmmo_Script>()) ammo->GrabIt();
      FireEvent();
      break;
    case ItemType::BaseBallStick: {
      if (!HasInventoryRoom()) return;
      Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get();
      if (bat) bat->SetEnabled(true);
      if (Pistol_Script* pistol = Pistol_Script::Instance.Get()) pistol->SetEnabled(false);
      if (bat) bat->Grabbed();
      playGrab();
      FireEvent();
      store();
      break;
    }
    case ItemType::Bed:
      if (auto* hiding = GetComponent<Hide_Script>()) hiding->Hide();
      FireEvent();
      break;
    case ItemType::ItemToMaintain:
      // The event goes out while the object still exists; the item is gone after this one use.
      FireEvent();
      if (audio) audio->Play_Audio_PressAndHoldMaintainDone();
      engine::Destroy(&gameObject);
      break;
  }
}

void Item_Script::PickUpLadder() {
  // Not tested for null, because Interact returns early without a hero; call this only from there.
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  hero->Carrying_Ladder = &gameObject;
  for (auto* sphere : gameObject.GetComponents<engine::SphereCollider>()) sphere->SetEnabled(false);
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  DisableGlows(gameObject);
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Item_Grab();
  if (engine::GameObject* anchor = hero->LadderPointInCamera.Get()) {
    // The ladder becomes a sibling of the anchor and then copies its pose. The parent has to come
    // first, since a local scale only means the same under the same parent.
    transform.SetParent(anchor->transform.Parent());
    transform.SetPosition(anchor->transform.Position());
    transform.SetEulerAngles(anchor->transform.EulerAngles());
    transform.SetLocalScale(anchor->transform.LocalScale());
  }
}

void Item_Script::KnockDownPlank() {
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    // A kinematic body ignores forces, so this must precede the push and the torque.
    body->isKinematic = false;
    body->useGravity = true;
    body->AddExplosionForce(100, transform.Position(), 1, 0, engine::ForceMode::Force);
    // Drawn one by one: the order of the three draws is part of a seeded run.
    const float x = static_cast<float>(engine::Random::Range(-90, 89));
    const float y = static_cast<float>(engine::Random::Range(-90, 89));
    const float z = static_cast<float>(engine::Random::Range(-90, 89));
    body->AddTorque({x, y, z}, engine::ForceMode::Force);
  }
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_WoodBreakable();
  if (auto* glow = GetComponent<Blink_Effect>()) glow->Disable();
  // The plank stays for another 2 s while it falls, and with its box collider off it does not
  // block the way in that time.
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  FireEvent();
  engine::Destroy(&gameObject, 2);
}

void Item_Script::UseChest() {
  DisableGlows(gameObject);
  if (auto* hiding = GetComponent<Hide_Script>()) {
    hiding->Hide();
    return;
  }
  auto* chest = GetComponent<Chest_Script>();
  // A chest that is already open does nothing more here, apart from having its glows put out
  // above.
  if (!chest || chest->isOpened) return;
  // With the sphere off the chest steps back while its padlock is up. This method only brings up
  // the padlock; isOpened is left alone.
  if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(false);
  if (chest->Lock) chest->Lock->SetActive(true);
}

// ---- Press and hold ---------------------------------------------------------------------------

void Item_Script::StartHoldUse() {
  // Each of these must hold, or the press is ignored without a message. The gauge is required too:
  // an item without one cannot be held.
  if (!playerInRange || interactionType != InteractionType::PressAndHold ||
      !GetComponent<ItemTo_MaintainScript>() || !imageToFill)
    return;
  SetGaugeShown(imageToFill, true);
  // Stops an earlier hold first, so that two routines never drain the same gauge.
  if (holdRoutine != 0) StopSequence(holdRoutine);
  // The routine runs up to its first wait inside this call. With a duration of 0 it runs to its
  // end and zeroes holdRoutine, which the returned id then overwrites; the next test puts that
  // right.
  holdRoutine = StartSequence(HoldToMaintainRoutine());
  // A hold that ended in its first step (done at once, or cancelled) is not running.
  if (!gameObject.GetWorld().GetScheduler().IsRunning(holdRoutine)) holdRoutine = 0;
}

engine::Task Item_Script::HoldToMaintainRoutine() {
  auto* maintain = GetComponent<ItemTo_MaintainScript>();
  // Without the companion the duration is 0, so the loop is skipped and the hold completes at
  // once. That also keeps the division below away from zero.
  const float duration = maintain ? maintain->durationForMaintain : 0;
  float t = 0;
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->isHeroBusy = true;
  while (t < duration) {
    HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
    // Checked each frame: the hold breaks off when the player leaves the range, the hero is gone,
    // or another item becomes the current one. StopHoldUse does the whole cleanup, so nothing may
    // follow it but the return.
    if (!playerInRange || !hero || hero->currentInteractable != this) {
      StopHoldUse();
      co_return;
    }
    t += engine::Time::DeltaTime();
    // The gauge drains from full to empty: with a duration of 4 s it stands at 0.75 after 1 s.
    if (imageToFill) imageToFill->SetFillAmount(1 - t / duration);
    co_await engine::NextFrame();
  }
  // Whether or not Interact accepts the use, the hold ends here and the cleanup below runs.
  Interact();
  SetGaugeShown(imageToFill, false);
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->isHeroBusy = false;
  // With this at 0, a later OnDisable finds no hold and leaves the hero's busy flag alone.
  holdRoutine = 0;
}

// May be called with no hold running; it then only resets and hides the gauge and clears the busy
// flag, whoever set it.
void Item_Script::StopHoldUse() {
  if (holdRoutine != 0) {
    StopSequence(holdRoutine);
    holdRoutine = 0;
  }
  SetGaugeShown(imageToFill, false);
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->isHeroBusy = false;
}

// ---- Inventory --------------------------------------------------------------------------------

void Item_Script::DeactivateCollidersAndRigidbody() {
  for (auto* collider : gameObject.GetComponentsInChildren<engine::Collider>(true)) {
    collider->SetEnabled(false);
    // Set inside the loop, so an object without colliders keeps its tag; the same goes for the
    // "Item" tag in ActivateCollidersAndRigidbody.
    gameObject.tag = "Untagged";
  }
  SetGlowSpeed(gameObject, 0);
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    // Together with the disabled colliders this keeps physics from moving the item until
    // ActivateCollidersAndRigidbody undoes it.
    body->isKinematic = true;
    body->useGravity = false;
  }
}

void Item_Script::ActivateCollidersAndRigidbody() {
  // The item returns at scale 1 whatever size it had in the scene, so model sizes belong in the
  // mesh or in a child.
  transform.SetLocalScale({1, 1, 1});
  for (auto* collider : gameObject.GetComponentsInChildren<engine::Collider>(true)) {
    // Earlier states are not remembered: a collider that was off before the item was stored comes
    // back on.
    collider->SetEnabled(true);
    gameObject.tag = "Item";
  }
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->isKinematic = false;
    body->useGravity = true;
  }
  // When blinking is turned off in the GameManager, the glow keeps the speed of 0 it was given on
  // storing.
  if (GameManager::Instance && GameManager::Instance->blinkOnInteractableObjects) SetGlowSpeed(gameObject, 2);
}

// ---- Small companions -------------------------------------------------------------------------

void Key_Script::Register(engine::TypeBuilder<Key_Script>& t) {
  // Interact passes KeyID to the hero's Grab_Key; doors and drawers compare the hero's
  // currentKeyIdinHands with their own KeyID_ToOpen.
  t.Field("KeyID", &Key_Script::KeyID).Field("isGrabbed", &Key_Script::isGrabbed);
}

void ItemTo_MaintainScript::Register(engine::TypeBuilder<ItemTo_MaintainScript>& t) {
  // Seconds of holding; with 0 or less the hold completes in its first step.
  t.Field("durationForMaintain", &ItemTo_MaintainScript::durationForMaintain);
}

}  // namespace Varkhold
