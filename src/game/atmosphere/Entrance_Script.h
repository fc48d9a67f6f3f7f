// Entrance_Script: a scripted scare. A trigger volume that, when the player walks into it,
// makes its objects move along a clip, drop, or fly apart, with a sound on the audio manager,
// a camera jolt and, when asked, the player's gasp one frame later.
//
// - Each entry of the player fires it with a chance of 1 in `Possibility` (0 and 1: always);
//   an entry that does not fire leaves it armed. Other bodies never set it off.
// - It fires once: its box collider is switched off, and with `destroyAfterAction` its object
//   goes 10 s later.
// - Content needs a box trigger on the scare's object and, in `objectsToAct`, objects that carry
//   what the scare uses (a clip player with the clip `AnimationNameForMove`; a rigid body, and a
//   collider for a fall). `--validate` names what is missing. At run time a missing piece is
//   skipped: the scare plays what it can.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

class Entrance_Script final : public engine::Component {
 public:
  EffectType type = EffectType::Animation;
  int Possibility = 1;
  bool destroyAfterAction = true;
  bool hasPlayerShock = false;
  engine::AudioClip Audio_SoundEffect;
  std::vector<engine::Ref<engine::GameObject>> objectsToAct;
  std::string AnimationNameForMove = "MoveObject";
  float Range = 3;
  float ExplosionPower = 500;

  static void Register(engine::TypeBuilder<Entrance_Script>& t);

  void OnTriggerEnter(engine::Collider& other) override;

  // ---- The three scares (each ends with the sound and the gasp) -------------------------
  engine::Task AnimateObject();
  engine::Task FallObject();
  engine::Task ExplodeObject();

 private:
  bool PassesChance() const;
  void SwitchOffTrigger();
  engine::Task SoundAndShock();
};

}  // namespace Varkhold
