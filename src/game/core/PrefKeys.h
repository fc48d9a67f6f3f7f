// Keys of the preferences store that the game reads or writes.
#pragma once

namespace Varkhold::PrefKeys {

// Read only: nothing in the game writes it; 1 turns the AdMob-first interstitials off.
inline constexpr const char* Hack = "Hack";

// The rank of the furthest checkpoint reached; never cleared, shared by every level.
inline constexpr const char* SavingIndex = "SavingIndex";
inline constexpr int SavingIndexNone = -1;

// 0, 1 or 2, chosen on the settings screen.
inline constexpr const char* Difficulty = "Difficulty";
inline constexpr int DifficultyDefault = 1;

inline constexpr const char* MouseSensivity = "MouseSensivity";
inline constexpr float MouseSensivityDefault = 1.0f;
// Absent until the player first chooses a quality level.
inline constexpr const char* QualitySetting = "QualitySetting";
inline constexpr const char* Music = "Music";
inline constexpr int MusicDefault = 1;
inline constexpr const char* HandShownOnce = "HandShownOnce";

}  // namespace Varkhold::PrefKeys
