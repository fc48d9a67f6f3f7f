/*
 * Moves the player into a hiding place and out again by swapping cameras and switching his object
 * off or on. Whether a call enters or leaves depends on the hero's isHiding, not on state kept by
 * the place. Entering records the place on the hero, so that the way out can be called on the same
 * one.
 */
#include "game/interaction/Hide_Script.h"

#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

namespace {
constexpr float kHideSpacing = 0.25f;

// Switches the camera's whole object, so anything else on it goes on and off as well.
void SetCameraShown(const engine::Ref<engine::Camera>& camera, bool shown) {
  if (camera) camera->gameObject.SetActive(shown);
}
}  // namespace

// ---- Hiding place ---------------------------------------------------------------------------

void Hide_Script::Register(engine::TypeBuilder<Hide_Script>& t) {
  using H = Hide_Script;
  t.Field("camera", &H::camera).Field("lastHidingTime", &H::lastHidingTime);
  t.Op("Hide", &H::Hide);
}

void Hide_Script::Hide() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return;
  const float now = engine::Time::GameTime();
  if (now <= lastHidingTime + kHideSpacing) return;
  lastHidingTime = now;

  // Read before the branches change isHiding; the leave button at the end still needs the old
  // value.
  const bool leaving = hero->isHiding;
  GameCanvas* hud = GameCanvas::Instance.Get();
  if (hud) hud->Blink();
  if (AudioManager::Instance) AudioManager::Instance->Play_Audio_Hide();

  if (leaving) {
    hero->isHiding = false;
    // In both directions one view goes off before the other comes on, so the two cameras are not
    // active together.
    SetCameraShown(camera, false);
    SetShown(hero->MainCamera, true);
    hero->gameObject.SetActive(true);
    if (hud) hud->Show_GameUI();
  } else {
    hero->isHiding = true;
    SetShown(hero->MainCamera, false);
    hero->gameObject.SetActive(false);
    SetCameraShown(camera, true);
    // Not cleared on leaving: isHiding, not this reference, tells whether the player is hidden.
    hero->hidingPlace = this;
    if (hud) {
      hud->Hide_Warning();
      hud->Hide_GameUI();
    }
  }

  // The way out stays on screen in both schemes; with the keyboard its label names E.
  if (hud) SetShown(hud->Button_HideOut, !leaving);
}

// ---- Ladder ---------------------------------------------------------------------------------

void Ladder_Script::Register(engine::TypeBuilder<Ladder_Script>& t) {
  t.Field("isPut", &Ladder_Script::isPut);
}

}  // namespace Varkhold
