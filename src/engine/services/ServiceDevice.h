// ServiceDevice: the few device facts the services and the ad code need — network
// reachability, system memory, the quality level and the screen-sleep setting.
//
// - Until the device layer owns these facts, each one is a value here that tests set directly;
//   the device layer can install providers instead (SetReachabilityProvider, ...).
// - --offline (RuntimeConfig::app.offline) makes reachability NotReachable whatever is set.
// - The system memory defaults to this machine's (/proc/meminfo), the quality level to 0 of a
//   single level; SetQualityLevel records the level and whether expensive changes were applied.
#pragma once

#include <functional>

namespace engine {

class ServiceDevice {
 public:
  enum class Reachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

  explicit ServiceDevice(bool offline);

  Reachability GetReachability() const;
  // Reachability is mobile data or local network.
  bool HasNetwork() const { return GetReachability() != Reachability::NotReachable; }
  void SetReachability(Reachability reachability) { reachability_ = reachability; }
  void SetReachabilityProvider(std::function<Reachability()> provider) {
    reachabilityProvider_ = std::move(provider);
  }

  int SystemMemorySizeMB() const;
  void SetSystemMemorySizeMB(int megabytes) { memoryMB_ = megabytes; }

  int QualityLevel() const { return qualityHandler_ ? qualityGetter_() : qualityLevel_; }
  void SetQualityLevel(int level, bool applyExpensiveChanges);
  bool LastQualityChangeWasExpensive() const { return lastExpensive_; }
  void SetQualityHandlers(std::function<int()> getter, std::function<void(int, bool)> setter) {
    qualityGetter_ = std::move(getter);
    qualityHandler_ = std::move(setter);
  }

  // The screen never dims while the game runs.
  void SetScreenNeverSleeps() { screenNeverSleeps_ = true; }
  bool ScreenNeverSleeps() const { return screenNeverSleeps_; }

 private:
  bool offline_;
  Reachability reachability_ = Reachability::ReachableViaLocalAreaNetwork;
  std::function<Reachability()> reachabilityProvider_;
  int memoryMB_ = -1;  // -1: this machine's
  int qualityLevel_ = 0;
  bool lastExpensive_ = false;
  std::function<int()> qualityGetter_;
  std::function<void(int, bool)> qualityHandler_;
  bool screenNeverSleeps_ = false;
};

}  // namespace engine
