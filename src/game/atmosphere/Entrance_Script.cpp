/*
 * Sets off a scare when a collider tagged Player enters the object's volume. OnTriggerEnter checks
 * tag and chance, switches the volume off, and starts one of three coroutines chosen by `type`;
 * each acts on objectsToAct and ends in the shared SoundAndShock. The coroutines are also
 * registered as operations, and started that way they skip the tag, the chance and the switch-off.
 * CheckScare reports missing parts during validation, while the scares themselves pass over them
 * silently.
 */
#include "game/atmosphere/Entrance_Script.h"

#include <fmt/format.h>

#include "engine/anim/Animation.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/LoadContext.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/frontend/AudioManager.h"
#include "game/movement/Camera_Look.h"

namespace Varkhold {

namespace {

// Delay before the scare's own object is destroyed, which leaves its sequence time to reach the
// sound and the gasp.
constexpr float kDestroyDelay = 10;
constexpr float kJolt = 1;
// Each torque component is a whole-number draw between the two bounds times this scale, so it lies
// between -900 and 890 in steps of ten.
constexpr int kTorqueScale = 10;
constexpr int kTorqueLow = -90;
constexpr int kTorqueHigh = 89;

const char* EffectName(EffectType type) {
  switch (type) {
    case EffectType::Animation:
      return "Animation";
    case EffectType::ObjectFall:
      return "ObjectFall";
    case EffectType::Explosion:
      return "Explosion";
  }
  // Reached only by a value outside the enumerators, such as a bad cast.
  return "?";
}

// Accepts the name from either the player's single `clip` or its `clips` list. Empty slots are
// skipped, and an object without an Animation counts as not having the clip.
bool HasClip(const engine::GameObject& go, const std::string& name) {
  const auto* player = go.GetComponent<engine::Animation>();
  if (!player) return false;
  if (player->clip && player->clip.name() == name) return true;
  for (const auto& clip : player->clips)
    if (clip && clip.name() == name) return true;
  return false;
}

// What each object of a scare must carry; the scare itself skips what is missing.
void CheckScare(const Entrance_Script& scare, engine::ValidationReport& report) {
  const auto* box = scare.gameObject.GetComponent<engine::BoxCollider>();
  if (!box)
    report.Error(scare,
                 "needs a BoxCollider with isTrigger on its object: the volume the player walks into, "
                 "switched off when the scare fires");
  else if (!box->isTrigger)
    report.Error(
        scare, "its BoxCollider must have isTrigger set, or the player bumps into it and never sets it off");

  if (scare.objectsToAct.empty()) {
    report.Error(scare, fmt::format("objectsToAct is empty: list the objects this {} scare acts on (without "
                                    "them it only plays its sound)",
                                    EffectName(scare.type)));
    // The checks below go object by object, so an empty list has nothing more to report.
    return;
  }
  for (std::size_t i = 0; i < scare.objectsToAct.size(); ++i) {
    const engine::GameObject* go = scare.objectsToAct[i].Get();
    if (!go) {
      report.Error(scare, fmt::format("objectsToAct[{}] names no object", i));
      // An empty slot has no path to name, so it is reported by index and the remaining entries
      // are still checked.
      continue;
    }
    const std::string who = fmt::format("\"{}\" in objectsToAct", go->Path());
    switch (scare.type) {
      case EffectType::Animation:
        if (!HasClip(*go, scare.AnimationNameForMove))
          report.Error(scare,
                       fmt::format("{} needs an Animation with a clip \"{}\" (the clip the scare plays)", who,
                                   scare.AnimationNameForMove));
        break;
      case EffectType::ObjectFall:
        if (!go->GetComponent<engine::Rigidbody>()) report.Error(scare, who + " needs a Rigidbody to fall");
        if (!go->GetComponent<engine::Collider>())
          report.Error(scare, who + " needs a collider, which turns solid when it falls");
        break;
      case EffectType::Explosion:
        if (!go->GetComponent<engine::Rigidbody>())
          report.Error(scare, who + " needs a Rigidbody to be blown away");
        break;
    }
  }
}

}  // namespace

void Entrance_Script::Register(engine::TypeBuilder<Entrance_Script>& t) {
  using E = Entrance_Script;
  // The three scares are coroutines, so their operations are wrappers that hand the task to
  // StartSequence.
  t.Field("type", &E::type)
      .Field("Possibility", &E::Possibility)
      .Field("destroyAfterAction", &E::destroyAfterAction)
      .Field("hasPlayerShock", &E::hasPlayerShock)
      .Field("Audio_SoundEffect", &E::Audio_SoundEffect)
      .Field("objectsToAct", &E::objectsToAct)
      .Field("AnimationNameForMove", &E::AnimationNameForMove)
      .Field("Range", &E::Range)
      .Field("ExplosionPower", &E::ExplosionPower)
      .OpFn("AnimateObject", engine::ArgKind::None,
            [](E& e, const engine::OpArg&) { e.StartSequence(e.AnimateObject()); })
      .OpFn("FallObject", engine::ArgKind::None,
            [](E& e, const engine::OpArg&) { e.StartSequence(e.FallObject()); })
      .OpFn("ExplodeObject", engine::ArgKind::None,
            [](E& e, const engine::OpArg&) { e.StartSequence(e.ExplodeObject()); });
  t.Validate(CheckScare);
}

// ---- Firing ---------------------------------------------------------------------------------

bool Entrance_Script::PassesChance() const {
  // 0 would ask for a draw from an empty range; it means "always", like 1.
  if (Possibility <= 1) return true;
  // Only a draw of 0 fires, so a larger Possibility makes the scare rarer.
  return engine::Random::Range(0, Possibility - 1) == 0;
}

void Entrance_Script::SwitchOffTrigger() {
  if (auto* box = GetComponent<engine::BoxCollider>()) {
    box->SetEnabled(false);
    // When a box exists it is taken as the volume, and other colliders on the object stay as they
    // are.
    return;
  }
  // A volume of another shape must still fire only once.
  for (engine::Collider* collider : gameObject.GetComponents<engine::Collider>())
    if (collider->isTrigger) collider->SetEnabled(false);
}

void Entrance_Script::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Player")) return;
  // A failed draw returns before the volume is switched off, so the player's next entry draws
  // again.
  if (!PassesChance()) return;
  SwitchOffTrigger();
  if (destroyAfterAction) engine::Destroy(&gameObject, kDestroyDelay);
  engine::Log(fmt::format("Scare \"{}\" fired ({})", gameObject.Path(), EffectName(type)));
  switch (type) {
    case EffectType::Animation:
      StartSequence(AnimateObject());
      break;
    case EffectType::ObjectFall:
      StartSequence(FallObject());
      break;
    case EffectType::Explosion:
      StartSequence(ExplodeObject());
      break;
  }
  // The camera jolt is the same for the three types and is skipped when no Camera_Look exists.
  if (Camera_Look::Instance) Camera_Look::Instance->fCamShakeImpulse = kJolt;
}

// ---- The scares -----------------------------------------------------------------------------

engine::Task Entrance_Script::AnimateObject() {
  for (const auto& go : objectsToAct) {
    if (!go) continue;
    if (auto* clips = go->GetComponent<engine::Animation>()) clips->Play(AnimationNameForMove);
  }
  co_await SoundAndShock();
}

// Frees each listed object and gives it a random spin. The body and the collider are handled
// separately, so an object with just one of them still gets its part.
engine::Task Entrance_Script::FallObject() {
  for (const auto& go : objectsToAct) {
    if (!go) continue;
    // The object keeps its own gravity setting; only an explosion forces it on.
    auto* body = go->GetComponent<engine::Rigidbody>();
    // A kinematic body does not respond to forces, so this must come before the torque.
    if (body) body->isKinematic = false;
    // A trigger collider would pass through the floor instead of landing on it.
    if (auto* collider = go->GetComponent<engine::Collider>()) collider->isTrigger = false;
    if (!body) continue;
    auto draw = [] {
      return static_cast<float>(kTorqueScale * engine::Random::Range(kTorqueLow, kTorqueHigh));
    };
    // Draws of 12, -30 and 45 give a torque of (120, -300, 450).
    const float x = draw();
    const float y = draw();
    const float z = draw();
    body->AddTorque({x, y, z}, engine::ForceMode::Impulse);
  }
  co_await SoundAndShock();
}

// Blows the listed objects away from around the first one that exists. That first object only
// supplies the position and needs no Rigidbody of its own.
engine::Task Entrance_Script::ExplodeObject() {
  const engine::GameObject* first = nullptr;
  for (const auto& go : objectsToAct)
    if (go) {
      first = go.Get();
      break;
    }
  if (first) {
    // Copied once before anything is pushed, so the same centre serves the whole list.
    const engine::Vector3 at = first->transform.Position();
    for (const auto& go : objectsToAct) {
      if (!go) continue;
      auto* body = go->GetComponent<engine::Rigidbody>();
      if (!body) continue;
      body->isKinematic = false;
      body->useGravity = true;
      // Each object is pushed from its own point near the first one, never from above it.
      const float x = engine::Random::Range(at.x - 1, at.x + 1);
      // With the first object at (4, 2, 0), x is drawn from 3 to 5, y from 1 to 2 and z from -1 to
      // 1, which puts the push level with it or below.
      const float y = engine::Random::Range(at.y - 1, at.y);
      const float z = engine::Random::Range(at.z - 1, at.z + 1);
      body->AddExplosionForce(ExplosionPower, {x, y, z}, Range, 0, engine::ForceMode::Force);
    }
  }
  // Runs even when the list held no object, so the scare is still heard.
  co_await SoundAndShock();
}

engine::Task Entrance_Script::SoundAndShock() {
  // The effect plays on the AudioManager's source, not on this object, and is skipped if the
  // manager, its source or the clip is missing.
  if (AudioManager* audio = AudioManager::Instance.Get(); audio && audio->audioSource && Audio_SoundEffect)
    audio->audioSource->PlayOneShot(Audio_SoundEffect);
  // Fired from a physics contact, the scare runs before this frame's sequence step, where a
  // plain NextFrame would already resume; the gasp waits for the frame after the scare's.
  const std::int64_t frame = engine::Time::FrameCount();
  // If the scare starts in frame 100, the wait ends once the counter reads 101 or more, however
  // often the condition is tested within frame 100.
  co_await engine::WaitUntil([frame] { return engine::Time::FrameCount() > frame; });
  // The manager is looked up again because it may have gone during the wait.
  if (hasPlayerShock && AudioManager::Instance) AudioManager::Instance->Play_PlayerShock();
}

}  // namespace Varkhold
