// Build indices the front end relies on (assets/build.json lists the scenes in this order).
#pragma once

namespace Varkhold::SceneIndices {

// The start-up loading screen: where a launch begins; it creates the persistent managers.
inline constexpr int StartupLoading = 0;
// What the start-up loading screen leads to: the splash.
inline constexpr int AfterStartupLoading = 1;
// The main menu, where the splash leads and where "back to the menu" returns.
inline constexpr int MainMenu = 2;

}  // namespace Varkhold::SceneIndices
