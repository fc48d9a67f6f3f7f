#include "engine/app/App.h"
#include "engine/app/EngineSetup.h"
#include "game/GameTypes.h"
#include "game/frontend/SettingsScript.h"

int main(int argc, char** argv) {
  engine::AppHooks hooks;
  hooks.registerTypes = [] {
    engine::RegisterEngineTypes();
    Varkhold::RegisterGameTypes();
  };
  // The player's quality and sound choices hold from the first frame, whichever scene starts.
  hooks.onStart = [](engine::Runtime&) { Varkhold::SettingsScript::ApplyStoredSettings(); };
  return engine::RunApp(argc, argv, hooks);
}
