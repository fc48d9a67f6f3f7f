// CheckpointRestore: what a checkpoint gives back to a player who resumes the level there (a
// second launch, a restart, the reload after a game over). The route before the checkpoint
// gave him things that a fresh scene puts back where they were and that he may not be able to
// fetch from there: the torch left behind downstairs, the ladder he climbed up, the door he
// came through.
//
// - Sits on a checkpoint's object, beside its SaverScript. GameManager calls Resume when it
//   starts the player at that checkpoint; the restore runs one frame later, once every
//   component of the level has started.
// - `usedItems` are used once more, in order, as the player used them on the way (a pickup is
//   taken, a ladder carried to its spot, a plank knocked down); the spacing between uses does
//   not apply. `onResume` then runs for anything else (a door left open). With `lightOn`, a
//   torch he carries is switched on, as he had it.
#pragma once

#include <vector>

#include "engine/content/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "game/interaction/Item_Script.h"

namespace Varkhold {

class CheckpointRestore final : public engine::Component {
 public:
  std::vector<engine::Ref<Item_Script>> usedItems;
  engine::Event onResume;
  bool lightOn = true;

  static void Register(engine::TypeBuilder<CheckpointRestore>& t);

  void Resume();

 private:
  engine::Task Restore();
  void SwitchTheLightOn();
};

}  // namespace Varkhold
