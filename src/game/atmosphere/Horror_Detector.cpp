/*
 * Turns the distance to the nearest Horror_Item into loop volumes and, close by, into shakes and
 * flickers. Update stores Distance and then calls MakeFeelForPlayer and
 * ShakeTheObjectsAroundPlayer, which both read it, so it has to be fresh before either runs.
 * Shakes and flickers keep separate timers.
 */
#include "game/atmosphere/Horror_Detector.h"

#include <limits>

#include "engine/app/Runtime.h"
#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/atmosphere/Flickable_Object.h"
#include "game/atmosphere/Shakable_Object.h"
#include "game/interaction/Item_Script.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

namespace {

constexpr float kCloseDivisor = 1.5f;

// The integer range includes both ends, so 0 and 1 are equally likely.
bool OneInTwo() {
  return engine::Random::Range(0, 1) == 0;
}

// The objects of the colliders around `centre` that carry a T, once per collider. Every layer
// counts, so lamps and loose things can sit on "Ignore Raycast", out of the use ray's way.
template <class T>
std::vector<engine::Ref<engine::GameObject>> Around(const engine::Vector3& centre, float radius) {
  std::vector<engine::Ref<engine::GameObject>> found;
  for (engine::Collider* collider : engine::Physics::OverlapSphere(centre, radius, engine::LayerMask::kAll))
    if (collider->gameObject.GetComponent<T>()) found.emplace_back(&collider->gameObject);
  return found;
}

}  // namespace

void Horror_Detector::Register(engine::TypeBuilder<Horror_Detector>& t) {
  using H = Horror_Detector;
  t.Field("LastTimePlayerCheck", &H::LastTimePlayerCheck)
      .Field("LastPeriodPlayerCheck", &H::LastPeriodPlayerCheck)
      .Field("Distance", &H::Distance)
      .Field("PlayerRange", &H::PlayerRange)
      .Field("PlayerRangeForShake", &H::PlayerRangeForShake)
      .Field("audioSourceBreathing", &H::audioSourceBreathing)
      .Field("audioSourceShakingObjects", &H::audioSourceShakingObjects)
      .Field("Shakable_Objects", &H::Shakable_Objects)
      .Field("Flickable_Object", &H::Flickable_Object)
      .Field("LastShakeTime", &H::LastShakeTime)
      .Field("LastFlickerTime", &H::LastFlickerTime)
      .Field("ShakeTimePeriod", &H::ShakeTimePeriod)
      .Field("FlickerTimePeriod", &H::FlickerTimePeriod)
      .Op("MakeFeelForPlayer", &H::MakeFeelForPlayer)
      .Op("ShakeTheObjectsAroundPlayer", &H::ShakeTheObjectsAroundPlayer);
}

void Horror_Detector::Update() {
  const float now = engine::Time::GameTime();
  if (now < LastTimePlayerCheck + LastPeriodPlayerCheck) return;
  // Stamped before the search, so a scene without spots is also searched just once per period and
  // not every frame.
  LastTimePlayerCheck = now;

  const engine::Vector3 here = transform.Position();
  float nearest = std::numeric_limits<float>::infinity();
  for (const Horror_Item* spot : engine::FindObjectsOfType<Horror_Item>())
    nearest = std::min(nearest, glm::distance(here, spot->transform.Position()));
  // Infinity means no spot was found; leaving here keeps the old Distance and volumes.
  if (nearest == std::numeric_limits<float>::infinity()) return;

  Distance = nearest;
  MakeFeelForPlayer();
  ShakeTheObjectsAroundPlayer();
}

// With a PlayerRange of 20, a Distance of 5 gives (20 - 5) / 20 = 0.75, and anything beyond 20
// gives 0.
void Horror_Detector::MakeFeelForPlayer() {
  // A range of 0 would divide 0 by 0 at the spot itself.
  const float volume =
      PlayerRange > 0 && Distance <= PlayerRange ? (PlayerRange - Distance) / PlayerRange : 0;
  if (audioSourceBreathing) audioSourceBreathing->volume = volume;
  if (audioSourceShakingObjects) audioSourceShakingObjects->volume = volume;
}

void Horror_Detector::ShakeTheObjectsAroundPlayer() {
  // A PlayerRange of 20 puts the limit at about 13.3. The timers are not touched when too far
  // away, so the first close check can act at once if the periods have run out.
  if (Distance > PlayerRange / kCloseDivisor) return;
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return;
  const engine::Vector3 player = hero->transform.Position();
  const float now = engine::Time::GameTime();

  if (now >= LastShakeTime + ShakeTimePeriod) {
    // The period is spent even when nothing is found or each draw fails.
    LastShakeTime = now;
    Shakable_Objects = Around<Shakable_Object>(player, PlayerRangeForShake);
    for (const auto& go : Shakable_Objects)
      if (OneInTwo())
        if (auto* loose = go->GetComponent<Shakable_Object>()) loose->Shake();
  }
  if (now >= LastFlickerTime + FlickerTimePeriod) {
    LastFlickerTime = now;
    // The qualified name is needed because inside this class plain Flickable_Object means the
    // member list, which hides the component type.
    Flickable_Object = Around<::Varkhold::Flickable_Object>(player, PlayerRangeForShake);
    // The sequence is started on the lamp itself, whose own Update acts on the FlickIt that Basla
    // raises.
    for (const auto& go : Flickable_Object)
      if (OneInTwo())
        if (auto* lamp = go->GetComponent<::Varkhold::Flickable_Object>()) lamp->StartSequence(lamp->Basla());
  }
}

}  // namespace Varkhold
