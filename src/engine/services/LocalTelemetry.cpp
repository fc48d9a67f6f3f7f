/*
 * Stands in for analytics, remote configuration and ad revenue reporting using local files. Events
 * and revenue reports are kept in memory and appended as one JSON object per line through
 * AppendLine. Remote values are read from a JSON file into text, held until activated, and
 * converted to the requested type on each read, with in-app defaults taking the same path through
 * text. Asynchronous results come back through the hub's timers or queue.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/content/JsonText.h"
#include "engine/services/LocalServices.h"

namespace engine {

namespace {

using ordered_json = nlohmann::ordered_json;

// For "  42\n" the first kept character is at 2 and the last at 3, so two characters are copied.
// The early return covers blank text, where there is no last character to find.
std::string Trimmed(std::string_view text) {
  auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return "";
  auto end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The whole word must match after trimming and lowering: " YES " is true, while "2" gives no value
// and lets the caller fall back.
std::optional<bool> ParseBool(const std::string& text) {
  static const char* truthy[] = {"1", "true", "t", "yes", "y", "on"};
  static const char* falsy[] = {"0", "false", "f", "no", "n", "off", ""};
  std::string t = Lower(Trimmed(text));
  for (const char* s : truthy)
    if (t == s) return true;
  for (const char* s : falsy)
    if (t == s) return false;
  return std::nullopt;
}

std::optional<std::int64_t> ParseLong(const std::string& text) {
  std::string t = Trimmed(text);
  const char* begin = t.data();
  // std::from_chars does not accept a leading plus, so it is stepped over.
  if (!t.empty() && t[0] == '+') ++begin;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
  // The number must use up the whole text: "12abc" and "3.5" are refused, as is a value outside 64
  // bits, which from_chars reports through ec.
  if (ec != std::errc() || end != t.data() + t.size() || begin == end) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(const std::string& text) {
  std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  const char* begin = t.data();
  if (t[0] == '+') ++begin;
  double value = 0;
  auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
  // from_chars also reads "inf" and "nan", so finiteness is tested separately. Exponents are fine:
  // "1e3" gives 1000.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Turns a default into text so that it goes through the same parsers as a remote value. A numeric
// default of 1 becomes "1" and reads as true, while a boolean true becomes "true", which is no
// number and reads as 0.
std::string DefaultText(const RemoteDefault& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>)
          return v ? "true" : "false";
        else if constexpr (std::is_same_v<V, std::string>)
          return v;
        else
          return fmt::format("{}", v);
      },
      value);
}

}  // namespace

bool AppendLine(const std::filesystem::path& file, const std::string& line) {
  std::error_code ec;
  // A failure here is not checked, since it shows when the file cannot be opened below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (!out) return false;
  out << line << '\n';
  // Flushed before the result is taken, so a write error that buffering would hide is returned as
  // false.
  return static_cast<bool>(out.flush());
}

const char* DependencyStatusName(DependencyStatus status) {
  // Indexed by the enum value, so the order must match DependencyStatus.
  static const char* names[] = {"Available",           "UnavailableDisabled",   "UnavailableInvalid",
                                "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdateNeeded",
                                "UnavailableUpdating", "UnavailableOther"};
  return names[static_cast<int>(status)];
}

const char* LastFetchStatusName(LastFetchStatus status) {
  static const char* names[] = {"Success", "Failure", "Pending"};
  return names[static_cast<int>(status)];
}

const char* FetchFailureReasonName(FetchFailureReason reason) {
  static const char* names[] = {"Invalid", "Throttled", "Error"};
  return names[static_cast<int>(reason)];
}

const char* MediationNetworkName(MediationNetwork network) {
  return network == MediationNetwork::ApplovinMax ? "ApplovinMax" : "GoogleAdMob";
}

// ---- Analytics ------------------------------------------------------------------------------

LocalAnalytics::LocalAnalytics(ServiceHub& hub, std::filesystem::path file, bool unavailable)
    : hub_(hub),
      file_(std::move(file)),
      result_(unavailable ? DependencyStatus::UnavailableMissing : DependencyStatus::Available) {}

bool LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onResult,
                                                  std::string* error) {
  // When the check cannot start, onResult is never called; the return value and error are the
  // whole answer.
  if (!startError_.empty()) {
    if (error) *error = startError_;
    return false;
  }
  hub_.After(0.1, [this, onResult = std::move(onResult)] {
    // Updated before the callback, so events logged inside it already follow the new status. A
    // later check that finds the service available lets events through again.
    knownUnavailable_ = result_ != DependencyStatus::Available;
    if (onResult) onResult(result_);
  });
  return true;
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (knownUnavailable_ || !collectionEnabled_) return;
  // Recorded before the file is written, so a failed write loses the line but not the event in
  // memory.
  sent_.push_back({name, parameters});
  ordered_json line;
  // Rounds the time to three decimals: 12.34567 becomes 12346 thousandths and is written as
  // 12.346.
  line["t"] = std::round(hub_.Now() * 1000.0) / 1000.0;
  line["event"] = name;
  if (!parameters.empty()) {
    ordered_json params = ordered_json::object();
    // The ordered JSON type keeps the caller's order. A repeated name overwrites the earlier value
    // in the line, while sent_ keeps both.
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    line["params"] = params;
  }
  if (!AppendLine(file_, line.dump())) Log("Analytics: cannot write " + file_.string());
}

// ---- Remote configuration -------------------------------------------------------------------

LocalRemoteConfig::LocalRemoteConfig(ServiceHub& hub, std::filesystem::path serverFile)
    : hub_(hub), serverFile_(std::move(serverFile)) {}

void LocalRemoteConfig::SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults,
                                         std::function<void()> onDone) {
  // Replaces the whole earlier set rather than merging. The defaults are usable at once, before
  // onDone is called.
  defaults_ = defaults;
  hub_.Post([onDone = std::move(onDone)] {
    if (onDone) onDone();
  });
}

// Fills out with the text form of each value. On false it may hold part of the file, so the caller
// must discard it.
bool LocalRemoteConfig::ReadServer(std::map<std::string, std::string>& out) const {
  std::error_code ec;
  // A missing file counts as a server with no values, not as a failure; activating that fetch
  // empties the active set.
  if (!std::filesystem::exists(serverFile_, ec)) return true;
  std::ifstream in(serverFile_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j;
  JsonProblem problem;
  if (!ParseJsonText(text.str(), j, problem, /*allowComments=*/false) || !j.is_object()) return false;
  // Strings are taken as they are, booleans become "true" or "false", and numbers their JSON text.
  // One null, array or nested object rejects the whole file.
  for (const auto& [key, value] : j.items()) {
    if (value.is_string())
      out[key] = value.get<std::string>();
    else if (value.is_boolean())
      out[key] = value.get<bool>() ? "true" : "false";
    else if (value.is_number())
      out[key] = value.dump();
    else
      return false;
  }
  return true;
}

void LocalRemoteConfig::FetchAsync(double cacheExpirationSeconds,
                                   std::function<void(const FetchTaskResult&)> onDone) {
  (void)cacheExpirationSeconds;  // every fetch asks the local server
  // Taken and reset at the call, not when the timer fires, so a planned outcome belongs to exactly
  // this fetch.
  FetchOutcome outcome = std::exchange(outcome_, FetchOutcome::Serve);
  hub_.After(0.2, [this, outcome, onDone = std::move(onDone)] {
    FetchTaskResult result;
    if (outcome == FetchOutcome::Cancel) {
      // A cancelled fetch leaves info_ as the previous fetch set it.
      result.cancelled = true;
    } else if (outcome == FetchOutcome::Fault) {
      result.faulted = true;
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
    } else if (outcome == FetchOutcome::Pending) {
      info_.lastFetchStatus = LastFetchStatus::Pending;
    } else if (!hub_.Device().HasNetwork()) {
      // Being offline is recorded in info_ alone; the task result is not marked as faulted.
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
    } else {
      std::map<std::string, std::string> served;
      if (ReadServer(served)) {
        // Replaces an earlier fetch that was never activated. Because reading goes into a separate
        // map, a failed read leaves that earlier fetch ready to activate.
        fetched_ = std::move(served);
        hasFetched_ = true;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = std::chrono::system_clock::now();
      } else {
        Log("Remote config: " + serverFile_.string() + " is not a JSON object of plain values");
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Invalid;
      }
    }
    if (onDone) onDone(result);
  });
}

void LocalRemoteConfig::ActivateAsync(std::function<void(bool)> onDone) {
  bool activated = hasFetched_;
  if (hasFetched_) {
    // The new set replaces the old one entirely, so a key missing from the latest fetch falls back
    // to its default.
    active_ = std::move(fetched_);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    fetched_.clear();
    hasFetched_ = false;
  }
  // The new values are already active when onDone runs. It gets false when nothing was fetched
  // since the last activation.
  hub_.Post([onDone = std::move(onDone), activated] {
    if (onDone) onDone(activated);
  });
}

const std::string* LocalRemoteConfig::RemoteText(const std::string& key) const {
  auto it = active_.find(key);
  return it == active_.end() ? nullptr : &it->second;
}

// Looks in the same order as the getters but tests presence alone, so a remote value that cannot
// be converted still counts as RemoteValue.
ConfigValueSource LocalRemoteConfig::GetSource(const std::string& key) const {
  if (active_.count(key)) return ConfigValueSource::RemoteValue;
  if (defaults_.count(key)) return ConfigValueSource::DefaultValue;
  return ConfigValueSource::StaticValue;
}

void LocalRemoteConfig::ReportUnconverted(const std::string& key, const std::string& text, const char* type) {
  // insert reports false for a known pair, so each key is logged once per requested type, even if
  // its text changes later.
  if (!reported_.insert({key, type}).second) return;
  Log("Remote config: \"" + key + "\" = \"" + text + "\" is not a " + type + "; the in-app default is kept");
}

bool LocalRemoteConfig::GetBoolean(const std::string& key) {
  if (const std::string* text = RemoteText(key)) {
    if (auto v = ParseBool(*text)) return *v;
    ReportUnconverted(key, *text, "boolean");
  }
  if (auto it = defaults_.find(key); it != defaults_.end())
    return ParseBool(DefaultText(it->second)).value_or(false);
  return false;
}

// With remote text "abc" and a default of 5, this logs the failed conversion and returns 5.
// Without a usable default the result is 0.
std::int64_t LocalRemoteConfig::GetLong(const std::string& key) {
  if (const std::string* text = RemoteText(key)) {
    if (auto v = ParseLong(*text)) return *v;
    ReportUnconverted(key, *text, "long");
  }
  if (auto it = defaults_.find(key); it != defaults_.end())
    return ParseLong(DefaultText(it->second)).value_or(0);
  return 0;
}

double LocalRemoteConfig::GetDouble(const std::string& key) {
  if (const std::string* text = RemoteText(key)) {
    if (auto v = ParseDouble(*text)) return *v;
    ReportUnconverted(key, *text, "double");
  }
  if (auto it = defaults_.find(key); it != defaults_.end())
    return ParseDouble(DefaultText(it->second)).value_or(0);
  return 0;
}

std::string LocalRemoteConfig::GetString(const std::string& key) {
  // Remote text is returned exactly as served, without the trimming the other getters apply.
  if (const std::string* text = RemoteText(key)) return *text;
  if (auto it = defaults_.find(key); it != defaults_.end()) return DefaultText(it->second);
  return "";
}

// ---- Ad revenue -----------------------------------------------------------------------------

void LocalAdRevenue::LogAdRevenue(const AdRevenueReport& report) {
  // Stored before writing, so Reports() includes a report whose line could not be written.
  reports_.push_back(report);
  ordered_json line;
  line["monetizationNetwork"] = report.monetizationNetwork;
  line["mediationNetwork"] = MediationNetworkName(report.mediationNetwork);
  line["revenue"] = report.revenue;
  line["currency"] = report.currency;
  ordered_json extra = ordered_json::object();
  for (const auto& [k, v] : report.additionalParameters) extra[k] = v;
  // Written even when there are no extra parameters, so each line has the same fields.
  line["additionalParameters"] = extra;
  if (!AppendLine(file_, line.dump())) Log("Ad revenue: cannot write " + file_.string());
}

}  // namespace engine
