/*
 * Runs a melee swing from input to impact. Update watches the trigger and calls Hit, which checks
 * that a swing is allowed, starts the hand animation and launches the timed sequence ReleaseHit.
 * That sequence waits, tests the target, then waits again before the bat is free. isHitting
 * refuses a second swing meanwhile, and swing_ holds the sequence's handle so that enable and
 * disable can tell a live swing from one cut short.
 */
#include "game/weapons/Base_Ball_Bat_Script.h"

#include "engine/anim/Animation.h"
#include "engine/content/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"

namespace Varkhold {

namespace {

constexpr float kImpactShake = 0.25f;

}  // namespace

void Base_Ball_Bat_Script::Register(engine::TypeBuilder<Base_Ball_Bat_Script>& t) {
  using B = Base_Ball_Bat_Script;
  t.Field("Damage", &B::Damage)
      .Field("isHitting", &B::isHitting)
      .Field("isGrabbed", &B::isGrabbed)
      .Field("impactEffect", &B::impactEffect);
  t.Op("Grabbed", &B::Grabbed).Op("Hit", &B::Hit).Op("CheckTheTarget", &B::CheckTheTarget);
}

void Base_Ball_Bat_Script::Awake() {
  Instance = this;
}

void Base_Ball_Bat_Script::OnEnable() {
  trigger_.Forget();
  // A live swing clears isHitting and swing_ itself; resetting them here would let a second one
  // overlap it.
  if (Swinging()) return;
  // Whatever cut the last swing short is over.
  isHitting = false;
  swing_ = 0;
}

// Put away with its object, the bat loses its swing and must not keep the inventory shut.
void Base_Ball_Bat_Script::OnDisable() {
  if (!Swinging()) isHitting = false;
}

bool Base_Ball_Bat_Script::Swinging() const {
  // A swing cut short leaves its old handle behind, so a nonzero value alone proves nothing and
  // the scheduler is asked too.
  return swing_ != 0 && gameObject.GetWorld().GetScheduler().IsRunning(swing_);
}

void Base_Ball_Bat_Script::Update() {
  // Runs ahead of the checks below, so the trigger is watched even while the bat is not held.
  trigger_.Watch();
  const HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!isGrabbed || !KeyboardAndMouse() || (hero && hero->isHiding)) return;
  if (trigger_.Pulled()) Hit();
}

void Base_Ball_Bat_Script::Grabbed() {
  GameCanvas* hud = GameCanvas::Instance.Get();
  if (hud && !KeyboardAndMouse()) {
    hud->Switch_HitButtonToBaseball();
    hud->Activate_FiringButton();
  }
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) {
    SetShown(hero->FPSHands, true);
    SetShown(hero->Hand_Baseball, true);
    SetShown(hero->Hand_FlashLight, false);
    SetShown(hero->Hand_Key, false);
    SetShown(hero->Hand_Pistol, false);
  }
  if (hud) SetShown(hud->Panel_Ammo, false);
  isGrabbed = true;
}

void Base_Ball_Bat_Script::Hit() {
  if (isHitting || Inventory_Manager::IsOpen()) return;
  // Put away, or the player cannot fight: a tap for the escape gauge, hiding, dead.
  if (!gameObject.ActiveInHierarchy() || !PlayerCanAttack() || trigger_.EscapeTap()) return;
  isHitting = true;
  const HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (hero && hero->Hand_Baseball)
    if (auto* motion = hero->Hand_Baseball->GetComponent<engine::Animation>()) motion->Play("Hitting");
  swing_ = StartSequence(ReleaseHit(0));
}

engine::Task Base_Ball_Bat_Script::ReleaseHit(float) {
  co_await engine::Wait(kWindUp);
  // Aim counts at the end of the wind-up, not at the press. Sound and shake follow on a miss too.
  CheckTheTarget();
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Audio_BaseBallHit();
  ShakeView(kImpactShake);
  co_await engine::Wait(kRecovery);
  isHitting = false;
  swing_ = 0;
}

void Base_Ball_Bat_Script::CheckTheTarget() {
  engine::RaycastHit hit;
  if (AimAlongCrosshair(kReach, hit)) Strike(hit, static_cast<float>(Damage), impactEffect.Get());
}

}  // namespace Varkhold
