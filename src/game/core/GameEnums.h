// The gameplay vocabulary shared by every subsystem. Values are stored in scenes as 32-bit
// integers (or by name), so their numbers are fixed.
#pragma once

#include <cstdint>

namespace Varkhold {

// How the player dies in a level.
enum class GameType : std::int32_t { DieWhenYouAreCaught = 0, DieWhenYourHealthIsRunOut = 1 };

// Which input scheme a level runs: keyboard and mouse, or the on-screen touch controls.
enum class ControllerType : std::int32_t { PcAndConsole = 0, Mobile = 1 };

// The kind of an interactable object; the interaction dispatch acts on it.
enum class ItemType : std::int32_t {
  Door = 0,
  Door1 = 1,
  Flashlight = 2,
  Key = 3,
  Note = 4,
  Cabinet = 5,
  Ladder = 6,
  WoodToBreak = 7,
  LadderPuttingArea = 8,
  Chest = 9,
  None = 10,
  Drawer = 11,
  Box = 12,
  MedKit = 13,
  Pistol = 14,
  PistolAmmo = 15,
  BaseBallStick = 16,
  Bed = 17,
  ItemToMaintain = 18
};

// The designer's verb label of an interactable; only PressAndHold changes behaviour.
enum class InteractionType : std::int32_t {
  Grab = 0,
  Hide = 1,
  Carry = 2,
  Read = 3,
  Open = 4,
  PressAndHold = 5,
  Put = 6,
  KnockDown = 7
};

// A demon's state.
enum class BehoviourType : std::int32_t {
  Patrolling = 0,
  Idle = 1,
  Attacking = 2,
  Dead = 3,
  GettingHit = 4,
  Chasing = 5,
  WakingUp = 6
};

// A demon's body; Random picks one of the other two at start.
enum class EnemyType : std::int32_t { Crawling = 0, Walking = 1, Random = 2 };

// The kind of a scripted scare.
enum class EffectType : std::int32_t { Animation = 0, ObjectFall = 1, Explosion = 2 };

// Bit flags: bit 0 lets the horizontal axis move, bit 1 the vertical one.
enum class ControlMovementDirection : std::int32_t { Horizontal = 1, Vertical = 2, Both = 3 };

}  // namespace Varkhold
