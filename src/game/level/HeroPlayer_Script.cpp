/*
 * Holds the player's health, his capture by an enemy and what he has in his hands, and passes each
 * change on to the HUD. A capture is a race on `isCaughtByEnemy`: GetCaught sets it and starts a
 * timed Die, and Die kills only if neither Escape nor GetDamage has cleared it by then. The Take_
 * methods play a motion at once and leave the actual change to SwitchHands, driven by a HandSwitch
 * table. Movement is turned on and off through the two controllers, while this component keeps
 * running.
 */
#include "game/level/HeroPlayer_Script.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/movement/Camera_Look.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace Varkhold {

// What a switch of the hands turns on (true) or off once its 0.3 s have passed, and the HUD
// calls that follow, in order.
struct HandSwitch {
  // The first two enable or disable the weapon components; the four after them show or hide the
  // objects in the hand.
  bool pistol;
  bool bat;
  bool handPistol;
  bool handBaseball;
  bool handKey;
  bool handFlashLight;
  std::vector<void (GameCanvas::*)()> hud;
};

namespace {

using C = GameCanvas;
// clang-format off
//                               Pistol Bat    Hand_Pistol Hand_Baseball Hand_Key Hand_FlashLight
const HandSwitch kToPistol      {true,  false, true,       false,        false,   false,
    {&C::Activate_PistolPanel, &C::Activate_FiringButton, &C::Switch_HitButtonToPistol}};
// Each table deals with both the pistol panel and the firing button, so the HUD comes out right
// whichever item was held before.
const HandSwitch kToBaseballBat {false, true,  false,      true,         false,   false,
    {&C::Deactivate_PistolPanel, &C::Activate_FiringButton, &C::Switch_HitButtonToBaseball}};
const HandSwitch kToKey         {false, false, false,      false,        true,    false,
    {&C::Deactivate_FiringButton, &C::Deactivate_PistolPanel}};
// clang-format on

void ShakeCamera(float strength) {
  // The impulse is assigned, not added, so the latest call replaces a stronger or weaker one still
  // in the field.
  if (Camera_Look* look = Camera_Look::Instance.Get()) look->fCamShakeImpulse = strength;
}

}  // namespace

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
  // GetHeroBusy and GetCurrentKey return values that an operation has no use for, so they are
  // wrapped in lambdas that discard them.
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
  if (GameCanvas* hud = GameCanvas::Instance.Get()) hud->UpdateHealth();
}

// The use button is the HUD's to show (GameCanvas::CheckForInteractable): the player's step only
// lets go of an item he walked out of the range of.
void HeroPlayer_Script::Update() {
  if (currentInteractable && !currentInteractable->playerInRange) currentInteractable = nullptr;
  GameCanvas* hud = GameCanvas::Instance.Get();
  // The shake is renewed every frame for as long as the capture lasts, and each left press is
  // passed to the HUD as one escape click. Without a GameManager there is no escape by clicking,
  // yet the timer in Die still runs.
  if (isCaughtByEnemy && GameManager::Instance && GameManager::Instance->canPlayerEscapeByClickEnough) {
    ShakeCamera(0.25f);
    if (engine::Input::GetMouseButtonDown(0) && hud) hud->Click_Escape();
  }
  // Once each time the player turns to another item, not every frame he looks at it.
  if (currentInteractable && currentInteractable != announcedInteractable_)
    engine::Log("Current: " + currentInteractable->gameObject.name);
  // Copied also when it is null, so looking away and back at the same item logs it again.
  announcedInteractable_ = currentInteractable;
}

void HeroPlayer_Script::SetHeroBusy(bool b) {
  isHeroBusy = b;
}

// Only hides the hands, after 0.1 s; a second call does not bring them back.
void HeroPlayer_Script::ToggleHandObjects() {
  StartSequence(HideHands());
}

engine::Task HeroPlayer_Script::HideHands() {
  co_await engine::Wait(0.1f);
  if (FPSHands) FPSHands->SetActive(false);
}

void HeroPlayer_Script::GetCaught() {
  isCaughtByEnemy = true;
  if (GameCanvas* hud = GameCanvas::Instance.Get()) {
    SetShown(hud->Image_CaughtBlood, true);
    SetShown(hud->Panel_ClickToEscape, true);
  }
  StartSequence(Die());
}

engine::Task HeroPlayer_Script::Die() {
  const float duration = GameManager::Instance ? GameManager::Instance->durationForClickingTime : 3.0f;
  co_await engine::Wait(duration);
  // The flag is read after the wait, not before. A player who escaped, or who took another hit in
  // the meantime, has it cleared and is spared. The 100 equals the cap in Get_Health, so it
  // empties a full bar.
  if (isCaughtByEnemy) GetDamage(100);
}

void HeroPlayer_Script::Escape() {
  isCaughtByEnemy = false;
  // Also turns the player back to zero rotation, not just his controllers on.
  ActivatePlayer();
  if (GameCanvas* hud = GameCanvas::Instance.Get()) SetShown(hud->Image_CaughtBlood, false);
}

void HeroPlayer_Script::GetDamage(int Damage) {
  // A hit of any size ends the capture, so the pending Die adds nothing to it.
  isCaughtByEnemy = false;
  Health -= Damage;
  GameCanvas* hud = GameCanvas::Instance.Get();
  if (hud) {
    hud->Show_Blood_Effect();
    SetShown(hud->Panel_ClickToEscape, false);
  }
  // Clamped before the HUD reads it: 30 health less 50 damage gives -20, is stored as 0 and takes
  // the death path below.
  if (Health < 0) Health = 0;
  if (hud) hud->UpdateHealth();
  if (Health > 0) {
    ShakeCamera(0.5f);
    return;
  }
  // The order from here is controllers off, game over panel, hands hidden, and last the scene's
  // own event, which therefore finds all of that done.
  DeactivatePlayer();
  ShakeCamera(1.0f);
  if (hud) hud->Show_GameOverPanel();
  for (auto* hand : {&FPSHands, &Hand_FlashLight, &Hand_Pistol, &Hand_Key}) SetShown(*hand, false);
  if (GameManager::Instance) GameManager::Instance->gameOverEventToInvoke.Invoke();
}

void HeroPlayer_Script::Get_Health() {
  // Healing stops at 100: 30 becomes 80, while 80 becomes 100 and not 130.
  Health = std::min(Health + 50, 100);
  if (GameCanvas* hud = GameCanvas::Instance.Get()) {
    hud->UpdateHealth();
    // Started on the HUD, so the effect is a sequence of the HUD and not of the player.
    hud->StartSequence(hud->HealingEffect());
  }
  if (AudioManager::Instance) AudioManager::Instance->Play_Audio_Healing();
}

void HeroPlayer_Script::Grab_Key(int ID) {
  // Only records the key, without a check for duplicates; Take_Key_OnHand is what puts one in the
  // hand.
  Keys_Grabbed.push_back(ID);
}

void HeroPlayer_Script::PlaySwitchMotion() {
  if (!FPSHands) return;
  const auto& children = FPSHands->transform.Children();
  if (children.empty()) return;
  // The motion is looked for on the first child of FPSHands alone, so the order of the children
  // matters. If it is missing, the switch goes ahead without it.
  if (auto* motion = children.front()->gameObject.GetComponent<engine::Animation>()) motion->Play();
}

void HeroPlayer_Script::Take_Key_OnHand(int keyID) {
  // The ID changes at once, 0.3 s before the key is shown in the hand.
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
  // Hands back the task unawaited; StartSequence in the caller is what runs it.
  return SwitchHands(kToPistol);
}

engine::Task HeroPlayer_Script::ActivateBaseballBat() {
  return SwitchHands(kToBaseballBat);
}

engine::Task HeroPlayer_Script::ActivateKey() {
  return SwitchHands(kToKey);
}

// The switch acts on the single instances, whoever asked for it; a weapon that is off ignores
// its input.
engine::Task HeroPlayer_Script::SwitchHands(const HandSwitch& to) {
  // `to` is a reference read after this wait, so it must outlive the call: the constant tables do,
  // a temporary would not. A second switch asked for during the wait does not cancel the first.
  // Both run, and since each sets all six states, the later one decides what is held.
  co_await engine::Wait(0.3f);
  if (Pistol_Script* pistol = Pistol_Script::Instance.Get()) pistol->SetEnabled(to.pistol);
  if (Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get()) bat->SetEnabled(to.bat);
  SetShown(Hand_Pistol, to.handPistol);
  SetShown(Hand_Baseball, to.handBaseball);
  SetShown(Hand_Key, to.handKey);
  SetShown(Hand_FlashLight, to.handFlashLight);
  if (GameCanvas* hud = GameCanvas::Instance.Get())
    for (auto call : to.hud) (hud->*call)();
}

void HeroPlayer_Script::SetMovementEnabled(bool enabled) {
  if (firstPersonController) firstPersonController->SetEnabled(enabled);
  if (characterController) characterController->SetEnabled(enabled);
}

void HeroPlayer_Script::ActivatePlayer() {
  // The quaternion starts with its real part, so {1, 0, 0, 0} means no rotation.
  const engine::Quaternion zero{1, 0, 0, 0};
  transform.SetRotation(zero);
  transform.SetLocalRotation(zero);
  SetMovementEnabled(true);
  // Written again so that a turn made while the controllers come on does not last. The local
  // rotation is set last and decides: a player with a parent ends up aligned to it.
  transform.SetRotation(zero);
  transform.SetLocalRotation(zero);
}

void HeroPlayer_Script::ActivatePlayerInputs() {
  // Unlike ActivatePlayer, this leaves him facing the way he was.
  SetMovementEnabled(true);
}

void HeroPlayer_Script::DeactivatePlayer() {
  SetMovementEnabled(false);
}

void HeroPlayer_Script::ChangeTag(bool hide) {
  // Item triggers recognise the player by this tag, so entering one while untagged does not put
  // him in range. `isHiding` is not changed here.
  gameObject.tag = hide ? "Untagged" : "Player";
}

}  // namespace Varkhold
