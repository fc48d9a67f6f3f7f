#include "game/movement/UseButtonMobile.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/Collaborators.h"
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
    if (engine::Component* box = Collaborators::Ask(Collaborators::items.LastHeldBox, nullptr)) {
      Collaborators::Call(Collaborators::items.Interact, *box);
      return;
    }
  }
  if (hero->currentInteractable)
    Collaborators::Call(Collaborators::items.Interact, *hero->currentInteractable);
}
