// Demon_Script: a demon. A small state machine that wakes every BehoviourPeriod seconds,
// measures its distance to the player and idles, patrols between the spawner's points, chases
// or attacks; the flashlight's blue light, the pistol and the bat hurt it, and at no health it
// dies and is removed 3 s later.
//
// - Many per level, usually made by the Enemy_Spawner_Script from its demon template; there is
//   no single instance.
// - The damage operations are how weapons reach a demon: they look it up on the object their
//   ray hit (parents are not searched).
// - `enemyType` is written by the spawner before the demon's start routine runs.
// - Attacks follow the level's rule (GameManager::gameType): in the health rule a strike lands
//   0.5 s after the swing if the player is still within AttackRange; otherwise the demon catches
//   the player, once: with the escape window it hands him the escape gauge and goes, without it
//   it holds him in the main camera's view while he dies.
// - A demon attacks a player within AttackRange only when nothing solid stands between them (a
//   wall, the floor between two storeys); otherwise it keeps coming for him.
// - A hidden player within AttackRange is pulled out of his hiding place before he is caught,
//   so that the caught player always has his escape deadline; when the hiding place refuses
//   (it was used a moment ago) the catch waits for the next attack.
// - A demon holding the player in the main camera's view takes no more decisions.
// - Without the spawner's points a demon idles where it stands; missing clips are skipped.
// - Every change of state is written to the log ("Demon is Chasing").
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

class HeroPlayer_Script;

class Demon_Script final : public engine::Component {
 public:
  EnemyType enemyType = EnemyType::Crawling;
  engine::AnimatorController crawlingAnimatorController;
  engine::AnimatorController walkingAnimatorController;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Animator> animator;
  float health = 100;
  float ChaseRange = 15;  // metres: the player is noticed at this distance or closer
  float AttackRange = 3;  // metres: attacks at this distance or closer; hiding does not help here
  int AttackDamage = 20;  // one strike when the level plays by health
  float BehoviourPeriod = 0.5f;
  float LastAttackTime = 0;
  float IdlePeriod = 5;
  float LastBehoviourTime = -10;  // makes the first frame a decision tick
  float LastIdleTime = 0;
  std::vector<engine::Ref<engine::ParticleSystem>> burningParticles;
  BehoviourType currentStatus = BehoviourType::Patrolling;
  engine::Ref<engine::Transform> target;          // the player while the demon is after him
  float Distance = 0;                             // to the player, at the last decision tick
  engine::Ref<engine::Transform> targetLocation;  // the spawn point being patrolled to
  float InitSpeed = 0;                            // the agent's speed at start, before difficulty
  std::vector<engine::AudioClip> Audio_Pains;
  std::vector<engine::AudioClip> Audio_Dies;
  std::vector<engine::AudioClip> Audio_Hits;
  std::vector<engine::AudioClip> audios_Roars;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioSource> audioSourceRoar;
  bool attacked = false;  // this demon has struck or caught the player once
  float LastTimeFireDamage = 0;

  static void Register(engine::TypeBuilder<Demon_Script>& t);

  void Start() override;
  void Update() override;

  // Once, from Start: body type, difficulty and the roar schedule, 0.1 s after creation.
  engine::Task StartRoutine();
  void Roar();
  void SetIdle();
  void Attack();
  // The health rule's strike, landing 0.5 s after the swing.
  engine::Task HitToPlayer();

  // Burn damage, every frame the blue light rests on the demon.
  void GetDamageByFlashlight(float damage);
  // A pistol shot or a bat blow.
  void GetDamageByPistolOrBaseBallStick(float damage);
  // Ends a hit's stun 0.5 s later.
  engine::Task StopGettingDamage();
  void FinishedGetDamage();

 private:
  void DecisionTick();
  bool PickPatrolPoint();
  bool ClearReachTo(const HeroPlayer_Script& hero) const;
  void Catch();
  void TakeDamage(float damage, bool byFlashlight);
  void SetStatus(BehoviourType status);
  void Stop();
  void Resume();
  void GoTo(const engine::Vector3& destination);
  void ApplyDifficulty();
  void SetUpBody();
  static int DrawIdlePeriod();

  bool reportedNoPoints_ = false;
  bool holdsPlayer_ = false;  // in the kill pose: it has done its work
};

}  // namespace Varkhold
