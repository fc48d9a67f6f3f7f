// Horror_Detector: the dread the player feels near a dread spot (an object marked with
// Horror_Item). Sits on the player. Once a second it measures the distance to the nearest
// active spot, sets a breathing and a rattling loop louder the closer it is, and, when close,
// now and then shakes loose objects (Shakable_Object) and flickers lights (Flickable_Object)
// around the player.
//
// - Volume: 1 at the spot, falling linearly to 0 at `PlayerRange`. A range of 0 or less is
//   silence.
// - Close means within two thirds of `PlayerRange`. Shakes are at least `ShakeTimePeriod` and
//   flickers at least `FlickerTimePeriod` apart, tested at the checks; each object found
//   within `PlayerRangeForShake` of the player takes part with a chance of one in two.
// - Objects are found through their colliders, on every layer: a loose object or a lamp needs
//   one on the object that carries the component.
// - With no dread spot in the scene nothing changes (the volumes keep their last values).
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Horror_Detector final : public engine::Component {
 public:
  float LastTimePlayerCheck = 0;
  float LastPeriodPlayerCheck = 1;
  float Distance = 0;
  float PlayerRange = 20;
  float PlayerRangeForShake = 20;
  engine::Ref<engine::AudioSource> audioSourceBreathing;
  engine::Ref<engine::AudioSource> audioSourceShakingObjects;
  std::vector<engine::Ref<engine::GameObject>> Shakable_Objects;
  std::vector<engine::Ref<engine::GameObject>> Flickable_Object;  // the lamps found at the last flicker
  float LastShakeTime = 0;
  float LastFlickerTime = 0;
  float ShakeTimePeriod = 4;
  float FlickerTimePeriod = 1;

  static void Register(engine::TypeBuilder<Horror_Detector>& t);

  void Update() override;

  void MakeFeelForPlayer();
  void ShakeTheObjectsAroundPlayer();
};

}  // namespace Varkhold
