#include "game/interaction/Item_Script.h"

namespace Varkhold {

void Item_Script::Register(engine::TypeBuilder<Item_Script>&) {}
void Item_Script::Interact() {}
void Item_Script::StartHoldUse() {}
void Item_Script::StopHoldUse() {}
engine::Task Item_Script::HoldToMaintainRoutine() {
  co_return;
}
void Item_Script::DeactivateCollidersAndRigidbody() {}
void Item_Script::ActivateCollidersAndRigidbody() {}
void Key_Script::Register(engine::TypeBuilder<Key_Script>&) {}

}  // namespace Varkhold
