/*
 * Carries out a level object's use for the autopilot, from opening doors and drawers to hiding,
 * solving a padlock or carrying a box. Use() picks a coroutine by the item's type, and these
 * routines rest on two retry loops: UseUntil() walks up and presses the use control, PressUntil()
 * presses any control from where the player stands. Both judge success by a predicate on the
 * game's state, not by the press itself. Locked doors and drawers first go through the inventory
 * to bring the key into the hand. Failures go through bot_.Fail() with a reason, often followed by
 * what the HUD is warning about.
 */
#include "game/autopilot/ItemUser.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/autopilot/View.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Door_Script.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/interaction/Lock_Manager.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/weapons/FlashLight_Script.h"

namespace Varkhold {

namespace {

// Bounds the approach-and-use rounds of UseUntil() and the holds of HoldDown(). The settle time
// applies to each round, so a door with 2.5 s can take 7.5 s of waiting, walking not counted.
constexpr int kUses = 3;
constexpr int kPresses = 3;
// The padlock opens within 19 degrees of its mark; the bot lets go well inside that.
constexpr float kPadlockWindow = 9;

using engine::Ref;

// What the HUD's warning panel says, in a form to append to a reason.
std::string HudSays() {
  GameCanvas* hud = GameCanvas::Instance.Get();
  // The empty string leaves the caller's reason as it is; otherwise the text starts with a space,
  // so callers append it without a separator.
  if (!hud || !IsShown(hud->Panel_WarningPanel)) return "";
  auto* text = hud->Panel_WarningPanel->GetComponentInChildren<engine::Text>();
  return text && !text->text.empty() ? " (the HUD says \"" + text->text + "\")" : "";
}

// Common view of the two door scripts, copied at the moment of the call. It does not follow the
// door afterwards, so predicates that wait for a change must call DoorOf() again.
struct DoorState {
  bool found = false;
  bool opened = false;
  bool locked = false;
  // Read by OpenDoor() only when locked is true.
  int key = 0;
};

DoorState DoorOf(const engine::GameObject& object) {
  if (const auto* d = object.GetComponent<Door_Script>())
    return {true, d->isOpened, d->isLocked, d->KeyID_ToOpen};
  if (const auto* d = object.GetComponent<Door_Script1>())
    return {true, d->isOpened, d->isLocked, d->KeyID_ToOpen};
  // An object with neither door script reads as not opened and not locked.
  return {};
}

bool KeyHeld(int keyId) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  // The id alone is not enough: the key must also be shown in the hand. The 0.3 s switch after the
  // inventory closes is waited out on this test.
  return hero && IsShown(hero->Hand_Key) && hero->currentKeyIdinHands == keyId;
}

// Returns the position in ItemsInInventory, which TakeKeyIntoHand() compares with
// CurrentItemIndex. With keys 4 and 7 at positions 0 and 1, asking for 7 gives 1. The first of
// several equal ids wins, empty entries are passed over, and -1 means no such key or no inventory.
int InventoryIndexOfKey(int keyId) {
  Inventory_Manager* inventory = Inventory_Manager::Instance.Get();
  if (!inventory) return -1;
  for (std::size_t i = 0; i < inventory->ItemsInInventory.size(); ++i) {
    const engine::GameObject* item = inventory->ItemsInInventory[i].Get();
    const Key_Script* key = item ? item->GetComponent<Key_Script>() : nullptr;
    if (key && key->KeyID == keyId) return static_cast<int>(i);
  }
  return -1;
}

bool InInventory(const engine::GameObject* object) {
  Inventory_Manager* inventory = Inventory_Manager::Instance.Get();
  // Rejecting null here keeps an empty inventory entry from matching a null object.
  if (!inventory || !object) return false;
  for (const auto& item : inventory->ItemsInInventory)
    if (item.Get() == object) return true;
  return false;
}

bool InventoryOpen() {
  return Inventory_Manager::Instance && Inventory_Manager::Instance->isInventoryOpened;
}

// Tests the Light component itself, so holding the flashlight with its beam off gives false.
bool LightOn() {
  FlashLight_Script* light = FlashLight_Script::Instance.Get();
  engine::Light* beam = light ? light->GetComponent<engine::Light>() : nullptr;
  return beam && beam->IsEnabled();
}

bool Hiding() {
  return HeroPlayer_Script::Instance && HeroPlayer_Script::Instance->isHiding;
}

}  // namespace

// Tells whether using the target would add nothing. Use() asks it before starting, and several
// kinds also ask it while they wait, so an answer that turns true too early ends a use before it
// took effect.
bool ItemUser::AlreadyDone(const engine::GameObject* target) {
  // A vanished target counts as done, since taking a pickup can destroy it.
  if (!target || target->IsDestroying()) return true;
  const Item_Script* item = target->GetComponent<Item_Script>();
  // An opened cabinet is done with the use action and lets go of its Item_Script.
  if (!item) return true;
  // A taken item may live on as an inventory object, so its existence alone does not show that it
  // is still to be taken.
  if (InInventory(target)) return true;
  switch (item->itemType) {
    case ItemType::Door:
    case ItemType::Door1:
      return DoorOf(*target).opened;
    case ItemType::Drawer: {
      const auto* drawer = target->GetComponent<Drawer_Script>();
      return drawer && drawer->isOpened;
    }
    case ItemType::Cabinet: {
      const auto* cabinet = target->GetComponent<Cabinet_Script>();
      // Unlike a drawer, a cabinet without its script counts as done.
      return !cabinet || cabinet->isOpened;
    }
    case ItemType::Chest: {
      const auto* chest = target->GetComponent<Chest_Script>();
      // A chest that is also a hiding place is never done this way, so the player can get into it
      // again and again.
      return chest && !target->GetComponent<Hide_Script>() && chest->isOpened;
    }
    case ItemType::WoodToBreak: {
      const auto* body = target->GetComponent<engine::Rigidbody>();
      // Planks count as broken once their body is no longer kinematic, which means physics has
      // taken them over.
      return body && !body->isKinematic;
    }
    // Notes, beds, boxes and ladders have no lasting done state here and can be used repeatedly.
    default:
      return false;
  }
}

// Repeats approach, press and wait until done() holds. The parameters are taken by value because
// Use() returns the task after its own locals, the predicates among them, have gone out of scope;
// references would dangle in the coroutine.
BotTask<bool> ItemUser::UseUntil(Ref<Item_Script> item, std::function<bool()> done, double settle,
                                 std::string what) {
  for (int use = 0; use < kUses; ++use) {
    // Tested before each round, so a goal already met costs no press and a late success is not
    // followed by a second use that might undo it.
    if (done()) co_return true;
    if (const bool ok = co_await approach_.Reach(item); !ok) co_return false;
    // Press() returns false while the control is not on screen. This wait has no time limit of its
    // own; only Late() ends it.
    while (!bot_.controls->Press(Control::Use)) {
      if (bot_.Late()) co_return bot_.Fail("the use button could not be pressed");
      co_await NextFrame();
    }
    const double until = BotContext::Now() + settle;
    while (!done() && BotContext::Now() < until) {
      // The use may destroy the item while the loop waits, so the reference is tested every frame.
      if (item) approach_.KeepAiming(*item);
      co_await NextFrame();
    }
  }
  if (done()) co_return true;
  co_return bot_.Fail(fmt::format("{} after {} uses{}", what, kUses, HudSays()));
}

// Like UseUntil() but without walking or aiming, for panels and for things already in the hands.
// Because done() is tested before each press, a control that switches something on and off is left
// alone when the wanted state is already there.
BotTask<bool> ItemUser::PressUntil(Control control, std::function<bool()> done, double settle,
                                   std::string what) {
  for (int press = 0; press < kPresses && !done(); ++press) {
    // Each press gets its own 2 s for the control to appear, as a panel's button may show up a
    // little after the panel was asked for.
    const double shownBy = BotContext::Now() + 2;
    while (!bot_.controls->Press(control)) {
      if (BotContext::Now() > shownBy || bot_.Late())
        co_return bot_.Fail(fmt::format("{}: the {} control is not on screen", what, ControlName(control)));
      bot_.controls->Walk({0, 0});
      co_await NextFrame();
    }
    const double until = BotContext::Now() + settle;
    while (!done() && BotContext::Now() < until) co_await NextFrame();
  }
  if (done()) co_return true;
  co_return bot_.Fail(
      fmt::format("{} after pressing {} {} times{}", what, ControlName(control), kPresses, HudSays()));
}

// Not itself a routine: it picks the routine for the item's kind, and so keeps the predicates
// it builds out of any co_await (see BotTask.h).
BotTask<bool> ItemUser::Use(Ref<engine::GameObject> target, float seconds) {
  // AlreadyDone() is true for a null target and for one without an Item_Script, so below this line
  // both target and item can be dereferenced.
  if (AlreadyDone(target.Get())) return Finished(true);
  Ref<Item_Script> item = target->GetComponent<Item_Script>();
  auto gone = [target] { return !target || target->IsDestroying(); };
  auto done = [target] { return AlreadyDone(target.Get()); };
  switch (item->itemType) {
    case ItemType::Door:
    case ItemType::Door1:
      return OpenDoor(item);
    case ItemType::Flashlight:
      return TakeFlashlight(item);
    case ItemType::Key:
    case ItemType::MedKit:
    case ItemType::Pistol:
    case ItemType::BaseBallStick:
      return UseUntil(item, done, 1.0, "it was not taken");
    // Ammunition waits for the pickup itself to go, where the kinds above also accept finding it
    // in the inventory.
    case ItemType::PistolAmmo:
      return UseUntil(item, gone, 1.0, "it was not taken");
    case ItemType::Note:
      return Read(item);
    case ItemType::Cabinet:
      return UseUntil(item, done, 1.0, "it did not open");
    case ItemType::Drawer:
      return OpenDrawer(item);
    case ItemType::Chest:
      // The Hide_Script decides which kind of chest this is: with it the player climbs in, without
      // it there is a padlock to solve.
      if (target->GetComponent<Hide_Script>()) return HideIn(item, seconds);
      return OpenChest(item);
    case ItemType::Bed:
      return HideIn(item, seconds);
    case ItemType::ItemToMaintain:
      return HoldDown(item);
    case ItemType::WoodToBreak:
      return UseUntil(item, done, 1.0, "it did not fall");
    case ItemType::Box:
      return UseUntil(
          item, [] { return HeroPlayer_Script::Instance && HeroPlayer_Script::Instance->isHoldingBox; }, 1.0,
          "it was not picked up");
    case ItemType::Ladder:
      return UseUntil(
          item,
          [target] {
            // Compares with this very ladder, so carrying another one does not count as success.
            return HeroPlayer_Script::Instance &&
                   HeroPlayer_Script::Instance->Carrying_Ladder.Get() == target.Get();
          },
          1.0, "it was not picked up");
    case ItemType::LadderPuttingArea:
      // Checked up front because the predicate below is "no ladder carried", which would hold at
      // once with empty hands and report a success without any use.
      if (!HeroPlayer_Script::Instance || !HeroPlayer_Script::Instance->Carrying_Ladder)
        return Failed("no ladder is carried to set up here");
      return UseUntil(
          item, [] { return HeroPlayer_Script::Instance && !HeroPlayer_Script::Instance->Carrying_Ladder; },
          1.5, "the ladder was not set up");
    case ItemType::None:
      // The predicate never holds, so this kind ends in failure: after three uses of 0.6 s each,
      // the reason carries whatever the HUD warns about.
      return UseUntil(
          item, [] { return false; }, 0.6, "nothing happened");
  }
  return Failed("it is of a kind the autopilot does not know how to use");
}

// Use() is not a coroutine and so cannot co_return; Finished() and Failed() wrap an immediate
// answer in a task for it.
BotTask<bool> ItemUser::Finished(bool result) {
  co_return result;
}

BotTask<bool> ItemUser::Failed(std::string reason) {
  co_return bot_.Fail(std::move(reason));
}

BotTask<bool> ItemUser::KeyInHand(int keyId, std::string lockName) {
  if (KeyHeld(keyId)) co_return true;
  // Checked before the inventory is opened, so a missing key fails with the name of the lock and
  // leaves no panel open.
  if (InventoryIndexOfKey(keyId) < 0)
    co_return bot_.Fail(
        fmt::format("{} is locked, and the inventory holds no key {} for it", lockName, keyId));
  co_return co_await TakeKeyIntoHand(keyId);
}

BotTask<bool> ItemUser::OpenDoor(Ref<Item_Script> item) {
  Ref<engine::GameObject> door = &item->gameObject;
  const DoorState state = DoorOf(*door);
  if (state.locked) {
    if (const bool ok = co_await KeyInHand(state.key, "the door"); !ok) co_return false;
  }
  // Opening waits half a second after an unlock; the swing takes a second more.
  auto opened = [door] { return !door || DoorOf(*door).opened; };
  if (const bool ok = co_await UseUntil(item, opened, 2.5, "the door did not open"); !ok) co_return false;
  // Let it swing: a door that is level geometry is in the way until it has.
  auto still = [door] {
    // A door that is gone, or has no Animation, counts as still, so the wait ends at once.
    const auto* swing = door ? door->GetComponent<engine::Animation>() : nullptr;
    return !swing || !swing->IsPlaying();
  };
  co_return co_await approach_.WaitFor(still, 3, "the door did not stop swinging");
}

BotTask<bool> ItemUser::OpenDrawer(Ref<Item_Script> item) {
  Ref<Drawer_Script> drawer = item->GetComponent<Drawer_Script>();
  if (drawer->isLocked) {
    if (const bool ok = co_await KeyInHand(drawer->KeyID_ToOpen, "the drawer"); !ok) co_return false;
  }
  auto opened = [drawer] { return !drawer || drawer->isOpened; };
  co_return co_await UseUntil(item, opened, 1.0, "the drawer did not open");
}

BotTask<bool> ItemUser::Read(Ref<Item_Script> item) {
  auto open = [] { return GameCanvas::Instance && IsShown(GameCanvas::Instance->Panel_Note); };
  if (const bool ok = co_await UseUntil(item, open, 1.0, "the note did not open"); !ok) co_return false;
  // Keeps the note open for a moment before closing it.
  co_await approach_.Wait(0.6);
  auto closed = [open] { return !open(); };
  co_return co_await PressUntil(Control::CloseNote, closed, 1.0, "the note did not close");
}

BotTask<bool> ItemUser::TakeFlashlight(Ref<Item_Script> item) {
  Ref<engine::GameObject> pickup = &item->gameObject;
  // Success is the pickup's disappearance; the light that comes on next is the one of
  // FlashLight_Script::Instance, not of this object.
  auto taken = [pickup] { return !pickup || pickup->IsDestroying(); };
  if (const bool ok = co_await UseUntil(item, taken, 1.0, "it was not taken"); !ok) co_return false;
  co_return co_await PressUntil(Control::Flashlight, LightOn, 1.0, "the flashlight did not come on");
}

BotTask<bool> ItemUser::OpenChest(Ref<Item_Script> item) {
  Ref<Chest_Script> chest = item->GetComponent<Chest_Script>();
  auto padlockUp = [chest] {
    // A chest that is gone or already open passes too; SolvePadlock() then skips its loop and
    // succeeds.
    return !chest || chest->isOpened || (chest->Lock && chest->Lock->ActiveInHierarchy());
  };
  if (const bool ok = co_await UseUntil(item, padlockUp, 1.0, "its padlock did not come up"); !ok)
    co_return false;
  co_return co_await SolvePadlock(chest);
}

BotTask<bool> ItemUser::SolvePadlock(Ref<Chest_Script> chest) {
  Ref<Lock_Manager> lock = chest && chest->Lock ? chest->Lock->GetComponent<Lock_Manager>() : nullptr;
  while (chest && !chest->isOpened) {
    if (!lock) co_return bot_.Fail("the chest has no padlock to solve");
    if (bot_.Late()) co_return bot_.Fail("the padlock was not solved in time");
    bot_.controls->Walk({0, 0});
    Controls& hands = *bot_.controls;
    // Nothing is pressed or lifted while the padlock is inactive or has its selected flag set; the
    // loop just waits for the chest to open or for the time to run out.
    if (lock->IsActiveAndEnabled() && !lock->selected) {
      // Where the needle will be once this frame's sweep has moved it, read the way the padlock
      // reads it (degrees in [0, 360), compared as plain numbers).
      const float step = lock->offset * engine::Time::DeltaTime();
      // state gives the direction of the sweep. With angle 1, offset 150 and a 0.02 s frame the
      // step is 3; sweeping down gives -2, which the added 360 and the outer fmod turn into 358.
      // Against a mark of 350 that is 8 degrees off, within the window of 9.
      const float next =
          std::fmod(std::fmod(lock->angle + (lock->state ? step : -step), 360.0f) + 360.0f, 360.0f);
      const float mark = lock->lockItem ? lock->lockItem->transform.LocalEulerAngles().z : 0;
      // The padlock acts on the release, so the pointer has to go down first; it is lifted on a
      // later frame, once the predicted angle is close to the mark. If the chest stays shut, the
      // next active frame starts over with a new press.
      if (!hands.HoldingPointer())
        hands.HoldPointer(true);
      else if (std::abs(next - mark) <= kPadlockWindow)
        hands.HoldPointer(false);
    }
    co_await NextFrame();
  }
  // The chest may open or vanish while the pointer is down, and a held pointer would carry over
  // into the next step.
  if (bot_.controls->HoldingPointer()) bot_.controls->HoldPointer(false);
  co_return true;
}

BotTask<bool> ItemUser::HideIn(Ref<Item_Script> item, float seconds) {
  if (const bool ok = co_await UseUntil(item, Hiding, 1.0, "the player did not get in"); !ok) co_return false;
  // At least one second is spent inside: 0 gives 1 s, 5 gives 5 s.
  co_await approach_.Wait(std::max(seconds, 1.0f));
  auto out = [] { return !Hiding(); };
  co_return co_await PressUntil(Control::LeaveHiding, out, 1.0, "the player did not get out");
}

// Holds the use control on the object until it is destroyed. A hold that ends early, by time or
// because KeepAiming() returned false, is let go and begun again from a fresh approach.
BotTask<bool> ItemUser::HoldDown(Ref<Item_Script> item) {
  Ref<engine::GameObject> object = &item->gameObject;
  auto done = [object] { return !object || object->IsDestroying(); };
  for (int hold = 0; hold < kUses && !done(); ++hold) {
    if (const bool ok = co_await approach_.Reach(item); !ok) co_return false;
    bot_.controls->HoldUse(true);
    const auto* maintain = item ? item->GetComponent<ItemTo_MaintainScript>() : nullptr;
    // The object's own duration plus 2 s of slack: a duration of 4 holds for up to 6 s. Without
    // the script only the slack remains.
    const double until = BotContext::Now() + (maintain ? maintain->durationForMaintain : 0) + 2;
    while (!done() && item && BotContext::Now() < until && approach_.KeepAiming(*item)) co_await NextFrame();
    // In touch play letting go slides off the button first, so it is no tap. The keyboard has no
    // such slide, so the view is turned off any other item before the key comes up.
    if (done() && !bot_.controls->Touch()) co_await LookAwayFromItems();
    bot_.controls->HoldUse(false);
    co_await NextFrame();
  }
  if (done()) co_return true;
  co_return bot_.Fail(fmt::format("holding it {} times did not see it through{}", kUses, HudSays()));
}

// Turns until the player has no current interactable, for at most 90 frames. It returns true even
// when the frames run out, so the caller lets go of the key in either case.
BotTask<bool> ItemUser::LookAwayFromItems() {
  for (int frame = 0;
       frame < 90 && HeroPlayer_Script::Instance && HeroPlayer_Script::Instance->currentInteractable;
       ++frame) {
    const LookAngles aim = AimAngles();
    // The yaw is taken from the current aim each frame, so the view keeps swinging round, while
    // the pitch goal stays fixed at -60.
    TurnTowards(*bot_.controls, {aim.yaw + 20, -60});
    co_await NextFrame();
  }
  co_return true;
}

BotTask<bool> ItemUser::TakeKeyIntoHand(int keyId) {
  if (KeyHeld(keyId)) co_return true;
  Inventory_Manager* inventory = Inventory_Manager::Instance.Get();
  if (!inventory || InventoryIndexOfKey(keyId) < 0)
    co_return bot_.Fail(fmt::format("the inventory holds no key {}", keyId));
  co_await approach_.Wait(0.1);  // come to a stop: in keyboard play the walking keys turn the carousel too
  if (const bool ok =
          co_await PressUntil(Control::Inventory, InventoryOpen, 1.0, "the inventory did not open");
      !ok)
    co_return false;
  // The carousel opens at its first item.
  while (Inventory_Manager::Instance && InventoryOpen()) {
    // Looked up again on every turn, since the list can change while the inventory is open.
    const int want = InventoryIndexOfKey(keyId);
    if (want < 0) co_return bot_.Fail(fmt::format("key {} left the inventory", keyId));
    const int at = Inventory_Manager::Instance->CurrentItemIndex;
    if (at == want) break;
    // Any change of index counts as a turn. For a key at index 2 the carousel goes 0, 1, 2: two
    // rounds of this loop, then the break.
    auto turned = [at] {
      return !Inventory_Manager::Instance || Inventory_Manager::Instance->CurrentItemIndex != at;
    };
    if (const bool ok =
            co_await PressUntil(Control::InventoryRight, turned, 0.5, "the inventory did not turn");
        !ok)
      co_return false;
  }
  auto closed = [] { return !InventoryOpen(); };
  // The inventory closing is taken as the sign that the key was used. If it had closed by itself
  // during the turning, nothing is pressed here, and the wait for the key in the hand below
  // decides the result.
  if (const bool ok = co_await PressUntil(Control::InventoryUse, closed, 1.0, "the key was not used"); !ok)
    co_return false;
  // The hand switches to the key 0.3 s after the inventory closes.
  auto inHand = [keyId] { return KeyHeld(keyId); };
  const std::string notInHand = fmt::format("key {} did not come into the hand", keyId);
  co_return co_await approach_.WaitFor(inHand, 1.5, notInHand);
}

// Brings a ladder or a box to another object. A ladder is set up by using the destination as an
// item of its own; a box is walked there and put down with the use control.
BotTask<bool> ItemUser::Carry(Ref<engine::GameObject> target, Ref<engine::GameObject> to) {
  if (!target || !to) co_return bot_.Fail("its target or its \"to\" is gone");
  Ref<Item_Script> item = target->GetComponent<Item_Script>();
  if (!item) co_return bot_.Fail("its target has no Item_Script left");
  if (item->itemType == ItemType::Ladder) {
    if (const bool ok = co_await Use(target, 0); !ok) co_return false;
    if (const bool ok = co_await Use(to, 0); !ok) co_return false;
    // The ladder now stands somewhere else, so the walker is told that the level's geometry is no
    // longer what it knew.
    bot_.walker.GeometryChanged();
    co_return true;
  }
  auto holding = [] { return HeroPlayer_Script::Instance && HeroPlayer_Script::Instance->isHoldingBox; };
  // A box already in the hands is kept, which lets a carry that was broken off go on without
  // picking up again.
  if (!holding()) {
    if (const bool ok = co_await Use(target, 0); !ok) co_return false;
  }
  if (const bool ok = co_await approach_.WalkTo(to->transform.Position(), 0.3f, true); !ok) co_return false;
  auto putDown = [holding] { return !holding(); };
  // PressUntil() rather than UseUntil(), because there is no item to approach or aim at when
  // putting the box down.
  if (const bool ok = co_await PressUntil(Control::Use, putDown, 1.0, "the box was not put down"); !ok)
    co_return false;
  // Let it land before walking on.
  co_return co_await approach_.Wait(0.5);
}

}  // namespace Varkhold
