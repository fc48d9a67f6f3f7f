/*
 * Turns a press of the HUD button, or a direct call to the static Press, into one Interact call on
 * at most one item.
 */
#include "game/movement/UseButtonMobile.h"

#include "engine/content/TypeRegistry.h"
#include "game/interaction/Item_Script.h"
#include "game/level/HeroPlayer_Script.h"

void UseButtonMobile::Register(engine::TypeBuilder<UseButtonMobile>& t) {
  t.Op("OnUseButtonPressed", &UseButtonMobile::OnUseButtonPressed);
}

void UseButtonMobile::OnUseButtonPressed() {
  Press();
}

void UseButtonMobile::Press() {
  using namespace Varkhold;
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return;
  if (hero->isHoldingBox) {
    // A held box whose reference no longer resolves falls through to the interactable below.
    if (Item_Script* box = Item_Script::LastHeldBox.Get()) {
      box->Interact();
      return;
    }
  }
  if (Item_Script* item = hero->currentInteractable.Get()) item->Interact();
}
