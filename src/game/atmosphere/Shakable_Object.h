// Shakable_Object: a loose object that trembles when the dread check shakes it. It slides along
// the world direction (1, 0.5, 1) and back about the place it had at creation, a sine of
// `speed` radians per second whose amplitude shrinks by 2.5 % a frame.
//
// - Shake starts (or restarts) the amplitude at 0.1 m with a random sign.
// - While a shake runs this component places the object every frame, so physics cannot move
//   it. Once the amplitude is below a millimetre the shake ends: the object is set back at its
//   resting place, `amount` is 0 and physics (or a carrying player) has it again.
#pragma once

#include "engine/base/Math.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Shakable_Object final : public engine::Component {
 public:
  float speed = 12;
  float amount = 0;  // metres, signed; 0 while not shaking
  engine::Vector3 startingPos{0, 0, 0};

  static void Register(engine::TypeBuilder<Shakable_Object>& t);

  void Awake() override;
  void Update() override;

  void Shake();
};

}  // namespace Varkhold
