// ServiceDevice: the few device facts the services and the ad code need — network
// reachability, system memory, the quality level and the screen-sleep setting — read from and
// written to the device layer (Device.h), so there is one truth for the whole game.
//
// - --offline makes reachability NotReachable (the device layer applies it to each new run).
// - SetQualityLevel also records whether expensive changes were asked for, which the device layer
//   itself does not keep.
#pragma once

#include "engine/device/Device.h"

namespace engine {

class ServiceDevice {
 public:
  using Reachability = NetworkReachability;

  Reachability GetReachability() const { return Network::Reachability(); }
  // Reachability is mobile data or local network.
  bool HasNetwork() const { return GetReachability() != Reachability::NotReachable; }
  void SetReachability(Reachability reachability) { Network::SetReachability(reachability); }

  int SystemMemorySizeMB() const { return SystemInfo::SystemMemorySize(); }
  void SetSystemMemorySizeMB(int megabytes) { SystemInfo::OverrideSystemMemorySize(megabytes); }

  int QualityLevel() const { return QualitySettings::GetQualityLevel(); }
  void SetQualityLevel(int level, bool applyExpensiveChanges) {
    lastExpensive_ = applyExpensiveChanges;
    QualitySettings::SetQualityLevel(level, applyExpensiveChanges);
  }
  bool LastQualityChangeWasExpensive() const { return lastExpensive_; }

  // The screen never dims while the game runs.
  void SetScreenNeverSleeps() { Device::SetSleepTimeout(SleepTimeout::NeverSleep); }
  bool ScreenNeverSleeps() const { return Device::SleepTimeout() == SleepTimeout::NeverSleep; }

 private:
  bool lastExpensive_ = false;
};

}  // namespace engine
