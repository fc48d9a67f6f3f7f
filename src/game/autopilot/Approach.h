// Approach: the autopilot's routines for getting to things: walking to a point, and walking
// into an item's reach and turning the view until the use ray meets it (the item becomes the
// player's current interactable and the HUD's use button shows), as a player lines up a use.
//
// - An item's reach is its trigger volume: the bot stands at the middle of its sphere (where
//   the designer put the reach) and aims at the middle of the item's solid collider, then at
//   other points of it when something is in the way.
// - Every routine gives true when done, or false with the reason in the context.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "game/autopilot/BotContext.h"
#include "game/autopilot/BotTask.h"

namespace Varkhold {

class Item_Script;

class Approach {
 public:
  explicit Approach(BotContext& bot) : bot_(bot) {}

  // Walks to within `radius` (flat) of the walkable point nearest `goal`, or until `enough`
  // holds (when given). A goal whose nearest walkable point is far off fails; with `exact`, so
  // does one that is not itself walkable (its nearest walkable point is more than a little away).
  BotTask<bool> WalkTo(engine::Vector3 goal, float radius, bool exact, std::function<bool()> enough = {});
  // Walks into the item's reach and aims at it until it is the current interactable.
  BotTask<bool> Reach(engine::Ref<Item_Script> item);
  // Keeps aiming at the item (standing still) for one frame; false once it is not current.
  bool KeepAiming(Item_Script& item);
  // Waits (standing still) until `done` holds, at most `seconds`; false (with `what` as the
  // reason) when it never did.
  BotTask<bool> WaitFor(std::function<bool()> done, double seconds, std::string what);
  BotTask<bool> Wait(double seconds);

  // Whether the item is in reach and under the use ray, with the use button showing.
  static bool Current(const Item_Script& item);
  static engine::Vector3 StandPoint(const Item_Script& item);

 private:
  BotTask<bool> AimAt(engine::Ref<Item_Script> item);
  engine::Vector3 ChooseStand(const Item_Script& item, int attempt);

  BotContext& bot_;
  engine::Vector3 aimed_{0, 0, 0};  // the point the last aim met the item at
};

}  // namespace Varkhold
