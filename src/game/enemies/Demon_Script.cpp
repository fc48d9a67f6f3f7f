/*
 * Runs one demon: it idles, patrols between spawn points, chases the player, strikes or seizes
 * him, and takes damage until it dies. Start's sequence settles the body and the difficulty;
 * Update then calls DecisionTick at most once per BehoviourPeriod, which picks the next state from
 * the distance to the player. The state in currentStatus gates the rest: Dead ends the updates and
 * GettingHit holds decisions back. Damage sets that state and zeroes the agent's speed, and
 * FinishedGetDamage undoes both. Strikes and recoveries from blows are delayed sequences that look
 * at the state again when they wake.
 */
#include "game/enemies/Demon_Script.h"

#include <fmt/format.h>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/Enemy_Spawner_Script.h"
#include "game/frontend/AudioManager.h"
#include "game/interaction/Hide_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

namespace {

constexpr float kStartDelay = 0.1f;
constexpr float kFirstRoar = 3;
constexpr float kRoarPeriod = 5;
constexpr float kAttackSpacing = 2;
constexpr float kStrikeDelay = 0.5f;
constexpr float kEffectSpacing = 0.5f;  // pain sounds and flames, while damage keeps coming
// Must stay longer than kEffectSpacing: under a steady beam LastTimeFireDamage is renewed only
// about every half second, and a shorter recovery would free the demon between two ticks.
constexpr float kBurnRecovery = 1;      // after the last effect tick of the blue light
constexpr float kHitStun = 0.5f;
constexpr float kRemoveAfterDeath = 3;
const engine::Vector3 kWalkingCapsuleCentre{0, 0.8f, 0};
constexpr float kChestHeight = 1.0f;  // where a demon reaches from, above its feet

const char* StatusName(BehoviourType status) {
  switch (status) {
    case BehoviourType::Patrolling:
      return "Patrolling";
    case BehoviourType::Idle:
      return "Idle";
    case BehoviourType::Attacking:
      return "Attacking";
    case BehoviourType::Dead:
      return "Dead";
    case BehoviourType::GettingHit:
      return "GettingHit";
    case BehoviourType::Chasing:
      return "Chasing";
    case BehoviourType::WakingUp:
      return "WakingUp";
  }
  return "?";
}

// The chosen difficulty: the level's, or the preferences' when the level has no rules. Anything
// but 0, 1 or 2 counts as the middle one.
int ChosenDifficulty() {
  const int chosen = GameManager::Instance
                         ? GameManager::Instance->Difficulty
                         : engine::Prefs::GetInt(PrefKeys::Difficulty, PrefKeys::DifficultyDefault);
  return chosen >= 0 && chosen <= 2 ? chosen : PrefKeys::DifficultyDefault;
}

// A clip drawn from the list, or none from an empty one.
const engine::AudioClip* AnyOf(const std::vector<engine::AudioClip>& clips) {
  if (clips.empty()) return nullptr;
  // The draw takes in both ends, hence the minus one: three clips give 0 to 2. The pointer leads
  // into the caller's own list and is good only while that list stays unchanged.
  return &clips[engine::Random::Range(0, static_cast<int>(clips.size()) - 1)];
}

void CheckContent(const Demon_Script& demon, engine::ValidationReport& report) {
  auto need = [&](bool present, const char* what) {
    if (!present) report.Error(demon, what);
  };
  need(static_cast<bool>(demon.agent), "agent is not set: the demon needs a NavMeshAgent to move");
  need(static_cast<bool>(demon.animator),
       "animator is not set: the demon needs an Animator to move its body");
  need(
      static_cast<bool>(demon.walkingAnimatorController) &&
          static_cast<bool>(demon.crawlingAnimatorController),
      "walkingAnimatorController and crawlingAnimatorController must both be set (either body can be drawn)");
  need(static_cast<bool>(demon.audioSource),
       "audioSource is not set: pain, death and strike sounds play on it");
  need(static_cast<bool>(demon.audioSourceRoar), "audioSourceRoar is not set: roars play on it");
  struct Clips {
    const char* name;
    const std::vector<engine::AudioClip>* clips;
  };
  for (const Clips& c : {Clips{"Audio_Pains", &demon.Audio_Pains}, Clips{"Audio_Dies", &demon.Audio_Dies},
                         Clips{"Audio_Hits", &demon.Audio_Hits}, Clips{"audios_Roars", &demon.audios_Roars}})
    if (c.clips->empty()) report.Error(demon, fmt::format("{} is empty: give it at least one clip", c.name));
}

}  // namespace

void Demon_Script::Register(engine::TypeBuilder<Demon_Script>& t) {
  using D = Demon_Script;
  // Running state is registered beside the settings. StartRoutine overwrites IdlePeriod, InitSpeed
  // and the status, whatever the scene gave them.
  t.Field("enemyType", &D::enemyType)
      .Field("crawlingAnimatorController", &D::crawlingAnimatorController)
      .Field("walkingAnimatorController", &D::walkingAnimatorController)
      .Field("agent", &D::agent)
      .Field("animator", &D::animator)
      .Field("health", &D::health)
      .Field("ChaseRange", &D::ChaseRange)
      .Field("AttackRange", &D::AttackRange)
      .Field("AttackDamage", &D::AttackDamage)
      .Field("BehoviourPeriod", &D::BehoviourPeriod)
      .Field("LastAttackTime", &D::LastAttackTime)
      .Field("IdlePeriod", &D::IdlePeriod)
      .Field("LastBehoviourTime", &D::LastBehoviourTime)
      .Field("LastIdleTime", &D::LastIdleTime)
      .Field("burningParticles", &D::burningParticles)
      .Field("currentStatus", &D::currentStatus)
      .Field("target", &D::target)
      .Field("Distance", &D::Distance)
      .Field("targetLocation", &D::targetLocation)
      .Field("InitSpeed", &D::InitSpeed)
      .Field("Audio_Pains", &D::Audio_Pains)
      .Field("Audio_Dies", &D::Audio_Dies)
      .Field("Audio_Hits", &D::Audio_Hits)
      .Field("audios_Roars", &D::audios_Roars)
      .Field("audioSource", &D::audioSource)
      .Field("audioSourceRoar", &D::audioSourceRoar)
      .Field("attacked", &D::attacked)
      .Field("LastTimeFireDamage", &D::LastTimeFireDamage);
  t.Op("Roar", &D::Roar)
      .Op("SetIdle", &D::SetIdle)
      .Op("Attack", &D::Attack)
      .Op("GetDamageByFlashlight", &D::GetDamageByFlashlight)
      .Op("GetDamageByPistolOrBaseBallStick", &D::GetDamageByPistolOrBaseBallStick)
      .Op("FinishedGetDamage", &D::FinishedGetDamage);
  t.Validate(CheckContent);
}

// ---- Start ------------------------------------------------------------------------------------

void Demon_Script::Start() {
  StartSequence(StartRoutine());
}

engine::Task Demon_Script::StartRoutine() {
  co_await engine::Wait(kStartDelay);
  IdlePeriod = static_cast<float>(DrawIdlePeriod());
  SetStatus(BehoviourType::Idle);
  InitSpeed = agent ? agent->speed : 0;
  // Counted from here, so the first roar is due about 3.1 seconds after Start and the next ones 5
  // seconds apart.
  InvokeRepeating("Roar", kFirstRoar, kRoarPeriod);
  SetUpBody();
  ApplyDifficulty();
}

int Demon_Script::DrawIdlePeriod() {
  return engine::Random::Range(5, 9);
}

void Demon_Script::SetUpBody() {
  // The draw is written back to enemyType, so later tests, such as the one for Burning in
  // TakeDamage, see a settled body.
  if (enemyType == EnemyType::Random)
    enemyType = engine::Random::Range(0, 1) == 1 ? EnemyType::Walking : EnemyType::Crawling;
  const bool walking = enemyType == EnemyType::Walking;
  const engine::AnimatorController& body = walking ? walkingAnimatorController : crawlingAnimatorController;
  if (animator && body) animator->runtimeAnimatorController = body;
  if (!walking) return;
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) {
    capsule->direction = 1;
    capsule->center = kWalkingCapsuleCentre;
  }
}

// The agent's speed was recorded before this, so every later restore loses the adjustment.
void Demon_Script::ApplyDifficulty() {
  // Changes the scene's values in place, so it must run once only. With health 100 and ChaseRange
  // 15, difficulty 0 gives 80 and 10, and difficulty 2 gives 120 and 22.5.
  switch (ChosenDifficulty()) {
    case 0:
      health -= 20;
      ChaseRange /= 1.5f;
      AttackDamage /= 2;
      if (agent) agent->speed -= 0.2f;
      break;
    case 2:
      health += 20;
      ChaseRange *= 1.5f;
      AttackDamage *= 2;
      if (agent) agent->speed += 0.2f;
      break;
    default:
      break;
  }
}

// ---- Each frame -------------------------------------------------------------------------------

void Demon_Script::Update() {
  if (currentStatus == BehoviourType::Dead) return;
  if (animator) animator->SetFloat("locomotion", agent ? glm::length(agent->Velocity()) : 0.0f);
  const float now = engine::Time::GameTime();
  if (currentStatus == BehoviourType::GettingHit) {
    // This is how the blue light's hold ends: with the last effect tick at 20.0, the demon
    // recovers on the first frame after 21.0. The state is tested again below because a recovered
    // demon may decide in this same frame.
    if (now > LastTimeFireDamage + kBurnRecovery) FinishedGetDamage();
    if (currentStatus == BehoviourType::GettingHit) return;
  }
  if (holdsPlayer_ || now < LastBehoviourTime + BehoviourPeriod) return;
  LastBehoviourTime = now;
  DecisionTick();
}

void Demon_Script::DecisionTick() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  const float now = engine::Time::GameTime();
  // Kept in a field because HitToPlayer reads it later; without a hero it keeps its last value.
  if (hero) Distance = glm::length(transform.Position() - hero->transform.Position());
  // Hiding shrinks the noticing range to AttackRange. With ChaseRange 15 and AttackRange 2, a
  // player 5 away is chased in the open but missed when hidden.
  const bool noticed = hero && Distance <= ChaseRange && (!hero->isHiding || Distance < AttackRange);
  if (noticed) {
    target = &hero->transform;
  } else {
    if (target) SetStatus(BehoviourType::Idle);
    target = nullptr;
  }

  if (!target) {
    switch (currentStatus) {
      case BehoviourType::Idle:
        if (now < LastIdleTime + IdlePeriod) return;
        // The coin is tossed first, so a point is drawn only on a 1, and about half of the
        // finished idles simply start another. When PickPatrolPoint succeeds it has set
        // targetLocation, which is read below without a test.
        if (engine::Random::Range(0, 1) == 0 || !PickPatrolPoint()) {
          Stop();
          IdlePeriod = static_cast<float>(DrawIdlePeriod());
          LastIdleTime = now;
          return;
        }
        Resume();
        SetStatus(BehoviourType::Patrolling);
        GoTo(targetLocation->Position());
        return;
      case BehoviourType::Patrolling:
        // A missing point or agent ends the patrol just as arrival does, which also keeps the read
        // of targetLocation below from meeting null.
        if (!targetLocation || !agent || agent->HasArrived()) {
          Stop();
          targetLocation = nullptr;
          IdlePeriod = static_cast<float>(DrawIdlePeriod());
          SetStatus(BehoviourType::Idle);
          return;
        }
        GoTo(targetLocation->Position());
        return;
      case BehoviourType::Chasing:
        SetIdle();
        return;
      default:
        return;
    }
  }
  // Every path without a target has returned by now, and a target is set only when a hero was
  // noticed, so hero is not null here. A player who is near but behind a wall is still chased,
  // which leads the demon round to him.
  if (Distance > AttackRange || !ClearReachTo(*hero)) {
    Resume();
    SetStatus(BehoviourType::Chasing);
    GoTo(target->Position());
  } else {
    Attack();
  }
}

// Straight-line distance alone would let a demon seize a player through a wall or the floor
// between two storeys; within reach means nothing solid in between as well.
bool Demon_Script::ClearReachTo(const HeroPlayer_Script& hero) const {
  const engine::Vector3 from = transform.Position() + engine::Vector3(0, kChestHeight, 0);
  const engine::Vector3 to = hero.transform.Position();
  // All hits are examined, not just the first, because the ray may meet this demon's own collider.
  // Demons and the player do not block it; any other solid object does.
  for (const auto& hit :
       engine::Physics::RaycastAll(from, to - from, glm::length(to - from), engine::LayerMask::kAll,
                                   engine::QueryTriggerInteraction::Ignore)) {
    const engine::GameObject* in = hit.gameObject();
    if (in && in != &hero.gameObject && !in->GetComponent<Demon_Script>()) return false;
  }
  return true;
}

bool Demon_Script::PickPatrolPoint() {
  std::vector<engine::Transform*> points;
  if (Enemy_Spawner_Script* spawner = Enemy_Spawner_Script::Instance.Get())
    for (const auto& point : spawner->Points_Demon)
      if (point) points.push_back(point.Get());
  // Covers both a missing spawner and a list of empty references. The flag limits the log to one
  // line per demon, since later idles try again.
  if (points.empty()) {
    if (!reportedNoPoints_) {
      reportedNoPoints_ = true;
      engine::Log(
          fmt::format("{} has no spawn points to patrol between (the level needs an "
                      "Enemy_Spawner_Script with Points_Demon); it idles where it stands",
                      gameObject.name));
    }
    return false;
  }
  targetLocation = points[engine::Random::Range(0, static_cast<int>(points.size()) - 1)];
  return true;
}

// Unlike a bare change to Idle, this also restores the recorded speed and drops the patrol point.
void Demon_Script::SetIdle() {
  Stop();
  if (agent) agent->speed = InitSpeed;
  IdlePeriod = static_cast<float>(DrawIdlePeriod());
  targetLocation = nullptr;
  SetStatus(BehoviourType::Idle);
}

// ---- Attacks ----------------------------------------------------------------------------------

void Demon_Script::Attack() {
  if (currentStatus == BehoviourType::GettingHit || !engine::Camera::Main()) return;
  // Stopping comes before the spacing test, so a demon within reach stands still between strikes.
  // After one at 10.0, the next must wait until the time is past 12.0.
  if (agent && agent->IsEnabled()) agent->isStopped = true;
  const float now = engine::Time::GameTime();
  if (now <= LastAttackTime + kAttackSpacing) return;
  LastAttackTime = now;
  SetStatus(BehoviourType::Attacking);
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  const bool byHealth =
      GameManager::Instance && GameManager::Instance->gameType == GameType::DieWhenYourHealthIsRunOut;
  // A hidden player is not struck under the health rule: he goes to Catch, as does everyone when
  // the level has no GameManager.
  if (byHealth && !(hero && hero->isHiding)) {
    attacked = true;
    if (animator) animator->SetTrigger("MeeleeAttack");
    if (const engine::AudioClip* clip = AnyOf(Audio_Hits); clip && audioSource)
      audioSource->PlayOneShot(*clip);
    StartSequence(HitToPlayer());
    return;
  }
  Catch();
}

engine::Task Demon_Script::HitToPlayer() {
  co_await engine::Wait(kStrikeDelay);
  // A swing that was under way when the demon died does not land.
  if (currentStatus == BehoviourType::Dead) co_return;
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  // Distance dates from the latest decision, not from this instant. The blow misses if a decision
  // made during the half second found the player out of reach.
  if (hero && Distance <= AttackRange) hero->GetDamage(AttackDamage);
}

void Demon_Script::Catch() {
  if (attacked) return;
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return;
  // A player caught in his hiding place would have no escape deadline (nothing of his runs while
  // he hides), so he is pulled out first.
  if (hero->isHiding && hero->hidingPlace) hero->hidingPlace->Hide();
  // If he is still hidden, leaving before attacked is set keeps the catch open for a later attack.
  if (hero->isHiding) return;
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
  attacked = true;
  AudioManager* audio = AudioManager::Instance.Get();
  // With an escape window the demon hands the catch to the player and removes itself. Otherwise,
  // and also without a GameManager, it stays and kills.
  if (GameManager::Instance && GameManager::Instance->canPlayerEscapeByClickEnough) {
    hero->GetCaught();
    hero->DeactivatePlayer();
    if (audio) audio->Play_DemonKilling();
    engine::Destroy(&gameObject);
    return;
  }
  if (animator) animator->SetTrigger("Attack");
  // Held in the camera's view; the agent would pull it back onto the mesh.
  if (agent) agent->SetEnabled(false);
  holdsPlayer_ = true;
  if (engine::Camera* camera = engine::Camera::Main()) {
    // The world pose is not kept, so the next lines set the place in the camera's own space.
    // DemonComingPoint's local position is copied as it is, and so has to be meant relative to the
    // camera.
    transform.SetParent(&camera->transform, false);
    transform.SetLocalEulerAngles({0, -180, 0});
    if (hero->DemonComingPoint) transform.SetLocalPosition(hero->DemonComingPoint->transform.LocalPosition());
  }
  hero->GetDamage(100);
  if (audio) audio->Play_DemonKilling();
}

void Demon_Script::Roar() {
  // The repeating call goes on in every state, so this test is what silences a demon that is
  // patrolling, attacking, hurt or dead.
  if (currentStatus != BehoviourType::Idle && currentStatus != BehoviourType::Chasing) return;
  const engine::AudioClip* clip = AnyOf(audios_Roars);
  if (!clip || !audioSourceRoar) return;
  audioSourceRoar->clip = *clip;
  audioSourceRoar->Play();
}

// ---- Damage -----------------------------------------------------------------------------------

void Demon_Script::GetDamageByFlashlight(float damage) {
  TakeDamage(damage, true);
}

void Demon_Script::GetDamageByPistolOrBaseBallStick(float damage) {
  TakeDamage(damage, false);
}

// Shared by the light and by blows. With health 30, two blows of 20 leave 10 and then -10, which
// kills; the first test ignores damage after that, so the death steps run once.
void Demon_Script::TakeDamage(float damage, bool byFlashlight) {
  if (health <= 0) return;
  health -= damage;
  SetStatus(BehoviourType::GettingHit);
  if (animator) {
    if (enemyType == EnemyType::Walking) animator->SetBool("Burning", byFlashlight);
    animator->SetBool("GetDamage", true);
  }
  if (agent) agent->speed = 0;
  const float now = engine::Time::GameTime();
  // Damage counts on every call, but sounds and flames are held to this spacing. The same time
  // stamp feeds the recovery test in Update.
  if (now > LastTimeFireDamage + kEffectSpacing) {
    LastTimeFireDamage = now;
    if (byFlashlight)
      for (const auto& flames : burningParticles)
        if (flames && !flames->IsPlaying() && engine::Random::Range(0, 1) == 0) flames->Play();
    if (audioSource && !audioSource->isPlaying())
      if (const engine::AudioClip* clip = AnyOf(Audio_Pains)) {
        audioSource->clip = *clip;
        audioSource->Play();
      }
  }
  // A blow starts its own recovery, while the light relies on Update noticing that the ticks have
  // ceased.
  if (!byFlashlight) StartSequence(StopGettingDamage());
  if (health > 0) return;
  // The stop matters as well as the zero speed: a recovery still waiting from a blow will put the
  // speed back, but leaves the agent stopped.
  Stop();
  if (agent) agent->speed = 0;
  if (animator) animator->SetTrigger("Die");
  SetStatus(BehoviourType::Dead);
  if (const engine::AudioClip* clip = AnyOf(Audio_Dies); clip && audioSource) audioSource->PlayOneShot(*clip);
  engine::Destroy(&gameObject, kRemoveAfterDeath);
}

engine::Task Demon_Script::StopGettingDamage() {
  co_await engine::Wait(kHitStun);
  FinishedGetDamage();
}

void Demon_Script::FinishedGetDamage() {
  // A late recovery must not bring a dead demon back to Idle, nor cut short a state that has since
  // replaced the hit.
  if (health > 0 && currentStatus == BehoviourType::GettingHit) SetStatus(BehoviourType::Idle);
  if (animator) animator->SetBool("GetDamage", false);
  if (agent) agent->speed = InitSpeed;
}

// ---- Helpers ----------------------------------------------------------------------------------

void Demon_Script::SetStatus(BehoviourType status) {
  if (status == currentStatus) return;
  currentStatus = status;
  engine::Log(fmt::format("{} is {}", gameObject.name, StatusName(status)));
}

void Demon_Script::Stop() {
  if (agent) agent->isStopped = true;
}

void Demon_Script::Resume() {
  if (agent) agent->isStopped = false;
}

void Demon_Script::GoTo(const engine::Vector3& destination) {
  // Catch disables the agent while the demon is held before the camera, and a disabled agent gets
  // no destination.
  if (agent && agent->IsEnabled()) agent->SetDestination(destination);
}

}  // namespace Varkhold
