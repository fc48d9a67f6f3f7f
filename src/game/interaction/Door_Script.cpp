#include "game/interaction/Door_Script.h"

namespace Varkhold {

void Door_Script::Register(engine::TypeBuilder<Door_Script>&) {}
void Door_Script::TryToOpen() {}
engine::Task Door_Script::OpenTheDoor() {
  co_return;
}
void Door_Script::UnlockAndOpen() {}
void Door_Script1::Register(engine::TypeBuilder<Door_Script1>&) {}
void Door_Script1::TryToOpen() {}
engine::Task Door_Script1::OpenTheDoor() {
  co_return;
}
void Door_Script1::UnlockAndOpen() {}

}  // namespace Varkhold
