/*
 * Finds the on-screen object to press for a control, from what the HUD and the level manager show
 * at that moment, and picks the kind of controls for a level. Some buttons are fields of the HUD;
 * the others are found by the operation their click runs. Null means there is nothing to press
 * now.
 */
#include "game/autopilot/Controls.h"

#include "engine/ui/Button.h"
#include "game/autopilot/KeyboardMouseControls.h"
#include "game/autopilot/TouchControls.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"

namespace Varkhold {

namespace {

// The shown button under `root` whose click runs the operation `op`.
engine::GameObject* ButtonCalling(const engine::Ref<engine::GameObject>& root, const char* op) {
  if (!root || !root->ActiveInHierarchy()) return nullptr;
  // The first match wins. The names must equal the operations' own names exactly; after a rename
  // the search finds nothing and the control looks hidden.
  for (engine::Button* button : root->GetComponentsInChildren<engine::Button>())
    for (const auto& call : button->onClick.calls)
      if (call.op && call.op->name == op) return &button->gameObject;
  return nullptr;
}

engine::GameObject* Shown(const engine::Ref<engine::GameObject>& object) {
  return object && object->ActiveInHierarchy() ? object.Get() : nullptr;
}

}  // namespace

const char* ControlName(Control control) {
  // There is no default label, so compilers that check enum switches can warn when a new control
  // has no case.
  switch (control) {
    case Control::Use:
      return "use";
    case Control::Inventory:
      return "inventory";
    case Control::InventoryRight:
      return "inventory's next item";
    case Control::InventoryUse:
      return "inventory's Use";
    case Control::Flashlight:
      return "flashlight";
    case Control::LeaveHiding:
      return "leave";
    case Control::CloseNote:
      return "note's close";
    case Control::InstructionOk:
      return "instruction's OK";
    case Control::NextLevel:
      return "next level";
    case Control::Restart:
      return "restart";
    case Control::Escape:
      return "escape";
    case Control::Fire:
      return "fire";
  }
  return "?";
}

// The pointer is a bare one into the scene, so ask again when needed and do not keep it across a
// scene change.
engine::GameObject* ControlButton(Control control) {
  GameCanvas* hud = GameCanvas::Instance.Get();
  PlayerLevelManager* levels = PlayerLevelManager::Instance.Get();
  switch (control) {
    case Control::Use:
      return hud ? Shown(hud->UseButton) : nullptr;
    case Control::Inventory:
      return hud ? Shown(hud->Button_Inventory) : nullptr;
    case Control::InventoryRight:
      return hud ? ButtonCalling(hud->Panel_Inventory, "Click_Inventory_Right") : nullptr;
    case Control::InventoryUse:
      return hud ? Shown(hud->Button_Inventory_Use) : nullptr;
    case Control::Flashlight:
      return hud ? Shown(hud->Button_Flashlight) : nullptr;
    case Control::LeaveHiding:
      return hud ? Shown(hud->Button_HideOut) : nullptr;
    case Control::CloseNote:
      return hud ? ButtonCalling(hud->Panel_Note, "Hide_Note") : nullptr;
    case Control::InstructionOk:
      return levels ? ButtonCalling(levels->InstructionPanel, "CloseInstruction") : nullptr;
    case Control::NextLevel:
      return levels ? ButtonCalling(levels->CompletePannel, "NextLevel") : nullptr;
    case Control::Restart:
      // Both panels have a restart button. While the ending is shown only its panel is searched,
      // even if that gives null.
      if (levels && levels->EndingShown()) return ButtonCalling(levels->EndingPanel, "Click_Restart");
      return hud ? ButtonCalling(hud->Panel_GameOver, "Click_Restart") : nullptr;
    case Control::Escape:
      // Any tap feeds the gauge; one on its panel (or a button of its own) is the player's.
      if (!hud) return nullptr;
      if (engine::GameObject* button = ButtonCalling(hud->Panel_ClickToEscape, "Click_Escape")) return button;
      return Shown(hud->Panel_ClickToEscape);
    case Control::Fire:
      return hud ? Shown(hud->Button_Hit) : nullptr;
  }
  return nullptr;
}

std::unique_ptr<Controls> Controls::ForLevel() {
  // The scheme is read once per call, and the autopilot calls this at each scene load, so a change
  // during a level takes effect at the next load.
  if (KeyboardAndMouse()) return std::make_unique<KeyboardMouseControls>();
  return std::make_unique<TouchControls>();
}

}  // namespace Varkhold
