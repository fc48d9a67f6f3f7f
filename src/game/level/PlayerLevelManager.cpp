/*
 * Runs several levels in one scene by moving the player between start points. Start places the
 * player for currentLevel and shows the instruction; LevelComplete raises a panel, and NextLevel
 * advances the index and repeats the placing and instruction. currentLevel indexes both
 * levelPositions and levelInstructions, but the length of levelPositions alone decides which level
 * is last.
 */
#include "game/level/PlayerLevelManager.h"

#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/ads/Ads_Manager.h"

void PlayerLevelManager::Register(engine::TypeBuilder<PlayerLevelManager>& t) {
  using P = PlayerLevelManager;
  t.Field("CompletePannel", &P::CompletePannel)
      .Field("InstructionPanel", &P::InstructionPanel)
      .Field("InstructionText", &P::InstructionText)
      .Field("player", &P::player)
      .Field("levelPositions", &P::levelPositions)
      .Field("levelInstructions", &P::levelInstructions)
      .Field("currentLevel", &P::currentLevel)
      .Field("WinAudio", &P::WinAudio)
      .Field("EndingPanel", &P::EndingPanel);
  t.Op("MovePlayer", &P::MovePlayer)
      .Op("ShowInstruction", &P::ShowInstruction)
      .Op("CloseInstruction", &P::CloseInstruction)
      .Op("LevelComplete", &P::LevelComplete)
      .Op("NextLevel", &P::NextLevel);
}

void PlayerLevelManager::Awake() {
  Instance = this;
}

void PlayerLevelManager::Start() {
  MovePlayer();
  ShowInstruction();
}

void PlayerLevelManager::MovePlayer() {
  if (!player || currentLevel < 0 || currentLevel >= static_cast<int>(levelPositions.size())) return;
  const engine::Ref<engine::GameObject>& target = levelPositions[static_cast<std::size_t>(currentLevel)];
  if (!target) return;
  engine::Rigidbody* body = player->GetComponent<engine::Rigidbody>();
  // The body is kinematic while it is moved, and its velocities are cleared before physics takes
  // over again, so speed from the last level does not carry into the new one. It ends
  // non-kinematic whatever it was before.
  if (body) body->isKinematic = true;
  player->transform.SetPositionAndRotation(target->transform.Position(), target->transform.Rotation());
  if (body) {
    body->SetVelocity({0, 0, 0});
    body->SetAngularVelocity({0, 0, 0});
    body->isKinematic = false;
  }
  engine::Log("Current Level Index: " + std::to_string(currentLevel));
}

void PlayerLevelManager::ShowInstruction() {
  if (InstructionText) {
    // The instruction list may be shorter than the list of positions: with three positions and two
    // texts, level 2 gets the general line.
    InstructionText->SetText(currentLevel >= 0 && currentLevel < static_cast<int>(levelInstructions.size())
                                 ? levelInstructions[static_cast<std::size_t>(currentLevel)]
                                 : "Complete this level!");
  }
  if (InstructionPanel) InstructionPanel->SetActive(true);
}

void PlayerLevelManager::CloseInstruction() {
  if (InstructionPanel) InstructionPanel->SetActive(false);
}

void PlayerLevelManager::LevelComplete() {
  if (WinAudio) WinAudio->Play();
  // Without an ending panel the last level shows the ordinary complete panel, and NextLevel then
  // reloads the scene.
  if (EndingPanel && IsLastLevel()) {
    // Play ends here; the scene change that the panel's buttons make starts time again.
    engine::Time::SetTimeScale(0);
    EndingPanel->SetActive(true);
    return;
  }
  if (CompletePannel) CompletePannel->SetActive(true);
}

bool PlayerLevelManager::IsLastLevel() const {
  // With three positions, index 2 is the last; an empty list also counts as being on the last
  // level.
  return currentLevel + 1 >= static_cast<int>(levelPositions.size());
}

bool PlayerLevelManager::PanelShown() const {
  auto shown = [](const engine::Ref<engine::GameObject>& panel) { return panel && panel->ActiveSelf(); };
  return shown(InstructionPanel) || shown(CompletePannel) || shown(EndingPanel);
}

bool PlayerLevelManager::EndingShown() const {
  return EndingPanel && EndingPanel->ActiveSelf();
}

void PlayerLevelManager::NextLevel() {
  if (Varkhold::Ads_Manager::instance) Varkhold::Ads_Manager::instance->ShowInterstitial();
  if (WinAudio) WinAudio->Stop();
  if (CompletePannel) CompletePannel->SetActive(false);
  ++currentLevel;
  // From index 2 of three levels the increment gives 3, which is past the end, so the sequence
  // restarts from 0 with a fresh scene.
  if (currentLevel < static_cast<int>(levelPositions.size())) {
    MovePlayer();
    ShowInstruction();
    return;
  }
  currentLevel = 0;
  engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneIndex());
}
