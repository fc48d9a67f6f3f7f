// SoakWatch: the health checks of a long autopilot run (--soak). Once a second of play it looks
// at every active object: a position, rotation or scale that is not a number, and anything solid
// (an enabled collider that is no trigger, the player's capsule among them) below the level's
// lowest ground (fallen through the floor). It ends with what it found and the process's peak
// resident memory.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

namespace Varkhold {

class SoakWatch {
 public:
  // A level was loaded: its lowest ground is measured again.
  void LevelLoaded();
  // Call every frame; checks once a second of the bot's clock.
  void Tick(double now);

  int Problems() const { return static_cast<int>(notNumbers_.size() + fallen_.size()); }
  long Rounds() const { return rounds_; }
  std::vector<std::string> Summary() const;
  nlohmann::json ToJson() const;

 private:
  void CheckEveryObject();

  double nextCheck_ = 0;
  float lowest_ = -1e30f;
  long rounds_ = 0;
  long objectChecks_ = 0;
  std::set<std::string> notNumbers_;
  std::set<std::string> fallen_;
};

// The most resident memory the process has used, in kilobytes (0 when unknown).
long PeakResidentKilobytes();

}  // namespace Varkhold
