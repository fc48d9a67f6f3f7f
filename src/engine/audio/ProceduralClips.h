// The built-in sound library: every clip the game's scenes name that has no file in
// assets/audio/, synthesised from noise, filters and oscillators with envelopes.
//
// - Synthesis is deterministic: each clip has its own fixed seed, independent of --seed, so
//   the same name always gives the same samples.
// - Clips are made on first use and cached by AudioClip::Find; nothing is synthesised up front.
// - All clips are mono at kProceduralSampleRate, peak-normalised below full scale.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kProceduralSampleRate = 44100;

namespace clips {
// Player
inline constexpr const char* kFootstep1 = "footstep_1";
inline constexpr const char* kFootstep2 = "footstep_2";
inline constexpr const char* kFootstep3 = "footstep_3";
inline constexpr const char* kFootstep4 = "footstep_4";
inline constexpr const char* kJump = "jump";
inline constexpr const char* kBreathing = "breathing";
inline constexpr const char* kBreathingHeavy = "breathing_heavy";  // out of breath
inline constexpr const char* kHeartbeat = "heartbeat";
inline constexpr const char* kPlayerShock1 = "player_shock_1";
inline constexpr const char* kPlayerShock2 = "player_shock_2";
inline constexpr const char* kPlayerPain = "player_pain";
inline constexpr const char* kPlayerDeath = "player_death";
inline constexpr const char* kHealing = "healing";
inline constexpr const char* kHide = "hide";  // slipping into or out of a hiding place
// Doors, locks and containers
inline constexpr const char* kDoorOpen = "door_open";
inline constexpr const char* kDoorCreak = "door_creak";
inline constexpr const char* kDoorClose = "door_close";
inline constexpr const char* kDoorSlam = "door_slam";
inline constexpr const char* kDoorLocked = "door_locked";  // a locked handle rattled
inline constexpr const char* kDoorUnlock = "door_unlock";
inline constexpr const char* kPadlockTry = "padlock_try";  // a padlock dial tried
inline constexpr const char* kChestOpen = "chest_open";
inline constexpr const char* kCabinetOpen = "cabinet_open";
inline constexpr const char* kDrawerOpen = "drawer_open";
inline constexpr const char* kKeyPickup = "key_pickup";
inline constexpr const char* kItemGrab = "item_grab";
inline constexpr const char* kTaskDone = "task_done";  // a press-and-hold task finished
inline constexpr const char* kWoodBreak1 = "wood_break_1";
inline constexpr const char* kWoodBreak2 = "wood_break_2";
// Weapons and tools
inline constexpr const char* kFlashlightClick = "flashlight_click";
inline constexpr const char* kUvHum = "uv_hum";  // the ultraviolet beam (a seamless loop)
inline constexpr const char* kGunshot = "gunshot";
inline constexpr const char* kDryFire = "dry_fire";
inline constexpr const char* kReload = "reload";
inline constexpr const char* kBatSwing = "bat_swing";
inline constexpr const char* kBatHit = "bat_hit";
inline constexpr const char* kBulletImpact = "bullet_impact";  // a round striking a wall
inline constexpr const char* kFleshHit = "flesh_hit";          // a round or a blow striking a demon
// Demons
inline constexpr const char* kDemonRoar1 = "demon_roar_1";
inline constexpr const char* kDemonRoar2 = "demon_roar_2";
inline constexpr const char* kDemonGrowl = "demon_growl";
inline constexpr const char* kDemonPain1 = "demon_pain_1";
inline constexpr const char* kDemonPain2 = "demon_pain_2";
inline constexpr const char* kDemonDeath = "demon_death";
inline constexpr const char* kDemonStrike = "demon_strike";     // a blow landing on the player
inline constexpr const char* kDemonKill = "demon_kill";         // a demon seizing the player
inline constexpr const char* kDemonStrike2 = "demon_strike_2";  // a raking double swipe
inline constexpr const char* kDemonDeath2 = "demon_death_2";    // a choking, gurgling collapse
// Atmosphere
inline constexpr const char* kThunder1 = "thunder_1";
inline constexpr const char* kThunder2 = "thunder_2";
inline constexpr const char* kObjectsRattle = "objects_rattle";  // loose objects shaking (a loop)
inline constexpr const char* kScareHit = "scare_hit";            // the stinger of a scripted scare
inline constexpr const char* kGlassBreak = "glass_break";        // a pane or a picture's glass shattering
inline constexpr const char* kCrash = "crash";                   // heavy wooden things tumbling down
inline constexpr const char* kLowDrone = "low_drone";            // a dread room's hum (a loop)
// Interface
inline constexpr const char* kUiClick = "ui_click";
inline constexpr const char* kUiNext = "ui_next";          // a panel forward
inline constexpr const char* kUiBack = "ui_back";          // a panel back
inline constexpr const char* kUiSwipe = "ui_swipe";        // a carousel turned
inline constexpr const char* kUiSelect = "ui_select";      // an inventory item used
inline constexpr const char* kPageTurn = "page_turn";      // a note opened
inline constexpr const char* kPaperClose = "paper_close";  // a note closed
// Music beds (seamless loops)
inline constexpr const char* kMusicMenu = "music_menu";
inline constexpr const char* kMusicLevel = "music_level";
}  // namespace clips

// Every clip name the library can make, in the order above.
const std::vector<std::string_view>& ProceduralClipNames();
bool IsProceduralClip(std::string_view name);
// The mono samples of a library clip (nullopt for an unknown name). Not cached: use AudioClip::Find.
std::optional<std::vector<float>> SynthesizeClip(std::string_view name);

}  // namespace engine
