// AdsProfile: how the local ad networks behave — fill, latency, error code names and revenue
// per impression, per network and ad format, with overrides per ad unit.
//
// Read from DATA_DIR/ads.json or --ads-profile FILE:
//   {"fullscreenSeconds": 5,
//    "max":   {"initSeconds": 0.3,
//              "banner": {"fill": 1, "latency": 0.5, "error": "NoFill", "message": "No fill",
//                         "revenue": 0.0004, "network": "AppLovin"},
//              "mrec": {...}, "interstitial": {...}, "rewarded": {...}, "appOpen": {...},
//              "units": {"UNIT-ID": {"fill": 0}}},
//    "admob": {... the same ..., "adapters": {"CLASS": {"ready": true, "description": "..."}}}}
// Every key is optional; absent ones keep the defaults (both networks fill after a short
// delay). `fill` is the chance in [0, 1] that a load fills; seconds are 0..3600 and revenue
// 0..1000 US dollars. A value out of its range or of the wrong type refuses the whole file,
// naming its JSON path. Values set in code are held to the same bounds where they are used.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };

struct AdUnitProfile {
  double fill = 1.0;
  double latency = 0.5;  // real seconds from request to answer
  std::string error = "NoFill";
  std::string message = "No fill";
  double revenue = 0.0004;  // US dollars per impression
  std::string network = "AppLovin";
};

struct AdUnitOverride {
  std::optional<double> fill, latency, revenue;
  std::optional<std::string> error, message, network;
};

struct AdapterProfile {
  bool ready = true;
  std::string description = "Ready";
};

struct NetworkProfile {
  double initSeconds = 0.3;
  AdUnitProfile banner, mrec, interstitial, rewarded, appOpen;
  std::map<std::string, AdUnitOverride> units;
  std::map<std::string, AdapterProfile> adapters;  // AdMob only

  // The profile of one load: the format's, with the unit's overrides on top.
  AdUnitProfile For(AdFormat format, const std::string& adUnit) const;
  AdUnitProfile& Format(AdFormat format);
};

struct AdsProfile {
  static constexpr double kMaxSeconds = 3600;
  static constexpr double kMaxRevenue = 1000;

  double fullscreenSeconds = 5;  // how long a full-screen ad stays up before it can close
  NetworkProfile max = MaxDefaults();
  NetworkProfile admob = AdMobDefaults();

  static NetworkProfile MaxDefaults();
  static NetworkProfile AdMobDefaults();
  // Reads a profile file over the defaults. Returns false with `error` (the file is named in
  // it) when the file is malformed; the profile is then left at the defaults.
  bool ReadFile(const std::string& file, std::string& error);
  // fullscreenSeconds within its bounds.
  double FullscreenSeconds() const;
};

}  // namespace engine
