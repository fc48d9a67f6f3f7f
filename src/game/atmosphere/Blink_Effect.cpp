#include "game/atmosphere/Blink_Effect.h"

namespace Varkhold {

void Blink_Effect::Register(engine::TypeBuilder<Blink_Effect>&) {}
void Blink_Effect::Disable() {}
engine::Task Blink_Effect::DisableNow() {
  co_return;
}

}  // namespace Varkhold
