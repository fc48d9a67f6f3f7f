/*
 * Keeps the carried items and runs the carousel that picks among them. Show_Inventory is a toggle:
 * opening stops time, lays the items out and selects the first, and closing hides them and starts
 * time again. Go_Left and Go_Right change CurrentItemIndex in step with the container's turn, and
 * Use_Item and Drop_Item act on the entry it points at, then close through the HUD. Removing an
 * entry can leave the index past the end of the list, which is why Selected checks it and returns
 * null.
 */
#include "game/level/Inventory_Manager.h"

#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Item_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace Varkhold {

namespace {

constexpr float kShrink = 15;
// One slot's share of the circle: 360 / 8 slots = 45 degrees, so this must change along with
// kCapacity.
constexpr float kSlotAngle = 45;
constexpr float kSpinDegreesPerSecond = 50;

void PlaySelect() {
  if (AudioManager::Instance) AudioManager::Instance->Play_Audio_Inventory_Select();
}

}  // namespace

void Inventory_Manager::Register(engine::TypeBuilder<Inventory_Manager>& t) {
  using M = Inventory_Manager;
  t.Field("ItemsInInventory", &M::ItemsInInventory)
      .Field("Slots", &M::Slots)
      .Field("SlotContainer", &M::SlotContainer)
      .Field("CurrentItemIndex", &M::CurrentItemIndex)
      .Field("isInventoryOpened", &M::isInventoryOpened);
  // Has_Inventory_Room returns a value, so it is wrapped in a lambda that drops the answer.
  t.OpFn("Has_Inventory_Room", engine::ArgKind::None,
         [](M& m, const engine::OpArg&) { (void)m.Has_Inventory_Room(); })
      .Op("Remove_Item", &M::Remove_Item)
      .Op("Show_Inventory", &M::Show_Inventory)
      .Op("Use_Item", &M::Use_Item)
      .Op("Drop_Item", &M::Drop_Item)
      .Op("Go_Left", &M::Go_Left)
      .Op("Go_Right", &M::Go_Right)
      .Op("RotateObjectByAmount", &M::RotateObjectByAmount);
}

void Inventory_Manager::Awake() {
  Instance = this;
}

bool Inventory_Manager::IsOpen() {
  return Instance && Instance->isInventoryOpened;
}

void Inventory_Manager::Update() {
  if (!SlotContainer || !SlotContainer->ActiveInHierarchy()) return;
  engine::GameObject* selected = Selected();
  if (!selected) return;
  selected->transform.Rotate({0, kSpinDegreesPerSecond * engine::Time::DeltaTime(), 0});
  if (!KeyboardAndMouse()) return;
  // Keys act on release, so holding one down does not run through the items.
  if (engine::Input::GetKeyUp(engine::KeyCode::A))
    Go_Left();
  else if (engine::Input::GetKeyUp(engine::KeyCode::D))
    Go_Right();
}

engine::GameObject* Inventory_Manager::Selected() const {
  if (CurrentItemIndex < 0 || CurrentItemIndex >= static_cast<int>(ItemsInInventory.size())) return nullptr;
  return ItemsInInventory[static_cast<std::size_t>(CurrentItemIndex)].Get();
}

// A slot is a placement: the item takes its turn too, so that each item shows the carousel the
// face the level designed for it, not whichever way it lay when it was picked up.
void Inventory_Manager::PlaceAtSlot(int index) {
  engine::GameObject* item = ItemsInInventory[static_cast<std::size_t>(index)].Get();
  // The index must be valid for ItemsInInventory, as the loops in Show_Inventory ensure. A
  // vanished item or an unassigned slot is skipped without disturbing the others.
  if (!item || index >= static_cast<int>(Slots.size()) || !Slots[static_cast<std::size_t>(index)]) return;
  const engine::Transform& slot = *Slots[static_cast<std::size_t>(index)];
  item->transform.SetLocalPosition(slot.LocalPosition());
  item->transform.SetLocalRotation(slot.LocalRotation());
}

void Inventory_Manager::ShowSelectedName() {
  engine::GameObject* selected = Selected();
  if (!isInventoryOpened || !selected) return;
  auto* item = selected->GetComponent<Item_Script>();
  if (GameCanvas* hud = GameCanvas::Instance.Get(); hud && hud->Text_Current_Object_Name)
    hud->Text_Current_Object_Name->SetText(item ? item->Name : "");
}

bool Inventory_Manager::Has_Inventory_Room() const {
  return ItemsInInventory.size() < static_cast<std::size_t>(kCapacity);
}

// The caller must have asked Has_Inventory_Room first, since nothing is refused here. The item
// joins the list inactive and gets its slot position only when Show_Inventory next runs.
void Inventory_Manager::Add_Item(engine::GameObject& item) {
  ItemsInInventory.push_back(&item);
  if (auto* script = item.GetComponent<Item_Script>()) script->DeactivateCollidersAndRigidbody();
  if (SlotContainer) item.transform.SetParent(&SlotContainer->transform);
  // Divides the local scale after the change of parent, so the result is relative to the
  // container: 3 becomes 0.2.
  item.transform.SetLocalScale(item.transform.LocalScale() / kShrink);
  item.SetActive(false);
}

void Inventory_Manager::Remove_Item() {
  // The range is tested here as well as in Selected, because an entry whose object is already gone
  // must still be erased. The index stays put: removing entry 2 of three leaves it at 2 with two
  // entries, so nothing is selected until the next opening.
  if (CurrentItemIndex < 0 || CurrentItemIndex >= static_cast<int>(ItemsInInventory.size())) return;
  if (engine::GameObject* item = Selected()) engine::Destroy(item);
  ItemsInInventory.erase(ItemsInInventory.begin() + CurrentItemIndex);
}

void Inventory_Manager::Show_Inventory() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  GameCanvas* hud = GameCanvas::Instance.Get();
  const int count = static_cast<int>(ItemsInInventory.size());
  if (!isInventoryOpened) {
    isInventoryOpened = true;
    engine::Time::SetTimeScale(0);
    if (hud) {
      // ShowSelectedName returns early when nothing is selected, so the old name is cleared here
      // for an empty inventory.
      if (hud->Text_Current_Object_Name) hud->Text_Current_Object_Name->SetText("");
      hud->Hide_GameUI();
    }
    if (hero) SetShown(hero->FPSHands, false);
    for (int i = 0; i < count; ++i) {
      PlaceAtSlot(i);
      if (engine::GameObject* item = ItemsInInventory[static_cast<std::size_t>(i)].Get())
        item->SetActive(true);
    }
    SetShown(SlotContainer, true);
    // Index 0 and the unturned container belong together: each later step changes both, so
    // resetting only one would put the wrong item in front.
    CurrentItemIndex = 0;
    if (SlotContainer) SlotContainer->transform.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    ShowSelectedName();
    if (hud) SetShown(hud->Button_Inventory_Use, count > 0);
    return;
  }
  // CurrentItemIndex is not reset on closing, so a Remove_Item called afterwards still acts on the
  // item selected last.
  isInventoryOpened = false;
  engine::Time::SetTimeScale(1);
  if (hud) hud->Show_GameUI();
  if (hero) SetShown(hero->FPSHands, true);
  SetShown(SlotContainer, false);
  for (int i = 0; i < count; ++i) {
    // Entries after a used or dropped item have moved down by one, so they are placed again at
    // their new slots.
    PlaceAtSlot(i);
    if (engine::GameObject* item = ItemsInInventory[static_cast<std::size_t>(i)].Get())
      item->SetActive(false);
  }
}

// Show_Inventory would open a closed inventory, so the direct call is made only when it is open.
// With a HUD the request goes through its own click handler instead.
void Inventory_Manager::Close() {
  if (GameCanvas* hud = GameCanvas::Instance.Get())
    hud->Click_Inventory();
  else if (isInventoryOpened)
    Show_Inventory();
}

// An item closes the inventory only if it did something. A medical kit at full health, or an item
// without an Item_Script, leaves it open, though the select sound still plays.
void Inventory_Manager::Use_Item() {
  engine::GameObject* selected = Selected();
  if (!selected) return;
  auto* item = selected->GetComponent<Item_Script>();
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  const ItemType kind = item ? item->itemType : ItemType::None;
  bool acted = false;
  if (hero) switch (kind) {
      case ItemType::Key:
        if (auto* key = selected->GetComponent<Key_Script>()) hero->Take_Key_OnHand(key->KeyID);
        acted = true;
        break;
      case ItemType::MedKit:
        if (hero->Health < 100) {
          hero->Get_Health();
          // Must come before Close, whose pass over the list then lays out only the items that are
          // left.
          Remove_Item();
          acted = true;
        }
        break;
      case ItemType::Pistol:
        hero->Take_Pistol_OnHand();
        acted = true;
        break;
      case ItemType::BaseBallStick:
        hero->Take_BaseballBat_OnHand();
        acted = true;
        break;
      default:
        break;
    }
  if (acted) Close();
  PlaySelect();
}

void Inventory_Manager::Drop_Item() {
  engine::GameObject* selected = Selected();
  if (!selected) return;
  StartSequence(DroppingSomething());
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  selected->SetActive(true);
  selected->transform.SetParent(nullptr);
  if (hero) {
    const engine::Transform& body = hero->transform;
    // One step ahead of the player and one up, so the item does not appear at the player's own
    // position.
    selected->transform.SetPosition(body.Position() + body.Forward() + body.Up());
  }
  auto* item = selected->GetComponent<Item_Script>();
  if (item) item->ActivateCollidersAndRigidbody();
  GameCanvas* hud = GameCanvas::Instance.Get();
  const ItemType kind = item ? item->itemType : ItemType::None;
  if (hero) {
    auto putAway = [&](const engine::Ref<engine::GameObject>& hand, engine::Component* weapon) {
      // Acts only if the dropped weapon is the one in hand: dropping the pistol while the bat is
      // held leaves the bat and the hit button alone.
      if (!IsShown(hand)) return;
      if (weapon) weapon->SetEnabled(false);
      SetShown(hand, false);
      if (hud) SetShown(hud->Button_Hit, false);
    };
    if (kind == ItemType::Pistol) putAway(hero->Hand_Pistol, Pistol_Script::Instance.Get());
    if (kind == ItemType::BaseBallStick) putAway(hero->Hand_Baseball, Base_Ball_Bat_Script::Instance.Get());
    if (kind == ItemType::Key) SetShown(hero->Hand_Key, false);
  }
  // Unlike Remove_Item, this keeps the object alive in the scene. The entry must go before Close,
  // because closing deactivates each item still listed and would switch off the one just dropped.
  ItemsInInventory.erase(ItemsInInventory.begin() + CurrentItemIndex);
  Close();
}

// Holds the HUD's dropping flag up across the wait. The HUD is looked up again afterwards, since
// the scene may have changed by then.
engine::Task Inventory_Manager::DroppingSomething() {
  if (GameCanvas* hud = GameCanvas::Instance.Get()) hud->isDroppingSomething = true;
  co_await engine::Wait(1);
  if (GameCanvas* hud = GameCanvas::Instance.Get()) hud->isDroppingSomething = false;
}

void Inventory_Manager::Go_Right() {
  const int count = static_cast<int>(ItemsInInventory.size());
  // The last slot wraps to the first with one more step in the same direction, since eight steps
  // of 45 make a full turn. Elsewhere the next entry must exist: with three items the selection
  // stops at index 2.
  if (CurrentItemIndex == kCapacity - 1) {
    if (count > 0) {
      RotateObjectByAmount(kSlotAngle);
      CurrentItemIndex = 0;
    }
  } else if (CurrentItemIndex <= kCapacity - 2 && CurrentItemIndex < count - 1) {
    RotateObjectByAmount(kSlotAngle);
    ++CurrentItemIndex;
  }
  ShowSelectedName();
}

void Inventory_Manager::Go_Left() {
  if (CurrentItemIndex > 0) {
    RotateObjectByAmount(-kSlotAngle);
    --CurrentItemIndex;
  } else if (CurrentItemIndex == 0 && static_cast<int>(ItemsInInventory.size()) == kCapacity) {
    RotateObjectByAmount(-kSlotAngle);
    CurrentItemIndex = kCapacity - 1;
  }
  ShowSelectedName();
}

// Turns the container and plays the sound but leaves CurrentItemIndex alone, so a caller has to
// change the index itself.
void Inventory_Manager::RotateObjectByAmount(float amount) {
  if (SlotContainer) {
    engine::Transform& carousel = SlotContainer->transform;
    engine::Vector3 angles = carousel.LocalEulerAngles();
    angles.y += amount;
    carousel.SetLocalEulerAngles(angles);
  }
  if (AudioManager::Instance) AudioManager::Instance->Play_Audio_GoLeftRightButton();
}

}  // namespace Varkhold
