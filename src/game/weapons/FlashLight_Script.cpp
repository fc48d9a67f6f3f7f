#include "game/weapons/FlashLight_Script.h"

namespace Varkhold {

void FlashLight_Script::Register(engine::TypeBuilder<FlashLight_Script>&) {}
void FlashLight_Script::Grabbed() {}
void FlashLight_Script::FlashLight_Decision(bool) {}

}  // namespace Varkhold
