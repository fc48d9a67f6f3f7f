// Keys of the preferences store that the game reads or writes.
#pragma once

namespace Varkhold::PrefKeys {

// Read only: nothing in the game writes it; 1 turns the AdMob-first interstitials off.
inline constexpr const char* Hack = "Hack";

}  // namespace Varkhold::PrefKeys
