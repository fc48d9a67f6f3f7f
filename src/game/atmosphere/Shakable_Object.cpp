/*
 * Moves an object along a fading sine around a stored position. Awake records that position, Shake
 * sets amount, and Update does the moving for as long as amount is not 0.
 */
#include "game/atmosphere/Shakable_Object.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Time.h"

namespace Varkhold {

namespace {
constexpr float kStartAmount = 0.1f;
constexpr float kDecayPerFrame = 0.025f;
// Below this the tremble cannot be seen; without an end the object would be pinned for good.
constexpr float kNegligibleAmount = 0.001f;
}  // namespace

void Shakable_Object::Register(engine::TypeBuilder<Shakable_Object>& t) {
  using S = Shakable_Object;
  t.Field("speed", &S::speed)
      .Field("amount", &S::amount)
      .Field("startingPos", &S::startingPos)
      .Op("Shake", &S::Shake);
}

void Shakable_Object::Awake() {
  startingPos = transform.Position();
}

void Shakable_Object::Shake() {
  amount = engine::Random::Range(0, 1) == 0 ? kStartAmount : -kStartAmount;
}

void Shakable_Object::Update() {
  if (amount == 0) return;
  const float s = std::sin(engine::Time::GameTime() * speed);
  const float along = amount * s;
  // Measured from startingPos and not from the current position, so offsets never add up.
  transform.SetPosition(startingPos + engine::Vector3(along, 0.5f * along, along));
  // Each frame keeps 97.5 %, so 0.1 falls below 0.001 after 182 frames, about 3 s at 60 frames per
  // second.
  amount += (0 - amount) * kDecayPerFrame;
  if (std::abs(amount) < kNegligibleAmount) {
    amount = 0;
    transform.SetPosition(startingPos);
  }
}

}  // namespace Varkhold
