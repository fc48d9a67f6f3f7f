/*
 * Answers reachability, memory and quality queries from values held in the object, unless offline
 * mode, a provider or a handler decides instead.
 */
#include "engine/services/ServiceDevice.h"

#include <fstream>
#include <string>

namespace engine {

namespace {
int MachineMemoryMB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  long long kilobytes = 0;
  while (in >> key >> kilobytes) {
    // The figure is in kilobytes, so 16384000 gives 16000 MB.
    if (key == "MemTotal:") return static_cast<int>(kilobytes / 1024);
    in.ignore(256, '\n');
  }
  return 4096;
}
}  // namespace

ServiceDevice::ServiceDevice(bool offline) : offline_(offline) {}

ServiceDevice::Reachability ServiceDevice::GetReachability() const {
  if (offline_) return Reachability::NotReachable;
  return reachabilityProvider_ ? reachabilityProvider_() : reachability_;
}

int ServiceDevice::SystemMemorySizeMB() const {
  // A negative value selects the machine's own memory, read once and kept for later calls.
  if (memoryMB_ < 0) {
    static const int machine = MachineMemoryMB();
    return machine;
  }
  return memoryMB_;
}

void ServiceDevice::SetQualityLevel(int level, bool applyExpensiveChanges) {
  lastExpensive_ = applyExpensiveChanges;
  if (qualityHandler_)
    qualityHandler_(level, applyExpensiveChanges);
  else
    qualityLevel_ = level;
}

}  // namespace engine
