// ItemUser: the autopilot's routines for using things, by the kind of item: a door is opened
// (with its key taken into the hand first when it is locked), a pick-up taken, a note read and
// closed, a drawer or cabinet opened, a padlock solved, a hiding place entered and left, a
// press-and-hold object held until it gives, a plank knocked down, a box or a ladder carried.
//
// - Each routine walks into the item's reach and lines up the use ray first (Approach), uses
//   the item through the controls, and watches the level for the use to take (the door open,
//   the key in the inventory, the note on screen...). A use with no effect is tried again a few
//   times; then the routine fails with what the HUD said, if anything.
// - Something already done (a door already open, a key already taken) is not done again.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/autopilot/Approach.h"
#include "game/autopilot/BotContext.h"
#include "game/autopilot/BotTask.h"

namespace Varkhold {

class Item_Script;
class Chest_Script;

class ItemUser {
 public:
  ItemUser(BotContext& bot, Approach& approach) : bot_(bot), approach_(approach) {}

  // Uses the target item; `seconds` is how long to stay in a hiding place.
  BotTask<bool> Use(engine::Ref<engine::GameObject> target, float seconds);
  // Carries a box (put down standing at `to`) or a ladder (set up at the putting area `to`).
  BotTask<bool> Carry(engine::Ref<engine::GameObject> target, engine::Ref<engine::GameObject> to);
  // Takes the key with this id out of the inventory into the player's hand.
  BotTask<bool> TakeKeyIntoHand(int keyId);

  // Whether using the target would do nothing more (it is gone, open, taken...).
  static bool AlreadyDone(const engine::GameObject* target);

 private:
  // Reaches the item and uses it until `done` holds, waiting `settle` seconds after each use.
  BotTask<bool> UseUntil(engine::Ref<Item_Script> item, std::function<bool()> done, double settle,
                         std::string what);
  // Presses a control until `done` holds.
  BotTask<bool> PressUntil(Control control, std::function<bool()> done, double settle, std::string what);
  BotTask<bool> OpenDoor(engine::Ref<Item_Script> item);
  BotTask<bool> OpenDrawer(engine::Ref<Item_Script> item);
  BotTask<bool> Read(engine::Ref<Item_Script> item);
  BotTask<bool> TakeFlashlight(engine::Ref<Item_Script> item);
  BotTask<bool> OpenChest(engine::Ref<Item_Script> item);
  BotTask<bool> SolvePadlock(engine::Ref<Chest_Script> chest);
  BotTask<bool> HideIn(engine::Ref<Item_Script> item, float seconds);
  BotTask<bool> HoldDown(engine::Ref<Item_Script> item);
  // Looks up, off any interactable, so letting go of the use key uses nothing.
  BotTask<bool> LookAwayFromItems();
  // The locked thing's key in the hand, when the inventory holds it.
  BotTask<bool> KeyInHand(int keyId, std::string lockName);

  // Routines that end at once, with a result or a failure.
  static BotTask<bool> Finished(bool result);
  BotTask<bool> Failed(std::string reason);

  BotContext& bot_;
  Approach& approach_;
};

}  // namespace Varkhold
