/*
 * Ends the level when the player enters; other colliders are ignored, and the trigger goes even
 * without a PlayerLevelManager.
 */
#include "game/level/LevelCompleteTrigger.h"

#include "engine/app/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/level/PlayerLevelManager.h"

void LevelCompleteTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (PlayerLevelManager::Instance) PlayerLevelManager::Instance->LevelComplete();
  engine::Destroy(&gameObject);
}
