// RunReport: what an autopilot run did, for the log and --dump: the route's steps done (and
// how long each took), the game time taken, the damage taken, deaths and restarts, the demons
// met and how each encounter ended, and why the run failed if it did.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Varkhold {

struct StepRecord {
  int lap = 1;
  std::size_t index = 0;
  std::string step;  // step 4 "use Cabinet"
  double seconds = 0;
  bool skipped = false;  // found done already (a resumed level, an object already used)
};

// One meeting with a demon: who, when (game seconds into the run), and how it ended
// ("hid until it gave up", "burnt it", "escaped the grip", "killed me"...).
struct Encounter {
  std::string demon;
  double at = 0;
  std::string outcome;
};

struct RunReport {
  std::string scene;
  std::string controls;  // "keyboard and mouse" or "touch"
  int lap = 1;
  std::size_t routeSteps = 0;
  std::vector<StepRecord> steps;
  double startedAt = 0;  // unscaled seconds
  double endedAt = 0;
  int damageTaken = 0;
  int deaths = 0;
  int restarts = 0;
  int levelsFinished = 0;
  std::vector<Encounter> encounters;
  std::string failure;  // "" while all went well

  double Seconds() const { return endedAt - startedAt; }
  std::size_t StepsDone() const;
  // The closing log line.
  std::string Summary() const;
  nlohmann::json ToJson() const;
};

}  // namespace Varkhold
