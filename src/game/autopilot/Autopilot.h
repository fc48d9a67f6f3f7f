// Autopilot: a bot that plays the active scene to its exit through the input layer alone, as a
// player would (`varkhold --autopilot`). It follows the level's AutopilotRoute, plans its way on
// the navigation mesh, and uses what the route names with the controls of the level's scheme
// (keys and the mouse, or touches on the joystick, look pad and buttons). It reads the world to
// decide (where things are, what is on screen) but never calls a gameplay operation.
//
// - A run ends when the route's last step is done (exit code 0), when a step cannot be done
//   (the log names the step and why; exit code 1), at a death (exit 1), or when the program
//   stops first (exit 1).
// - With `laps` above 1 the last level-complete panel is answered and the reloaded scene (which
//   resumes at its furthest checkpoint) is played again.
// - A soak run (`soakMinutes` > 0) keeps playing for that much game time: it plays again at
//   the end of the sequence and restarts at a game over, checks every object once a second, and
//   ends with a summary (exit 1 when a check found something or a step could not be done, which
//   ends the soak there).
// - Demons: the ThreatWatch (a DemonWatch unless replaced) is asked first in every frame.
// - The report (steps done, time taken, damage taken, deaths, demons met) goes to the log at the
//   end and into --dump as "autopilot".
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/app/System.h"
#include "game/autopilot/Approach.h"
#include "game/autopilot/BotContext.h"
#include "game/autopilot/BotTask.h"
#include "game/autopilot/ItemUser.h"
#include "game/autopilot/RoutePlayer.h"
#include "game/autopilot/RunReport.h"
#include "game/autopilot/SoakWatch.h"
#include "game/autopilot/ThreatWatch.h"

namespace engine {
class Runtime;
}

namespace Varkhold {

struct AutopilotOptions {
  int laps = 1;
  double soakMinutes = 0;
};

class Autopilot final : public engine::System {
 public:
  explicit Autopilot(AutopilotOptions options);
  ~Autopilot() override;

  // Adds the bot to a runtime whose engine systems are installed; it plays from the next scene
  // load on.
  static Autopilot& Install(engine::Runtime& runtime, AutopilotOptions options);

  void OnSceneLoaded(const engine::BuiltScene& scene) override;
  void OnSceneUnloading() override;

  bool Finished() const { return finished_; }
  bool Succeeded() const {
    return finished_ && report_.failure.empty() && (!soaking() || soak_.Problems() == 0);
  }
  // 0 after a run that did all it set out to do, 1 otherwise.
  int ExitCode() const { return Succeeded() ? 0 : 1; }
  const RunReport& Report() const { return report_; }
  nlohmann::json ToJson() const;
  // Replaces the demon watch (the demons' own code provides one).
  void SetThreatWatch(std::unique_ptr<ThreatWatch> watch);

  // Closes the report when the program stops before the run did (a frame limit).
  void ProgramStopped();

 private:
  void Poll();
  void StartLevel();
  void Watch();
  void Finish(std::string failure);
  void LapDone();
  void StepFailed();
  bool soaking() const { return options_.soakMinutes > 0; }

  AutopilotOptions options_;
  RunReport report_;
  BotContext bot_;
  Approach approach_;
  ItemUser items_;
  RoutePlayer route_;
  std::unique_ptr<ThreatWatch> threats_;
  SoakWatch soak_;
  BotRoutine routine_;
  enum class Phase { Waiting, Playing, PlayingAgain, Restarting, Done } phase_ = Phase::Waiting;
  bool finished_ = false;
  int lastHealth_ = -1;
  bool sawGameOver_ = false;
};

}  // namespace Varkhold
