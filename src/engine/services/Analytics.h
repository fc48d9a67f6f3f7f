// AnalyticsService: dependency check, collection switch and named events (in the style of
// Firebase Analytics).
//
// - The dependency check is asynchronous; its result arrives through the main-thread queue.
// - Events are kept (and appended as JSON lines to DATA_DIR/analytics.jsonl) unless the
//   dependency check found the service unavailable or collection is switched off.
// - Parameters keep the order they are given in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateNeeded,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double, std::int64_t> value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;

  // Starts the check. Returns false with `error` set when the check could not even start.
  virtual bool CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onResult,
                                            std::string* error) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;

  // Events that were sent, in order (what reached analytics.jsonl).
  virtual const std::vector<AnalyticsEvent>& SentEvents() const = 0;
};

}  // namespace engine
