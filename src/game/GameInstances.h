// Short ways to the single instances a level holds; each is nullptr when the scene has none.
#pragma once

#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

inline HeroPlayer_Script* Hero() {
  return HeroPlayer_Script::Instance.Get();
}
inline GameCanvas* Hud() {
  return GameCanvas::Instance.Get();
}
inline AudioManager* Audio() {
  return AudioManager::Instance.Get();
}
inline GameManager* Rules() {
  return GameManager::Instance.Get();
}
// Keyboard-and-mouse play, which is also what a scene without rules gets.
inline bool KeyboardAndMouse() {
  return !Rules() || Rules()->controllerType == ControllerType::PcAndConsole;
}

}  // namespace Varkhold
