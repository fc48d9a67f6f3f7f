// RemoteConfigService: in-app defaults, fetch, activate and typed reads (in the style of
// Firebase Remote Config).
//
// - The served configuration is DATA_DIR/remote_config.json (or --remote-config FILE): one JSON
//   object from key to a string, number or boolean. No file is a server that defines no keys;
//   a malformed file makes the fetch fail with reason Invalid; no network, with reason Error.
// - SetDefaultsAsync, FetchAsync and ActivateAsync complete through the main-thread queue.
// - Reads take the activated remote value, else the in-app default, else the type's zero. A
//   value that does not convert to the asked type falls back to the in-app default and is
//   reported in the log once per key and type.
// - Boolean conversion: "1", "true", "t", "yes", "y", "on" are true; "0", "false", "f", "no",
//   "n", "off" and "" are false (any case).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ConfigValueSource { StaticValue, DefaultValue, RemoteValue };
const char* LastFetchStatusName(LastFetchStatus status);
const char* FetchFailureReasonName(FetchFailureReason reason);

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
  std::chrono::system_clock::time_point fetchTime{};
};

// How an asynchronous fetch finished: the task itself, not the server's answer (see Info()).
struct FetchTaskResult {
  bool cancelled = false;
  bool faulted = false;
};

using RemoteDefault = std::variant<bool, std::int64_t, double, std::string>;

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;

  virtual void SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults,
                                std::function<void()> onDone) = 0;
  // A cache expiration of zero always asks the server.
  virtual void FetchAsync(double cacheExpirationSeconds,
                          std::function<void(const FetchTaskResult&)> onDone) = 0;
  // Completes with true when fetched values were activated (false: nothing new).
  virtual void ActivateAsync(std::function<void(bool)> onDone) = 0;
  virtual ConfigInfo Info() const = 0;

  virtual bool GetBoolean(const std::string& key) = 0;
  virtual std::int64_t GetLong(const std::string& key) = 0;
  virtual double GetDouble(const std::string& key) = 0;
  virtual std::string GetString(const std::string& key) = 0;
  virtual ConfigValueSource GetSource(const std::string& key) const = 0;
};

}  // namespace engine
