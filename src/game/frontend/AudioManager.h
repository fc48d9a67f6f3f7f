// AudioManager: the game's one sound component. It plays the menu and level music and every
// non-positional sound effect, one operation per effect.
//
// - The first instance lives for the whole run (its object survives scene loads); an instance
//   created while another one lives removes its own object at creation.
// - Effects are one-shots on `audioSource`, mixed over the music; footsteps play on
//   `audioSourceWalk` at irregular intervals.
// - Callers reach it through `Instance`; an effect whose clip is not set stays silent.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"

namespace Varkhold {

class AudioManager final : public engine::Component {
 public:
  static inline engine::Ref<AudioManager> Instance;

  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioSource> audioSourceWalk;
  engine::AudioClip BGm_MainMenuPannel;
  engine::AudioClip GameplayBGM;
  float LastTimeWalkSound = 0;
  float WalkSoundPeriod = 0.5f;

  engine::AudioClip Button_Click;
  engine::AudioClip nextPanelSound;
  engine::AudioClip backPanelSound;
  std::vector<engine::AudioClip> Door_Wooden_Open;
  std::vector<engine::AudioClip> Door_Close;
  engine::AudioClip Door_TryOpen;
  engine::AudioClip Door_UnLock;
  engine::AudioClip Audio_PadlockTry;
  engine::AudioClip Audio_TreasureOpen;
  engine::AudioClip Audio_Cabinet_Open;
  engine::AudioClip Audio_Drawer_Open;
  engine::AudioClip Item_Grab;
  engine::AudioClip Item_Close;
  engine::AudioClip Note_Reading;
  engine::AudioClip Audio_PressAndHoldMaintainDone;
  std::vector<engine::AudioClip> Audio_WoodBreakable;
  engine::AudioClip Audio_Hide;
  engine::AudioClip Audio_Inventory_Select;
  engine::AudioClip Audio_GoLeftRightButton;
  engine::AudioClip Audio_Healing;
  engine::AudioClip Audio_Jump;
  engine::AudioClip Audio_StaminaBreathing;
  engine::AudioClip Audio_Breathing;
  engine::AudioClip Flashlight;
  engine::AudioClip Audio_PistolFire;
  engine::AudioClip Audio_PistolEmpty;
  engine::AudioClip Audio_Reload;
  engine::AudioClip Audio_BaseBallHit;
  std::vector<engine::AudioClip> PlayerShock;
  std::vector<engine::AudioClip> Audio_DemonKilling;

  static void Register(engine::TypeBuilder<AudioManager>& t);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- Music and menu sounds -----------------------------------------------------------
  void MainMenuBgm();
  void GameplayBgm();
  void Button_CLick();
  void nexttransisitonsound();
  void Backtransisitonsound();

  // ---- Effects ----------------------------------------------------------------------------
  void Play_Door_Wooden_Open();
  void Play_Door_Close();
  void Play_Door_TryOpen();
  void Play_Door_UnLock();
  void Play_PadlockTry();
  void Play_TreasureOpen();
  void Play_Audio_Cabinet_Open();
  void Play_Audio_Drawer_Open();
  void Play_Item_Grab();
  void Play_Item_Close();
  void Play_Note_Reading();
  void Play_Audio_PressAndHoldMaintainDone();
  void Play_WoodBreakable();
  void Play_Audio_Hide();
  void Play_Audio_Inventory_Select();
  void Play_Audio_GoLeftRightButton();
  void Play_Audio_Healing();
  void Play_Jump();
  void Play_Audio_StaminaBreathing();
  void Play_Audio_Breathing();
  void Play_Flashlight_Open();
  void Play_Flashlight_Close();
  void Play_Audio_PistolFire();
  void Play_Audio_PistolEmpty();
  void Play_Audio_Reload();
  void Play_Audio_BaseBallHit();
  void Play_PlayerShock();
  void Play_DemonKilling();
  // A footstep, at most one per WalkSoundPeriod; safe to call every frame.
  void Play_Player_Walk();

 private:
  void SwitchMusic(const engine::AudioClip& wanted);
  void PlayOnce(const engine::AudioClip& clip, float volumeScale = 1);
  void PlayRandom(const std::vector<engine::AudioClip>& clips);
};

}  // namespace Varkhold
