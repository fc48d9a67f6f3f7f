// Enemy_Spawner_Script: keeps a level populated with demons. Every EnemyBornPeriod seconds it
// counts the demons still alive and, while there are fewer than MaxDemonCountAlive, makes one
// from DemonPrefab at a spawn point no demon stands on.
//
// - One per level scene, reached through `Instance`.
// - Points_Demon doubles as every demon's set of patrol destinations; its markers are hidden
//   before the first frame, their positions stay usable.
// - A demon standing less than 0.1 m from a point blocks it; at most one demon is made a check,
//   and its enemyType is set before its start routine runs.
// - `canSpawn` is the designers' switch (SetCanSpawn): off, no demon is made; those alive stay.
#pragma once

#include <vector>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

class Enemy_Spawner_Script final : public engine::Component {
 public:
  static inline engine::Ref<Enemy_Spawner_Script> Instance;

  std::vector<engine::Ref<engine::Transform>> Points_Demon;
  engine::Template DemonPrefab;
  int MaxDemonCountAlive = 1;
  std::vector<engine::Ref<engine::GameObject>> Demons;  // made so far; destroyed ones are pruned
  float LastCheckTime = 0;
  float EnemyBornPeriod = 0;  // seconds between checks
  bool canSpawn = true;
  EnemyType EnemyTypeToSpawn = EnemyType::Crawling;  // given to every demon made

  static void Register(engine::TypeBuilder<Enemy_Spawner_Script>& t);

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetCanSpawn(bool can) { canSpawn = can; }

 private:
  void SpawnOne();
};

}  // namespace Varkhold
