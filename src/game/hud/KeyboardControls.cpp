/*
 * Maps keys to the GameCanvas handlers that the on-screen controls are bound to.
 * ReadKeyboardControls tests the screen states in a fixed order: level panel, game over, pause,
 * hiding, note, inventory, then play. The first that holds takes the frame and returns, so E
 * cannot both close a note and use an item in one frame.
 */
#include "game/hud/KeyboardControls.h"

#include "engine/input/Input.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Item_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"
#include "game/movement/UseButtonMobile.h"

namespace Varkhold {

namespace {

using engine::Input;
using engine::KeyCode;

bool Released(KeyCode key) {
  return Input::GetKeyUp(key);
}

// The keys that answer a panel's one button.
bool Answered() {
  // Answering on release matters: if E closed a note on key down, its later release would reach
  // Use and act in the world.
  return Released(KeyCode::E) || Released(KeyCode::Return) || Released(KeyCode::Space);
}

void AnswerLevelPanel(PlayerLevelManager& levels) {
  if (levels.EndingShown()) return;  // its buttons are clicked
  if (!Answered() && !Input::GetMouseButtonUp(0)) return;
  if (levels.CompletePannel && levels.CompletePannel->ActiveSelf())
    levels.NextLevel();
  else
    levels.CloseInstruction();
}

// Runs only while paused; open settings close before play can resume.
void TogglePause(GameCanvas& hud) {
  if (IsShown(hud.Panel_Settings))
    hud.Click_Close_Settings();
  else
    hud.Click_Continue();
}

// The use button's press, hold and release, which E stands in for.
void Use(GameCanvas& hud) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  Item_Script* item = hero ? hero->currentInteractable.Get() : nullptr;
  // Read before UseButton_Down, so a press and release within one frame is judged by the item
  // targeted beforehand. With no hero or item it is false, and release goes to Press.
  const bool held = item && item->interactionType == InteractionType::PressAndHold;
  if (Input::GetKeyDown(KeyCode::E)) hud.UseButton_Down();
  if (!Released(KeyCode::E)) return;
  if (held)
    hud.UseButton_Up();
  else
    UseButtonMobile::Press();
}

}  // namespace

void ReadKeyboardControls(GameCanvas& hud) {
  if (!KeyboardAndMouse()) return;
  if (PlayerLevelManager* levels = PlayerLevelManager::Instance.Get(); levels && levels->PanelShown()) {
    AnswerLevelPanel(*levels);
    return;
  }
  if (hud.isGameOver) return;
  const bool pauseKey = Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P);
  if (hud.isPaused) {
    if (pauseKey) TogglePause(hud);
    return;
  }
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (hero && hero->isHiding) {
    if (Released(KeyCode::E)) hud.Click_Button_HideOut();
    return;
  }
  if (IsShown(hud.Panel_Note)) {
    if (Answered()) hud.Hide_Note();
    return;
  }
  if (IsShown(hud.Panel_Inventory)) {
    if (Input::GetKeyDown(KeyCode::Tab)) hud.Click_Inventory();
    return;
  }
  if (!IsShown(hud.Panel_GameUI)) return;
  if (pauseKey) {
    hud.Click_Pause();
    return;
  }
  // Without a GameManager the inventory key stays enabled.
  const bool bag = !GameManager::Instance || GameManager::Instance->hasInventory;
  if (bag && Input::GetKeyDown(KeyCode::Tab)) {
    hud.Click_Inventory();
    return;
  }
  Use(hud);
}

}  // namespace Varkhold
