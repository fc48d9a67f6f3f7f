// What the pistol and the bat share: when their trigger counts, where they aim and what a blow
// does when it lands.
//
// - In keyboard play the trigger is the left mouse button: a shot or a swing needs a whole click
//   made in play, its press seen by the weapon while the player could attack. A release whose
//   press began elsewhere (on the inventory's buttons, on a panel the click answers: the pause
//   panel, a note, the level's panels; at a chest's padlock, where the click stops its needle;
//   before the weapon was in hand) does nothing, and a release that ends a
//   press-and-hold interaction only clears the player's busy flag. In touch play the HUD's fire/hit button
//   calls the weapon itself.
// - Nothing is fired while the player hides, is held by a demon or is dead. A press made while
//   a demon held him is a tap for the escape gauge: it fires nothing, not even when that very
//   tap set him free.
// - Blows travel from the main camera through the crosshair (the screen centre when the HUD has
//   no crosshair) and only solid colliders stop them: reaches, scare and checkpoint volumes let
//   them through.
#pragma once

#include "engine/physics/PhysicsTypes.h"

namespace Varkhold {

class ImpactEffect;

// The player can use a weapon: he is neither hiding, nor held by a demon, nor dead.
bool PlayerCanAttack();

// The first solid collider along the crosshair within `reach` metres.
bool AimAlongCrosshair(float reach, engine::RaycastHit& hit);

// A blow or a shot landed at `hit`: the demon on the hit collider's own object (parents are not
// searched) takes `damage`, and the impact effect, when there is one, shows where it struck.
// True when a demon was struck.
bool Strike(const engine::RaycastHit& hit, float damage, ImpactEffect* effect);

// Starts a camera shake of this strength.
void ShakeView(float strength);

class WeaponTrigger {
 public:
  // Once a frame from the weapon's Update, in either control scheme, before it acts.
  void Watch();
  // Keyboard play: this frame's release of the left button attacks.
  bool Pulled();
  // The press going on (or released this frame) began while a demon held the player.
  bool EscapeTap() const { return pressWhileHeld_; }
  // Forgets the press going on: the weapon did not see all of it.
  void Forget();

 private:
  bool pressInPlay_ = false;
  bool pressWhileHeld_ = false;
  bool heldLastFrame_ = false;
};

}  // namespace Varkhold
