/*
 * Runs the pistol's cycle of shot, pause and reload. Update feeds the trigger and calls Fire,
 * which spends a round, plays the effects, tests the target and hands over to CheckAmmo. That
 * starts the AmmoCheck sequence, which holds isFiring until the pause, and any reload, is over.
 * check_ links the parts: the sequence clears it on finishing, so a handle left behind without a
 * running sequence means the check was cut short.
 */
#include "game/weapons/Pistol_Script.h"

#include <algorithm>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/content/FieldCodec.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/weapons/MuzzleFlash.h"

namespace Varkhold {

namespace {

constexpr float kRecoilShake = 0.3f;
constexpr float kReloadToSound = 0.4f;
constexpr float kSoundToReady = 1.1f;

AudioManager* Audio() {
  return AudioManager::Instance.Get();
}

}  // namespace

void Pistol_Script::Register(engine::TypeBuilder<Pistol_Script>& t) {
  using P = Pistol_Script;
  t.Field("AmmoTotal", &P::AmmoTotal)
      .Field("AmmoInMag", &P::AmmoInMag)
      .Field("AmmoCapacity", &P::AmmoCapacity)
      .Field("Damage", &P::Damage)
      .Field("isFiring", &P::isFiring)
      .Field("isGrabbed", &P::isGrabbed)
      .Field("fireParticle", &P::fireParticle)
      .Field("impactEffect", &P::impactEffect);
  t.Op("Grabbed", &P::Grabbed)
      .Op("Fire", &P::Fire)
      .Op("CheckTheTarget", &P::CheckTheTarget)
      .Op("CheckAmmo", &P::CheckAmmo)
      .Op("CheckAmmoNow", &P::CheckAmmoNow);
}

void Pistol_Script::Awake() {
  Instance = this;
}

// Taken from the starting magazine, so a value set for AmmoCapacity in the scene is overwritten.
void Pistol_Script::Start() {
  AmmoCapacity = AmmoInMag;
}

void Pistol_Script::OnEnable() {
  trigger_.Forget();
  if (Checking()) return;
  // Whatever cut the last check short (hiding, the hands put away) is over: the pistol is
  // ready again, and the reload that check owed is made now.
  isFiring = false;
  // Clears the stale handle while noting that there was one.
  const bool cutShort = std::exchange(check_, 0) != 0;
  if (cutShort && AmmoInMag == 0 && AmmoTotal > 0) CheckAmmo(0);
}

// Put away with its object (the player hides, the hands are hidden), the pistol loses its check
// and must not keep the inventory shut meanwhile.
void Pistol_Script::OnDisable() {
  if (!Checking()) isFiring = false;
}

void Pistol_Script::Update() {
  // Watched before the early return, so that presses are still judged while the player hides or
  // the pistol is not yet taken.
  trigger_.Watch();
  const HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!isGrabbed || !KeyboardAndMouse() || (hero && hero->isHiding)) return;
  if (trigger_.Pulled()) Fire();
}

void Pistol_Script::Grabbed(bool isGrabbedBefore) {
  if (isGrabbed) {
    // A further pistol counts as a magazine of rounds.
    if (!isGrabbedBefore) AmmoTotal += AmmoCapacity;
    if (AudioManager* audio = Audio()) audio->Play_Item_Grab();
    ShowAmmo();
    // Rounds may have just reached an empty pistol; with no pause to serve, the reload starts at
    // once.
    if (AmmoInMag == 0) CheckAmmo(0);
  } else {
    GameCanvas* hud = GameCanvas::Instance.Get();
    if (hud) hud->Activate_FiringButton();
    if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) {
      SetShown(hero->FPSHands, true);
      SetShown(hero->Hand_Pistol, true);
      SetShown(hero->Hand_FlashLight, false);
      SetShown(hero->Hand_Key, false);
      SetShown(hero->Hand_Baseball, false);
    }
    if (hud) {
      hud->Switch_HitButtonToPistol();
      hud->Activate_PistolPanel();
    }
    ShowAmmo();
  }
  isGrabbed = true;
}

void Pistol_Script::Fire() {
  if (isFiring || Inventory_Manager::IsOpen()) return;
  // Put away, or the player cannot fight: a tap for the escape gauge, hiding, dead.
  if (!gameObject.ActiveInHierarchy() || !PlayerCanAttack() || trigger_.EscapeTap()) return;
  // An empty magazine only clicks; reloads come from CheckAmmo, not from the trigger.
  if (AmmoInMag <= 0) {
    if (AudioManager* audio = Audio()) audio->Play_Audio_PistolEmpty();
    isFiring = false;
    return;
  }
  --AmmoInMag;
  ShowAmmo();
  isFiring = true;
  PlayOnHand("Firing");
  ShakeView(kRecoilShake);
  if (AudioManager* audio = Audio()) audio->Play_Audio_PistolFire();
  if (fireParticle) {
    fireParticle->Stop();
    fireParticle->Play();
    if (auto* flash = fireParticle->GetComponent<MuzzleFlash>()) flash->Flash();
  }
  CheckTheTarget();
  // Comes after the round is spent: the last shot finds the magazine empty when its pause ends,
  // and the pistol is busy for 0.75 + 0.4 + 1.1 = 2.25 seconds in all.
  CheckAmmo(kShotPause);
}

void Pistol_Script::CheckTheTarget() {
  engine::RaycastHit hit;
  if (AimAlongCrosshair(kReach, hit)) Strike(hit, static_cast<float>(Damage), impactEffect.Get());
}

// A request made while a check runs is dropped, whatever its `time`; the running check reads the
// counts itself.
void Pistol_Script::CheckAmmo(float time) {
  if (Checking() || !gameObject.ActiveInHierarchy()) return;
  check_ = StartSequence(AmmoCheck(time));
}

void Pistol_Script::CheckAmmoNow() {
  CheckAmmo(0);
}

engine::Task Pistol_Script::AmmoCheck(float time) {
  isFiring = true;
  co_await engine::Wait(time);
  // Read after the wait, so rounds picked up during the pause still count towards the reload.
  if (AmmoInMag > 0 || AmmoTotal <= 0) {
    isFiring = false;
    check_ = 0;
    co_return;
  }
  PlayOnHand("Reloading");
  // A reserve of 12 gives 7 and keeps 5; a reserve of 5 gives all 5. Assigning to AmmoInMag loses
  // nothing, since the magazine is empty here. The rounds move before the waits, so a reload cut
  // short keeps them.
  const int moved = std::min(AmmoTotal, kMagazine);
  AmmoInMag = moved;
  AmmoTotal -= moved;
  ShowAmmo();
  co_await engine::Wait(kReloadToSound);
  if (AudioManager* audio = Audio()) audio->Play_Audio_Reload();
  co_await engine::Wait(kSoundToReady);
  isFiring = false;
  check_ = 0;
}

// The handle alone is not enough: a sequence stopped from outside never reaches the line that
// clears check_, so the scheduler is asked too.
bool Pistol_Script::Checking() const {
  return check_ != 0 && gameObject.GetWorld().GetScheduler().IsRunning(check_);
}

void Pistol_Script::ShowAmmo() const {
  if (GameCanvas* hud = GameCanvas::Instance.Get()) hud->Update_Text_Ammo(AmmoInMag, AmmoTotal);
}

void Pistol_Script::PlayOnHand(const char* clip) const {
  const HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero || !hero->Hand_Pistol) return;
  if (auto* motion = hero->Hand_Pistol->GetComponent<engine::Animation>()) motion->Play(clip);
}

}  // namespace Varkhold
