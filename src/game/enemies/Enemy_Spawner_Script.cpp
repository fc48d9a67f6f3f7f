/*
 * Fills a level with demons at a limited pace. Update lets a check through only when canSpawn is
 * set and the period has passed, then prunes Demons and compares its size with the limit. SpawnOne
 * takes the points that no listed demon blocks, draws one at random and adds the new demon to the
 * same list, which the next check counts. CheckContent reports setup mistakes through the
 * validation hook.
 */
#include "game/enemies/Enemy_Spawner_Script.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"
#include "game/enemies/Demon_Script.h"

namespace Varkhold {

namespace {

constexpr float kBlockingDistance = 0.1f;

// Only the root's own component list is searched, since SpawnOne looks for the script on the made
// object itself. A missing or malformed list counts as no demon.
bool CarriesADemon(const engine::Template& prefab) {
  const auto& root = prefab.Asset()->root;
  if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return false;
  for (const auto& c : root["components"])
    if (c.is_object() && c.value("type", "") == "Demon_Script") return true;
  return false;
}

void CheckContent(const Enemy_Spawner_Script& spawner, engine::ValidationReport& report) {
  if (spawner.Points_Demon.empty())
    report.Error(spawner,
                 "Points_Demon is empty: demons need spawn points, which are their patrol points too");
  if (!spawner.DemonPrefab)
    report.Error(spawner, "DemonPrefab is not set: name the demon template, e.g. {\"template\": \"Demon\"}");
  else if (!CarriesADemon(spawner.DemonPrefab))
    report.Error(spawner,
                 "DemonPrefab \"" + spawner.DemonPrefab.Name() + "\" has no Demon_Script on its root object");
  if (spawner.EnemyBornPeriod < 0) report.Error(spawner, "EnemyBornPeriod must not be negative");
  if (spawner.MaxDemonCountAlive < 0) report.Error(spawner, "MaxDemonCountAlive must not be negative");
}

}  // namespace

void Enemy_Spawner_Script::Register(engine::TypeBuilder<Enemy_Spawner_Script>& t) {
  using S = Enemy_Spawner_Script;
  t.Field("Points_Demon", &S::Points_Demon)
      .Field("DemonPrefab", &S::DemonPrefab)
      .Field("MaxDemonCountAlive", &S::MaxDemonCountAlive)
      .Field("Demons", &S::Demons)
      .Field("LastCheckTime", &S::LastCheckTime)
      .Field("EnemyBornPeriod", &S::EnemyBornPeriod)
      .Field("canSpawn", &S::canSpawn)
      .Field("EnemyTypeToSpawn", &S::EnemyTypeToSpawn);
  t.Op("SetCanSpawn", &S::SetCanSpawn);
  t.Validate(CheckContent);
}

void Enemy_Spawner_Script::Awake() {
  Instance = this;
}

void Enemy_Spawner_Script::Start() {
  for (const auto& point : Points_Demon)
    if (point) point->gameObject.SetActive(false);
}

void Enemy_Spawner_Script::Update() {
  if (!canSpawn) return;
  const float now = engine::Time::GameTime();
  // With LastCheckTime 0 and a period of 5, the first check comes just after 5 s of game time.
  if (now <= LastCheckTime + EnemyBornPeriod) return;
  // Stamped before counting, so a check that makes nothing also waits a full period.
  LastCheckTime = now;
  // Must precede the count and SpawnOne, which reads each listed demon's position.
  std::erase_if(Demons, [](const engine::Ref<engine::GameObject>& demon) { return !demon; });
  if (static_cast<int>(Demons.size()) < MaxDemonCountAlive) SpawnOne();
}

void Enemy_Spawner_Script::SpawnOne() {
  std::vector<engine::Transform*> free;
  for (const auto& point : Points_Demon)
    if (point) free.push_back(point.Get());
  for (const auto& demon : Demons)
    std::erase_if(free, [&](engine::Transform* point) {
      return glm::length(demon->transform.Position() - point->Position()) < kBlockingDistance;
    });
  // Past this point the list has an entry, so with 3 free points the draw below runs from 0 to 2.
  if (free.empty() || !DemonPrefab) return;
  engine::Transform* at = free[engine::Random::Range(0, static_cast<int>(free.size()) - 1)];
  engine::GameObject* demon =
      engine::Instantiate(DemonPrefab, at->Position(), engine::Quaternion(1, 0, 0, 0));
  if (!demon) return;
  if (auto* script = demon->GetComponent<Demon_Script>()) script->enemyType = EnemyTypeToSpawn;
  Demons.push_back(demon);
}

}  // namespace Varkhold
