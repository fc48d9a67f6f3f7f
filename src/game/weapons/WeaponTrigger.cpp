/*
 * Holds what the weapons share: whether the player may attack, the ray through the crosshair, the
 * effect of a hit, the view shake and the trigger. WeaponTrigger judges a click when the button
 * goes down and acts when it comes up, so a click that began on a panel or at a padlock does not
 * fire on release. The owner calls Watch each frame before Pulled, and Forget when old presses
 * must not count.
 */
#include "game/weapons/WeaponTrigger.h"

#include <glm/geometric.hpp>
#include <utility>

#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/enemies/Demon_Script.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Lock_Manager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/PlayerLevelManager.h"
#include "game/movement/Camera_Look.h"
#include "game/weapons/ImpactEffect.h"

namespace Varkhold {

namespace {

constexpr int kLeftMouseButton = 0;
constexpr float kPadlockReach = 3;  // metres from the eye: the player is at the padlock

bool HeldByDemon() {
  return HeroPlayer_Script::Instance && HeroPlayer_Script::Instance->isCaughtByEnemy;
}

// A panel is up that a click answers: the pause panel, a note, the level's instruction or
// complete panel, the ending. The HUD hides its play panel under the first ones.
bool PanelUp() {
  GameCanvas* hud = GameCanvas::Instance.Get();
  if (hud && hud->Panel_GameUI && !IsShown(hud->Panel_GameUI)) return true;
  const PlayerLevelManager* levels = PlayerLevelManager::Instance.Get();
  return levels && levels->PanelShown();
}

// A chest's padlock waits for the click that stops its needle, and the player stands at it.
bool AtAPadlock() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return false;
  for (const Lock_Manager* lock : engine::FindObjectsOfType<Lock_Manager>())
    if (lock->IsActiveAndEnabled() &&
        glm::distance(lock->transform.Position(), camera->transform.Position()) <= kPadlockReach)
      return true;
  return false;
}

// Follows the crosshair's own place on the screen; without a HUD, crosshair or rectangle it falls
// back to the screen centre.
engine::Vector2 AimPoint() {
  const engine::Vector2 centre(static_cast<float>(engine::Screen::Width() / 2),
                               static_cast<float>(engine::Screen::Height() / 2));
  GameCanvas* hud = GameCanvas::Instance.Get();
  if (!hud || !hud->Crosshair) return centre;
  auto* rect = hud->Crosshair->GetComponent<engine::RectTransform>();
  if (!rect) return centre;
  return engine::RectTransformUtility::LocalPointToScreenPoint(*rect, {0, 0});
}

}  // namespace

// Without a hero in the level nothing forbids an attack.
bool PlayerCanAttack() {
  const HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  return !hero || (!hero->isHiding && !hero->isCaughtByEnemy && hero->Health > 0);
}

// Triggers are ignored, so an item's reach volume does not stop a shot. False without a main
// camera.
bool AimAlongCrosshair(float reach, engine::RaycastHit& hit) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return false;
  return engine::Physics::Raycast(camera->ScreenPointToRay(AimPoint()), hit, reach,
                                  engine::LayerMask::DefaultRaycastLayers(),
                                  engine::QueryTriggerInteraction::Ignore);
}

// True only for a demon; anything else struck still gets the wall effect, if there is an effect.
bool Strike(const engine::RaycastHit& hit, float damage, ImpactEffect* effect) {
  engine::GameObject* struck = hit.gameObject();
  Demon_Script* demon = struck ? struck->GetComponent<Demon_Script>() : nullptr;
  if (effect) effect->PlayAt(hit, demon != nullptr);
  if (demon) demon->GetDamageByPistolOrBaseBallStick(damage);
  return demon != nullptr;
}

void ShakeView(float strength) {
  // Replaces the impulse instead of adding to it, so quick shots do not build up.
  if (Camera_Look* look = Camera_Look::Instance.Get()) look->fCamShakeImpulse = strength;
}

void WeaponTrigger::Watch() {
  const bool held = HeldByDemon();
  // The press is judged once, in the frame it starts; what opens or closes while the button is
  // held does not change the verdict.
  if (engine::Input::GetMouseButtonDown(kLeftMouseButton)) {
    // The player's own frame step may already have let him go on this very tap.
    pressWhileHeld_ = held || heldLastFrame_;
    pressInPlay_ =
        !pressWhileHeld_ && PlayerCanAttack() && !Inventory_Manager::IsOpen() && !PanelUp() && !AtAPadlock();
  } else if (!engine::Input::GetMouseButton(kLeftMouseButton) &&
             !engine::Input::GetMouseButtonUp(kLeftMouseButton)) {
    // Runs only when the button is neither held nor just released. The release frame is left out
    // because Pulled still needs the press then.
    Forget();
  }
  // Stored after the press test, which needs the previous frame's value.
  heldLastFrame_ = held;
}

bool WeaponTrigger::Pulled() {
  if (!engine::Input::GetMouseButtonUp(kLeftMouseButton)) return false;
  // Spent before the busy test, so a release that is swallowed there cannot fire later.
  const bool inPlay = std::exchange(pressInPlay_, false);
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  // A busy hero uses up this release: it clears the flag, and the next full click can fire.
  if (hero && hero->isHeroBusy) {
    hero->isHeroBusy = false;
    return false;
  }
  return inPlay;
}

// Leaves heldLastFrame_ alone, since that follows the demon's hold and not the button.
void WeaponTrigger::Forget() {
  pressInPlay_ = false;
  pressWhileHeld_ = false;
}

}  // namespace Varkhold
