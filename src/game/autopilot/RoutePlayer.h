// RoutePlayer: plays a level by its AutopilotRoute, step after step, answering the level's
// panels as they come up (the instruction at each level's start, the level-complete panel
// between the levels of the sequence), and saying which step could not be done and why.
//
// - A level that starts at a checkpoint (a reload) is played from the step after that
//   checkpoint's "resume" marker.
// - Each step has its time limit; the step's routines give up when it has passed.
#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/autopilot/Approach.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/autopilot/BotContext.h"
#include "game/autopilot/BotTask.h"
#include "game/autopilot/ItemUser.h"

namespace Varkhold {

class RoutePlayer {
 public:
  RoutePlayer(BotContext& bot, Approach& approach, ItemUser& items)
      : bot_(bot), approach_(approach), items_(items) {}

  // Plays the scene's route from where the player stands to its last step.
  BotTask<bool> Play();
  // Answers the level-complete panel after the last level, which plays the scene again.
  BotTask<bool> PlayAgain();
  // After a game over: waits for its panel and restarts the level (the scene loads again).
  BotTask<bool> RestartAfterDeath();
  // Answers whatever level panel is up, and closes a note or the inventory left open.
  BotTask<bool> AnswerPanels();

  // The step being played, for messages ("" between steps).
  const std::string& CurrentStep() const { return current_; }

 private:
  BotTask<bool> RunStep(const RouteStep& step);
  BotTask<bool> GoTo(engine::Ref<engine::GameObject> target, float radius, float seconds);
  BotTask<bool> Exit(engine::Ref<engine::GameObject> exit);
  BotTask<bool> Press(engine::Ref<engine::GameObject> button);
  std::size_t FirstStep(const AutopilotRoute& route) const;

  BotContext& bot_;
  Approach& approach_;
  ItemUser& items_;
  std::string current_;
};

// Whether the level shows its level-complete panel.
bool LevelComplete();

}  // namespace Varkhold
