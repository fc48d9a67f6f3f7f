// GameManager: the rules of a gameplay scene (how the player dies, which controls and HUD
// elements exist) and the start of the level: banners, gameplay music, difficulty, the HUD
// shaped for the controller type and the player placed at the saved checkpoint.
//
// - One per gameplay scene, reached through `Instance`. Other components read its fields and
//   never write them; only `Difficulty` is filled here, at start.
#pragma once

#include <vector>

#include "engine/content/Event.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEnums.h"
#include "game/level/SaverScript.h"

namespace Varkhold {

class GameManager final : public engine::Component {
 public:
  static inline engine::Ref<GameManager> Instance;

  GameType gameType = GameType::DieWhenYouAreCaught;
  ControllerType controllerType = ControllerType::PcAndConsole;
  bool blueUVLightAttack = true;
  bool canJump = false;
  bool canCrouch = false;
  bool canSprint = false;
  bool canCarryBoxes = false;
  bool canCarryMultipleWeapon = false;
  bool showHealthBar = true;
  bool hasInventory = true;
  bool blinkOnInteractableObjects = true;
  bool showCrosshair = true;
  engine::Event gameOverEventToInvoke;
  bool canPlayerEscapeByClickEnough = true;
  int neededClickAmountToEscape = 10;
  float durationForClickingTime = 3;
  std::vector<engine::Ref<SaverScript>> SavingAreas;
  int Difficulty = 1;

  static void Register(engine::TypeBuilder<GameManager>& t);

  void Awake() override;
  void Start() override;

 private:
  void ShapeHud();
  void PlaceAtCheckpoint();
};

// Keyboard-and-mouse play. A scene without level rules plays that way too, as a GameManager's
// own controllerType does until the scene says otherwise.
bool KeyboardAndMouse();

}  // namespace Varkhold
