/*
 * Routes the game's sound requests to two audio sources. Music operations go through SwitchMusic,
 * which owns the clip set on audioSource, while effects go through PlayOnce, or PlayRandom when
 * the effect has a list of clips. Footsteps bypass these helpers and keep their own timer on
 * audioSourceWalk. Awake claims the shared Instance, Start fills in a missing audioSource, and
 * OnDestroy releases Instance.
 */
#include "game/frontend/AudioManager.h"

#include "engine/app/Runtime.h"
#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"
#include "game/core/PersistentInstance.h"

namespace Varkhold {

// The strings are separate literals that repeat the members' spelling, odd forms included, so
// renaming a member does not rename its registered entry.
void AudioManager::Register(engine::TypeBuilder<AudioManager>& t) {
  using A = AudioManager;
  t.Field("audioSource", &A::audioSource)
      .Field("audioSourceWalk", &A::audioSourceWalk)
      .Field("BGm_MainMenuPannel", &A::BGm_MainMenuPannel)
      .Field("GameplayBGM", &A::GameplayBGM)
      .Field("LastTimeWalkSound", &A::LastTimeWalkSound)
      .Field("WalkSoundPeriod", &A::WalkSoundPeriod)
      .Field("Button_Click", &A::Button_Click)
      .Field("nextPanelSound", &A::nextPanelSound)
      .Field("backPanelSound", &A::backPanelSound)
      .Field("Door_Wooden_Open", &A::Door_Wooden_Open)
      .Field("Door_Close", &A::Door_Close)
      .Field("Door_TryOpen", &A::Door_TryOpen)
      .Field("Door_UnLock", &A::Door_UnLock)
      .Field("Audio_PadlockTry", &A::Audio_PadlockTry)
      .Field("Audio_TreasureOpen", &A::Audio_TreasureOpen)
      .Field("Audio_Cabinet_Open", &A::Audio_Cabinet_Open)
      .Field("Audio_Drawer_Open", &A::Audio_Drawer_Open)
      .Field("Item_Grab", &A::Item_Grab)
      .Field("Item_Close", &A::Item_Close)
      .Field("Note_Reading", &A::Note_Reading)
      .Field("Audio_PressAndHoldMaintainDone", &A::Audio_PressAndHoldMaintainDone)
      .Field("Audio_WoodBreakable", &A::Audio_WoodBreakable)
      .Field("Audio_Hide", &A::Audio_Hide)
      .Field("Audio_Inventory_Select", &A::Audio_Inventory_Select)
      .Field("Audio_GoLeftRightButton", &A::Audio_GoLeftRightButton)
      .Field("Audio_Healing", &A::Audio_Healing)
      .Field("Audio_Jump", &A::Audio_Jump)
      .Field("Audio_StaminaBreathing", &A::Audio_StaminaBreathing)
      .Field("Audio_Breathing", &A::Audio_Breathing)
      .Field("Flashlight", &A::Flashlight)
      .Field("Audio_PistolFire", &A::Audio_PistolFire)
      .Field("Audio_PistolEmpty", &A::Audio_PistolEmpty)
      .Field("Audio_Reload", &A::Audio_Reload)
      .Field("Audio_BaseBallHit", &A::Audio_BaseBallHit)
      .Field("PlayerShock", &A::PlayerShock)
      .Field("Audio_DemonKilling", &A::Audio_DemonKilling);
  // Spelling matters here: the operation Button_CLick and the clip field Button_Click differ only
  // in the case of one letter.
  t.Op("MainMenuBgm", &A::MainMenuBgm)
      .Op("GameplayBgm", &A::GameplayBgm)
      .Op("Button_CLick", &A::Button_CLick)
      .Op("nexttransisitonsound", &A::nexttransisitonsound)
      .Op("Backtransisitonsound", &A::Backtransisitonsound)
      .Op("Play_Door_Wooden_Open", &A::Play_Door_Wooden_Open)
      .Op("Play_Door_Close", &A::Play_Door_Close)
      .Op("Play_Door_TryOpen", &A::Play_Door_TryOpen)
      .Op("Play_Door_UnLock", &A::Play_Door_UnLock)
      .Op("Play_PadlockTry", &A::Play_PadlockTry)
      .Op("Play_TreasureOpen", &A::Play_TreasureOpen)
      .Op("Play_Audio_Cabinet_Open", &A::Play_Audio_Cabinet_Open)
      .Op("Play_Audio_Drawer_Open", &A::Play_Audio_Drawer_Open)
      .Op("Play_Item_Grab", &A::Play_Item_Grab)
      .Op("Play_Item_Close", &A::Play_Item_Close)
      .Op("Play_Note_Reading", &A::Play_Note_Reading)
      .Op("Play_Audio_PressAndHoldMaintainDone", &A::Play_Audio_PressAndHoldMaintainDone)
      .Op("Play_WoodBreakable", &A::Play_WoodBreakable)
      .Op("Play_Audio_Hide", &A::Play_Audio_Hide)
      .Op("Play_Audio_Inventory_Select", &A::Play_Audio_Inventory_Select)
      .Op("Play_Audio_GoLeftRightButton", &A::Play_Audio_GoLeftRightButton)
      .Op("Play_Audio_Healing", &A::Play_Audio_Healing)
      .Op("Play_Jump", &A::Play_Jump)
      .Op("Play_Audio_StaminaBreathing", &A::Play_Audio_StaminaBreathing)
      .Op("Play_Audio_Breathing", &A::Play_Audio_Breathing)
      .Op("Play_Flashlight_Open", &A::Play_Flashlight_Open)
      .Op("Play_Flashlight_Close", &A::Play_Flashlight_Close)
      .Op("Play_Audio_PistolFire", &A::Play_Audio_PistolFire)
      .Op("Play_Audio_PistolEmpty", &A::Play_Audio_PistolEmpty)
      .Op("Play_Audio_Reload", &A::Play_Audio_Reload)
      .Op("Play_Audio_BaseBallHit", &A::Play_Audio_BaseBallHit)
      .Op("Play_PlayerShock", &A::Play_PlayerShock)
      .Op("Play_DemonKilling", &A::Play_DemonKilling)
      .Op("Play_Player_Walk", &A::Play_Player_Walk);
}

void AudioManager::Awake() {
  ClaimPersistentInstance(Instance, *this);
}

void AudioManager::Start() {
  // A source that is already set is kept; otherwise one on the same object is used.
  // audioSourceWalk has no such fallback, so footsteps stay silent until it is set.
  if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void AudioManager::OnDestroy() {
  // The check matters when a duplicate is destroyed: it must not clear the reference to the
  // instance that is still in use.
  if (Instance.Get() == this) Instance = nullptr;
}

// Handles three cases: the wanted clip is already playing, it is set but not playing, or another
// clip is set. A missing source or an unset wanted clip leaves the current music as it is.
void AudioManager::SwitchMusic(const engine::AudioClip& wanted) {
  if (!audioSource || !wanted) return;
  engine::AudioSource& source = *audioSource;
  if (source.clip == wanted) {
    // Asking again for music that is already playing must not restart it from the beginning.
    if (source.isPlaying()) return;
    source.loop = true;
    source.Play();
    return;
  }
  // The old clip is stopped before it is replaced, and looping is set before the new one starts.
  source.Stop();
  source.clip = wanted;
  source.loop = true;
  source.Play();
}

// The effects' shared exit, where a missing source or clip is filtered out, so the operations need
// no checks of their own. volumeScale applies to this one shot and defaults to 1.
void AudioManager::PlayOnce(const engine::AudioClip& clip, float volumeScale) {
  if (!audioSource || !clip) return;
  // The clip is passed as an argument and source.clip is not assigned here, so SwitchMusic can
  // still compare that field with the wanted music.
  audioSource->PlayOneShot(clip, volumeScale);
}

// Draws one clip per call with no memory of the last, so the same one can come twice in a row. An
// unset entry that is drawn gives silence, through the check in PlayOnce.
void AudioManager::PlayRandom(const std::vector<engine::AudioClip>& clips) {
  // Without this return an empty list would ask for a range from 0 to -1 and then index into
  // nothing. With 3 clips the range is 0 to 2.
  if (clips.empty()) return;
  const int index = engine::Random::Range(0, static_cast<int>(clips.size()) - 1);
  PlayOnce(clips[static_cast<std::size_t>(index)]);
}

void AudioManager::MainMenuBgm() {
  SwitchMusic(BGm_MainMenuPannel);
}
void AudioManager::GameplayBgm() {
  SwitchMusic(GameplayBGM);
}
void AudioManager::Button_CLick() {
  PlayOnce(Button_Click);
}
void AudioManager::nexttransisitonsound() {
  // The one effect with its own volume scale, 0.3; the back sound below plays at the default 1.
  PlayOnce(nextPanelSound, 0.3f);
}
void AudioManager::Backtransisitonsound() {
  PlayOnce(backPanelSound);
}

// Opening and closing draw from lists of clips, while trying and unlocking a door each have a
// single clip.
void AudioManager::Play_Door_Wooden_Open() {
  PlayRandom(Door_Wooden_Open);
}
void AudioManager::Play_Door_Close() {
  PlayRandom(Door_Close);
}
void AudioManager::Play_Door_TryOpen() {
  PlayOnce(Door_TryOpen);
}
void AudioManager::Play_Door_UnLock() {
  PlayOnce(Door_UnLock);
}
void AudioManager::Play_PadlockTry() {
  PlayOnce(Audio_PadlockTry);
}
void AudioManager::Play_TreasureOpen() {
  PlayOnce(Audio_TreasureOpen);
}
void AudioManager::Play_Audio_Cabinet_Open() {
  PlayOnce(Audio_Cabinet_Open);
}
void AudioManager::Play_Audio_Drawer_Open() {
  PlayOnce(Audio_Drawer_Open);
}
void AudioManager::Play_Item_Grab() {
  PlayOnce(Item_Grab);
}
void AudioManager::Play_Item_Close() {
  PlayOnce(Item_Close);
}
void AudioManager::Play_Note_Reading() {
  PlayOnce(Note_Reading);
}
void AudioManager::Play_Audio_PressAndHoldMaintainDone() {
  PlayOnce(Audio_PressAndHoldMaintainDone);
}
void AudioManager::Play_WoodBreakable() {
  PlayRandom(Audio_WoodBreakable);
}
void AudioManager::Play_Audio_Hide() {
  PlayOnce(Audio_Hide);
}
void AudioManager::Play_Audio_Inventory_Select() {
  PlayOnce(Audio_Inventory_Select);
}
void AudioManager::Play_Audio_GoLeftRightButton() {
  PlayOnce(Audio_GoLeftRightButton);
}
void AudioManager::Play_Audio_Healing() {
  PlayOnce(Audio_Healing);
}
void AudioManager::Play_Jump() {
  PlayOnce(Audio_Jump);
}
void AudioManager::Play_Audio_StaminaBreathing() {
  PlayOnce(Audio_StaminaBreathing);
}
void AudioManager::Play_Audio_Breathing() {
  PlayOnce(Audio_Breathing);
}
void AudioManager::Play_Flashlight_Open() {
  PlayOnce(Flashlight);
}
// Shares its clip with switching on, so changing Flashlight changes both sounds.
void AudioManager::Play_Flashlight_Close() {
  PlayOnce(Flashlight);
}
void AudioManager::Play_Audio_PistolFire() {
  PlayOnce(Audio_PistolFire);
}
void AudioManager::Play_Audio_PistolEmpty() {
  PlayOnce(Audio_PistolEmpty);
}
void AudioManager::Play_Audio_Reload() {
  PlayOnce(Audio_Reload);
}
void AudioManager::Play_Audio_BaseBallHit() {
  PlayOnce(Audio_BaseBallHit);
}
void AudioManager::Play_PlayerShock() {
  PlayRandom(PlayerShock);
}
void AudioManager::Play_DemonKilling() {
  PlayRandom(Audio_DemonKilling);
}

// Paces footsteps by the time since the last accepted one. If that was at 10.0 with a period of
// 0.5, calls up to and including 10.5 return, and the first later call plays a step and draws the
// next wait.
void AudioManager::Play_Player_Walk() {
  const float now = engine::Time::GameTime();
  if (now <= LastTimeWalkSound + WalkSoundPeriod) return;
  if (audioSourceWalk) {
    // Drawn before Play so that the new pitch belongs to this step. It ranges from normal to one
    // and a half times normal, which keeps a single clip from sounding identical each time.
    audioSourceWalk->pitch = engine::Random::Range(1.0f, 1.5f);
    audioSourceWalk->Play();
  }
  // Timer and period advance even when there is no walk source. The wait counts from this call,
  // not from when the step was due, so a long pause does not cause a burst of catch-up steps.
  LastTimeWalkSound = now;
  // A fresh wait of 0.4 to 0.75 s replaces the one just used, so the starting value of
  // WalkSoundPeriod governs only the first step.
  WalkSoundPeriod = engine::Random::Range(0.4f, 0.75f);
}

}  // namespace Varkhold
