#include "game/interaction/Hide_Script.h"

namespace Varkhold {

void Hide_Script::Register(engine::TypeBuilder<Hide_Script>&) {}
void Hide_Script::Hide() {}
void Ladder_Script::Register(engine::TypeBuilder<Ladder_Script>&) {}

}  // namespace Varkhold
