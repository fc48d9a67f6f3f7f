// PlayerLevelManager: a sequence of levels inside one scene. Each level starts the player at
// its own start point with an instruction; completing the last one reloads the scene, unless
// the scene has an ending: then the last exit shows `EndingPanel` (whose buttons lead on, to
// the menu or a restart) and play stops there.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

class PlayerLevelManager final : public engine::Component {
 public:
  static inline engine::Ref<PlayerLevelManager> Instance;

  engine::Ref<engine::GameObject> CompletePannel;
  engine::Ref<engine::GameObject> InstructionPanel;
  engine::Ref<engine::Text> InstructionText;
  engine::Ref<engine::GameObject> player;
  std::vector<engine::Ref<engine::GameObject>> levelPositions;
  std::vector<std::string> levelInstructions;
  int currentLevel = 0;
  engine::Ref<engine::AudioSource> WinAudio;
  engine::Ref<engine::GameObject> EndingPanel;  // may be empty: the scene reloads after its last level

  static void Register(engine::TypeBuilder<PlayerLevelManager>& t);

  void Awake() override;
  void Start() override;

  void MovePlayer();
  void ShowInstruction();
  void CloseInstruction();
  void LevelComplete();
  void NextLevel();

  // Whether the instruction, complete or ending panel is up (play waits behind them).
  bool PanelShown() const;
  bool EndingShown() const;

 private:
  bool IsLastLevel() const;
};
