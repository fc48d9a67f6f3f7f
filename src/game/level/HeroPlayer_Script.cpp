#include "game/level/HeroPlayer_Script.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/GameInstances.h"
#include "game/core/Collaborators.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"

namespace Varkhold {

void HeroPlayer_Script::Register(engine::TypeBuilder<HeroPlayer_Script>& t) {
  using H = HeroPlayer_Script;
  t.Field("LadderPointInCamera", &H::LadderPointInCamera)
      .Field("firstPersonController", &H::firstPersonController)
      .Field("characterController", &H::characterController)
      .Field("DemonComingPoint", &H::DemonComingPoint)
      .Field("Health", &H::Health)
      .Field("Keys_Grabbed", &H::Keys_Grabbed)
      .Field("Carrying_Ladder", &H::Carrying_Ladder)
      .Field("FPSHands", &H::FPSHands)
      .Field("FlashLight", &H::FlashLight)
      .Field("isHoldingBox", &H::isHoldingBox)
      .Field("Hand_FlashLight", &H::Hand_FlashLight)
      .Field("Hand_Pistol", &H::Hand_Pistol)
      .Field("Hand_Baseball", &H::Hand_Baseball)
      .Field("Hand_Key", &H::Hand_Key)
      .Field("isHiding", &H::isHiding)
      .Field("hidingPlace", &H::hidingPlace)
      .Field("MainCamera", &H::MainCamera)
      .Field("isCaughtByEnemy", &H::isCaughtByEnemy)
      .Field("currentKeyIdinHands", &H::currentKeyIdinHands)
      .Field("isHeroBusy", &H::isHeroBusy)
      .Field("lastInteractionTime", &H::lastInteractionTime)
      .Field("currentInteractable", &H::currentInteractable);
  t.Op("SetHeroBusy", &H::SetHeroBusy)
      .OpFn("GetHeroBusy", engine::ArgKind::None, [](H& h, const engine::OpArg&) { (void)h.GetHeroBusy(); })
      .OpFn("GetCurrentKey", engine::ArgKind::None,
            [](H& h, const engine::OpArg&) { (void)h.GetCurrentKey(); })
      .Op("ToggleHandObjects", &H::ToggleHandObjects)
      .Op("GetCaught", &H::GetCaught)
      .Op("Escape", &H::Escape)
      .Op("GetDamage", &H::GetDamage)
      .Op("Get_Health", &H::Get_Health)
      .Op("Grab_Key", &H::Grab_Key)
      .Op("Take_Key_OnHand", &H::Take_Key_OnHand)
      .Op("Take_Pistol_OnHand", &H::Take_Pistol_OnHand)
      .Op("Take_BaseballBat_OnHand", &H::Take_BaseballBat_OnHand)
      .Op("ActivatePlayer", &H::ActivatePlayer)
      .Op("ActivatePlayerInputs", &H::ActivatePlayerInputs)
      .Op("DeactivatePlayer", &H::DeactivatePlayer)
      .Op("ChangeTag", &H::ChangeTag);
}

void HeroPlayer_Script::Awake() {
  Instance = this;
}

void HeroPlayer_Script::Start() {
  // A reloaded scene may inherit a stopped clock from a game over or a pause.
  engine::Time::SetTimeScale(1);
  if (GameCanvas* hud = Hud()) hud->UpdateHealth();
}

void HeroPlayer_Script::Update() {
  if (currentInteractable &&
      !Collaborators::Ask(Collaborators::items.playerInRange, true, *currentInteractable))
    currentInteractable = nullptr;
  GameCanvas* hud = Hud();
  // The use button also puts a carried box down, wherever the player looks.
  if (hud) SetShown(hud->UseButton, currentInteractable || isHoldingBox);
  if (isCaughtByEnemy && GameManager::Instance && GameManager::Instance->canPlayerEscapeByClickEnough) {
    Collaborators::Call(Collaborators::cameraLook.shake, 0.25f);
    if (engine::Input::GetMouseButtonDown(0) && hud) hud->Click_Escape();
  }
  if (currentInteractable) engine::Log("Current: " + currentInteractable->gameObject.name);
}

void HeroPlayer_Script::SetHeroBusy(bool b) {
  isHeroBusy = b;
}

void HeroPlayer_Script::ToggleHandObjects() {
  StartSequence(HideHands());
}

engine::Task HeroPlayer_Script::HideHands() {
  co_await engine::Wait(0.1f);
  if (FPSHands) FPSHands->SetActive(false);
}

void HeroPlayer_Script::GetCaught() {
  isCaughtByEnemy = true;
  if (GameCanvas* hud = Hud()) {
    SetShown(hud->Image_CaughtBlood, true);
    SetShown(hud->Panel_ClickToEscape, true);
  }
  StartSequence(Die());
}

engine::Task HeroPlayer_Script::Die() {
  const float duration = GameManager::Instance ? GameManager::Instance->durationForClickingTime : 3.0f;
  co_await engine::Wait(duration);
  if (isCaughtByEnemy) GetDamage(100);
}

void HeroPlayer_Script::Escape() {
  isCaughtByEnemy = false;
  ActivatePlayer();
  if (GameCanvas* hud = Hud()) SetShown(hud->Image_CaughtBlood, false);
}

void HeroPlayer_Script::GetDamage(int Damage) {
  isCaughtByEnemy = false;
  Health -= Damage;
  GameCanvas* hud = Hud();
  if (hud) {
    hud->Show_Blood_Effect();
    SetShown(hud->Panel_ClickToEscape, false);
  }
  if (Health < 0) Health = 0;
  if (hud) hud->UpdateHealth();
  if (Health > 0) {
    Collaborators::Call(Collaborators::cameraLook.shake, 0.5f);
    return;
  }
  DeactivatePlayer();
  Collaborators::Call(Collaborators::cameraLook.shake, 1.0f);
  if (hud) hud->Show_GameOverPanel();
  for (auto* hand : {&FPSHands, &Hand_FlashLight, &Hand_Pistol, &Hand_Key}) SetShown(*hand, false);
  if (GameManager::Instance) GameManager::Instance->gameOverEventToInvoke.Invoke();
}

void HeroPlayer_Script::Get_Health() {
  Health = std::min(Health + 50, 100);
  if (GameCanvas* hud = Hud()) {
    hud->UpdateHealth();
    hud->StartSequence(hud->HealingEffect());
  }
  if (AudioManager::Instance) AudioManager::Instance->Play_Audio_Healing();
}

void HeroPlayer_Script::Grab_Key(int ID) {
  Keys_Grabbed.push_back(ID);
}

void HeroPlayer_Script::PlaySwitchMotion() {
  if (!FPSHands) return;
  const auto& children = FPSHands->transform.Children();
  if (children.empty()) return;
  if (auto* motion = children.front()->gameObject.GetComponent<engine::Animation>()) motion->Play();
}

void HeroPlayer_Script::Take_Key_OnHand(int keyID) {
  currentKeyIdinHands = keyID;
  PlaySwitchMotion();
  StartSequence(ActivateKey());
}

void HeroPlayer_Script::Take_Pistol_OnHand() {
  PlaySwitchMotion();
  StartSequence(ActivatePistol());
}

void HeroPlayer_Script::Take_BaseballBat_OnHand() {
  PlaySwitchMotion();
  StartSequence(ActivateBaseballBat());
}

engine::Task HeroPlayer_Script::ActivatePistol() {
  co_await engine::Wait(0.3f);
  Collaborators::Call(Collaborators::pistol.setEnabled, true);
  Collaborators::Call(Collaborators::bat.setEnabled, false);
  SetShown(Hand_Pistol, true);
  SetShown(Hand_Baseball, false);
  SetShown(Hand_Key, false);
  SetShown(Hand_FlashLight, false);
  if (GameCanvas* hud = Hud()) {
    hud->Activate_PistolPanel();
    hud->Activate_FiringButton();
    hud->Switch_HitButtonToPistol();
  }
}

engine::Task HeroPlayer_Script::ActivateBaseballBat() {
  co_await engine::Wait(0.3f);
  Collaborators::Call(Collaborators::pistol.setEnabled, false);
  Collaborators::Call(Collaborators::bat.setEnabled, true);
  SetShown(Hand_Pistol, false);
  SetShown(Hand_Baseball, true);
  SetShown(Hand_Key, false);
  SetShown(Hand_FlashLight, false);
  if (GameCanvas* hud = Hud()) {
    hud->Deactivate_PistolPanel();
    hud->Activate_FiringButton();
    hud->Switch_HitButtonToBaseball();
  }
}

engine::Task HeroPlayer_Script::ActivateKey() {
  co_await engine::Wait(0.3f);
  Collaborators::Call(Collaborators::pistol.setEnabled, false);
  Collaborators::Call(Collaborators::bat.setEnabled, false);
  SetShown(Hand_Pistol, false);
  SetShown(Hand_Baseball, false);
  SetShown(Hand_Key, true);
  SetShown(Hand_FlashLight, false);
  if (GameCanvas* hud = Hud()) {
    hud->Deactivate_FiringButton();
    hud->Deactivate_PistolPanel();
  }
}

void HeroPlayer_Script::SetMovementEnabled(bool enabled) {
  if (firstPersonController) firstPersonController->SetEnabled(enabled);
  if (characterController) characterController->SetEnabled(enabled);
}

void HeroPlayer_Script::ActivatePlayer() {
  const engine::Quaternion zero{1, 0, 0, 0};
  transform.SetRotation(zero);
  transform.SetLocalRotation(zero);
  SetMovementEnabled(true);
  transform.SetRotation(zero);
  transform.SetLocalRotation(zero);
}

void HeroPlayer_Script::ActivatePlayerInputs() {
  SetMovementEnabled(true);
}

void HeroPlayer_Script::DeactivatePlayer() {
  SetMovementEnabled(false);
}

void HeroPlayer_Script::ChangeTag(bool hide) {
  gameObject.tag = hide ? "Untagged" : "Player";
}

}  // namespace Varkhold
