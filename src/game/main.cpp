#include "engine/app/App.h"
#include "engine/app/EngineSetup.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
  engine::AppHooks hooks;
  hooks.registerTypes = [] {
    engine::RegisterEngineTypes();
    Varkhold::RegisterGameTypes();
  };
  return engine::RunApp(argc, argv, hooks);
}
