/*
 * Hands the engine its hooks and returns RunApp's result as the exit code. The engine's types are
 * registered before the game's; the autopilot is installed at the start only if the options ask
 * for it, and is looked up again at the finish to report.
 */
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "game/GameTypes.h"
#include "game/autopilot/Autopilot.h"
#include "game/frontend/SettingsScript.h"

int main(int argc, char** argv) {
  engine::AppHooks hooks;
  hooks.registerTypes = [] {
    engine::RegisterEngineTypes();
    Varkhold::RegisterGameTypes();
  };
  hooks.onStart = [](engine::Runtime& runtime) {
    // The player's quality and sound choices hold from the first frame, whichever scene starts.
    Varkhold::SettingsScript::ApplyStoredSettings();
    const engine::AppOptions& options = runtime.Config().app;
    if (options.autopilot)
      Varkhold::Autopilot::Install(runtime, {options.autopilotLaps, options.soakMinutes});
  };
  hooks.onFinish = [](engine::Runtime& runtime, nlohmann::json& dump) {
    auto* pilot = runtime.GetSystem<Varkhold::Autopilot>();
    // A run without the autopilot returns 0 and leaves the dump untouched.
    if (!pilot) return 0;
    pilot->ProgramStopped();
    if (dump.is_object()) dump["autopilot"] = pilot->ToJson();
    return pilot->ExitCode();
  };
  return engine::RunApp(argc, argv, hooks);
}
