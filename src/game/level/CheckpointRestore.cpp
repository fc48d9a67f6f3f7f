#include "game/level/CheckpointRestore.h"

#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/weapons/FlashLight_Script.h"

namespace Varkhold {

void CheckpointRestore::Register(engine::TypeBuilder<CheckpointRestore>& t) {
  using C = CheckpointRestore;
  t.Field("usedItems", &C::usedItems).Field("onResume", &C::onResume).Field("lightOn", &C::lightOn);
  t.Op("Resume", &C::Resume);
}

void CheckpointRestore::Resume() {
  StartSequence(Restore());
}

engine::Task CheckpointRestore::Restore() {
  co_await engine::NextFrame();
  for (const engine::Ref<Item_Script>& item : usedItems) {
    HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
    if (!item || !hero) continue;
    // Uses that the route spread over minutes come one after the other here.
    hero->lastInteractionTime = engine::Time::GameTime() - 1;
    item->Interact();
  }
  onResume.Invoke();
  if (lightOn) SwitchTheLightOn();
}

void CheckpointRestore::SwitchTheLightOn() {
  FlashLight_Script* light = FlashLight_Script::Instance.Get();
  if (!light || !light->isGrabbed) return;
  GameCanvas* hud = GameCanvas::Instance.Get();
  if (!KeyboardAndMouse()) {
    // The touch button's first press is what switches the light on (and makes it the blue one).
    if (hud) hud->FlashLight_Click();
    return;
  }
  light->isOn = true;
  light->FlashLight_Decision(true);
  if (hud) hud->DismissHint("Press F for Flashlight!");
}

}  // namespace Varkhold
