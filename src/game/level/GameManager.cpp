/*
 * Turns the rules set on the scene into the state the level starts in. Awake publishes the
 * instance and settles the controller type; Start relies on both when it sets up the music, the
 * difficulty, the HUD and the player's position. The HUD and the hero are reached through their
 * own instances, and a scene that lacks one skips that part. Resuming at a checkpoint passes from
 * here to the CheckpointRestore on the matching area, if it has one.
 */
#include "game/level/GameManager.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/Ads_Manager.h"
#include "game/core/PrefKeys.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/SettingsScript.h"
#include "game/hud/GameCanvas.h"
#include "game/level/CheckpointRestore.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

bool KeyboardAndMouse() {
  return !GameManager::Instance || GameManager::Instance->controllerType == ControllerType::PcAndConsole;
}

void GameManager::Register(engine::TypeBuilder<GameManager>& t) {
  using G = GameManager;
  t.Field("gameType", &G::gameType)
      .Field("controllerType", &G::controllerType)
      .Field("blueUVLightAttack", &G::blueUVLightAttack)
      .Field("canJump", &G::canJump)
      .Field("canCrouch", &G::canCrouch)
      .Field("canSprint", &G::canSprint)
      .Field("canCarryBoxes", &G::canCarryBoxes)
      .Field("canCarryMultipleWeapon", &G::canCarryMultipleWeapon)
      .Field("showHealthBar", &G::showHealthBar)
      .Field("hasInventory", &G::hasInventory)
      .Field("blinkOnInteractableObjects", &G::blinkOnInteractableObjects)
      .Field("showCrosshair", &G::showCrosshair)
      .Field("gameOverEventToInvoke", &G::gameOverEventToInvoke)
      .Field("canPlayerEscapeByClickEnough", &G::canPlayerEscapeByClickEnough)
      .Field("neededClickAmountToEscape", &G::neededClickAmountToEscape)
      .Field("durationForClickingTime", &G::durationForClickingTime)
      .Field("SavingAreas", &G::SavingAreas)
      .Field("Difficulty", &G::Difficulty);
}

void GameManager::Awake() {
  Instance = this;
  // The command line may choose the input scheme for a run, over the scene's choice.
  if (engine::Runtime* rt = engine::Runtime::TryCurrent()) {
    // A value other than "mobile" or "pc", an empty one included, leaves the scene's choice in
    // force.
    const std::string& forced = rt->Config().app.controller;
    if (forced == "mobile")
      controllerType = ControllerType::Mobile;
    else if (forced == "pc")
      controllerType = ControllerType::PcAndConsole;
  }
}

void GameManager::Start() {
  if (Ads_Manager::instance) {
    Ads_Manager::instance->ShowSmallBanner();
    Ads_Manager::instance->ShowSmallBanner2();
  }
  if (AudioManager::Instance) {
    if (AudioManager::Instance->audioSource) AudioManager::Instance->audioSource->Stop();
    AudioManager::Instance->GameplayBgm();
  }
  // The stored setting replaces whatever value the `Difficulty` field was given.
  Difficulty = SettingsScript::StoredDifficulty();
  ShapeHud();
  PlaceAtCheckpoint();
}

void GameManager::ShapeHud() {
  if (!GameCanvas::Instance) return;
  GameCanvas& hud = *GameCanvas::Instance;
  // The ability buttons follow the rules first, and the keyboard branch below then hides them
  // again. With `canJump` on a PC, Button_Jump is shown here and hidden a few lines later, so the
  // two steps must keep this order.
  SetShown(hud.Crosshair, showCrosshair);
  SetShown(hud.Button_Jump, canJump);
  SetShown(hud.Button_Crouch, canCrouch);
  SetShown(hud.Button_Sprint, canSprint);
  // There are three outcomes: hidden when the bar is off, shown when health decides death, and
  // otherwise left as the scene has it.
  if (!showHealthBar)
    SetShown(hud.Panel_Health, false);
  else if (gameType == GameType::DieWhenYourHealthIsRunOut)
    SetShown(hud.Panel_Health, true);

  const bool mobile = controllerType == ControllerType::Mobile;
  if (mobile) {
    for (auto* shown : {&hud.Controller_Joystick, &hud.Controller_Touchpad, &hud.Button_Pause})
      SetShown(*shown, true);
  } else {
    for (auto* hidden :
         {&hud.Controller_Joystick, &hud.Controller_Touchpad, &hud.Button_Pause, &hud.Button_Jump,
          &hud.Button_Crouch, &hud.Button_Sprint, &hud.Button_Hit, &hud.Button_Flashlight})
      SetShown(*hidden, false);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    engine::Cursor::SetVisible(false);
  }
  // Without an inventory the button is not touched, so its state in the scene stands.
  if (hasInventory) SetShown(hud.Button_Inventory, mobile);
}

void GameManager::PlaceAtCheckpoint() {
  if (!HeroPlayer_Script::Instance) return;
  HeroPlayer_Script& hero = *HeroPlayer_Script::Instance;
  // The controllers would pull the player back to where they were.
  if (hero.characterController) hero.characterController->SetEnabled(false);
  if (hero.firstPersonController) hero.firstPersonController->SetEnabled(false);

  // With nothing saved, or an index that no area carries, the player stays where the scene put
  // him.
  const int saved = engine::Prefs::GetInt(PrefKeys::SavingIndex, PrefKeys::SavingIndexNone);
  if (saved != PrefKeys::SavingIndexNone) {
    for (const auto& area : SavingAreas) {
      if (!area || area->SavingIndex != saved) continue;
      hero.transform.SetPosition(area->transform.Position());
      // Resume only starts a sequence that waits a frame, so the items are used after the
      // controllers below are back on. The first area with the saved index wins.
      if (auto* restore = area->GetComponent<CheckpointRestore>()) restore->Resume();
      break;
    }
  }

  // Both are switched on whatever state they were in before, also when no checkpoint was applied.
  if (hero.characterController) hero.characterController->SetEnabled(true);
  if (hero.firstPersonController) hero.firstPersonController->SetEnabled(true);
}

}  // namespace Varkhold
