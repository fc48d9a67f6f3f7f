/*
 * Schedules one delayed call by name, which replaces the splash scene.
 */
#include "game/frontend/SplashManager.h"

#include "engine/scene/SceneManager.h"
#include "game/core/SceneIndices.h"

namespace Varkhold {

void SplashManager::Register(engine::TypeBuilder<SplashManager>& t) {
  t.Op("LoadMainMenu", &SplashManager::LoadMainMenu);
}

void SplashManager::Start() {
  // The text must stay in step with the method's registered name.
  Invoke("LoadMainMenu", kSplashSeconds);
}

void SplashManager::LoadMainMenu() {
  engine::SceneManager::LoadScene(SceneIndices::MainMenu);
}

}  // namespace Varkhold
