#include "game/interaction/Containers.h"

namespace Varkhold {

void Drawer_Script::Register(engine::TypeBuilder<Drawer_Script>&) {}
void Drawer_Script::Interact() {}
void Cabinet_Script::Register(engine::TypeBuilder<Cabinet_Script>&) {}
void Cabinet_Script::Open() {}
void Chest_Script::Register(engine::TypeBuilder<Chest_Script>&) {}
void Box_Script::Register(engine::TypeBuilder<Box_Script>&) {}
void Box_Script::Interact() {}

}  // namespace Varkhold
