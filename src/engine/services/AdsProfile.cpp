/*
 * Loads ad settings from JSON and answers what a single ad load should look like. ReadFile parses
 * into a fresh AdsProfile, which starts from the built-in defaults, and copies it over the current
 * one only when nothing was refused. ProfileReader walks the JSON with checks chained by &&, so
 * the first failure stops the walk and leaves its path and reason in error. NetworkProfile::For
 * later merges a format's settings with those of one ad unit and bounds the result, which also
 * covers values that never went through the reader.
 */
#include "engine/services/AdsProfile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/FieldCodec.h"
#include "engine/content/JsonText.h"

namespace engine {

namespace {

using nlohmann::json;

// Reads a profile, naming the JSON path of the first value it refuses.
class ProfileReader {
 public:
  struct Range {
    double min, max;
    std::string what;
  };
  static inline const Range kFill{0, 1, "a chance from 0 to 1"};
  static inline const Range kSeconds{0, AdsProfile::kMaxSeconds, "seconds from 0 to 3600"};
  static inline const Range kRevenue{0, AdsProfile::kMaxRevenue, "US dollars per impression from 0 to 1000"};

  // Empty as long as nothing was refused; ReadFile tests this rather than the result of Network.
  std::string error;

  bool Object(const json& j, const std::string& path) {
    if (j.is_object()) return true;
    return Fail(path, "expected an object, got " + JsonKind(j));
  }
  // An absent key succeeds and leaves out untouched, which is how defaults survive. V is double
  // for a format's settings and std::optional<double> for an override.
  template <class V>
  bool Number(const json& j, const char* key, const std::string& path, const Range& range, V& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    std::string at = path + "/" + key;
    if (!it->is_number()) return Fail(at, "expected " + range.what + ", got " + JsonKind(*it));
    double d = it->template get<double>();
    // Written as a negated in-range test so that NaN, which fails both comparisons, would be
    // refused too. A banner fill of 1.5 under max gives "/max/banner/fill: expected a chance from
    // 0 to 1, got 1.5".
    if (!(d >= range.min && d <= range.max))
      return Fail(at, "expected " + range.what + ", got " + it->dump());
    out = d;
    return true;
  }
  template <class V>
  bool String(const json& j, const char* key, const std::string& path, V& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return Fail(path + "/" + key, "expected a string, got " + JsonKind(*it));
    out = it->template get<std::string>();
    return true;
  }
  bool Bool(const json& j, const char* key, const std::string& path, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return Fail(path + "/" + key, "expected true or false, got " + JsonKind(*it));
    out = it->get<bool>();
    return true;
  }

  bool Unit(const json& j, const std::string& path, AdUnitProfile& p) {
    return Object(j, path) && Number(j, "fill", path, kFill, p.fill) &&
           Number(j, "latency", path, kSeconds, p.latency) && String(j, "error", path, p.error) &&
           String(j, "message", path, p.message) && Number(j, "revenue", path, kRevenue, p.revenue) &&
           String(j, "network", path, p.network);
  }
  // Fields missing from the JSON stay empty optionals, so an explicit fill of 0 is kept apart from
  // no fill given.
  bool Override(const json& j, const std::string& path, AdUnitOverride& u) {
    return Object(j, path) && Number(j, "fill", path, kFill, u.fill) &&
           Number(j, "latency", path, kSeconds, u.latency) &&
           Number(j, "revenue", path, kRevenue, u.revenue) && String(j, "error", path, u.error) &&
           String(j, "message", path, u.message) && String(j, "network", path, u.network);
  }
  bool Network(const json& j, const std::string& path, NetworkProfile& p) {
    if (!Object(j, path) || !Number(j, "initSeconds", path, kSeconds, p.initSeconds)) return false;
    static const std::pair<const char*, AdFormat> formats[] = {{"banner", AdFormat::Banner},
                                                               {"mrec", AdFormat::MRec},
                                                               {"interstitial", AdFormat::Interstitial},
                                                               {"rewarded", AdFormat::Rewarded},
                                                               {"appOpen", AdFormat::AppOpen}};
    for (const auto& [key, format] : formats)
      if (auto it = j.find(key); it != j.end() && !Unit(*it, path + "/" + key, p.Format(format)))
        return false;
    if (auto it = j.find("units"); it != j.end()) {
      if (!Object(*it, path + "/units")) return false;
      // The index operator creates the entry even for an empty object; such an override has no
      // values set and changes nothing in For.
      for (const auto& unit : it->items())
        if (!Override(unit.value(), path + "/units/" + unit.key(), p.units[unit.key()])) return false;
    }
    if (auto it = j.find("adapters"); it != j.end()) {
      if (!Object(*it, path + "/adapters")) return false;
      // Adapters named in the file replace the default ones instead of adding to them, so an empty
      // object leaves none.
      p.adapters.clear();
      for (const auto& adapter : it->items()) {
        std::string at = path + "/adapters/" + adapter.key();
        // A new entry starts as ready with the description "Ready", so either key may be left out.
        AdapterProfile& a = p.adapters[adapter.key()];
        if (!Object(adapter.value(), at) || !Bool(adapter.value(), "ready", at, a.ready) ||
            !String(adapter.value(), "description", at, a.description))
          return false;
      }
    }
    return true;
  }

 private:
  bool Fail(const std::string& path, const std::string& reason) {
    error = path + ": " + reason;
    return false;
  }
};

// Values set in code rather than read from a file (tests, the chaos run) get the same bounds.
double Bounded(double v, double min, double max, double otherwise) {
  // The finite test comes first because std::clamp would hand NaN back unchanged. Infinity also
  // takes the fallback: with the latency bounds, 5000 becomes 3600 and -1 becomes 0, while NaN
  // becomes 3600.
  return std::isfinite(v) ? std::clamp(v, min, max) : otherwise;
}

}  // namespace

AdUnitProfile& NetworkProfile::Format(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return banner;
    case AdFormat::MRec:
      return mrec;
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::AppOpen:
      return appOpen;
  }
  // Reached only by a value that is not one of the enumerators.
  return banner;
}

AdUnitProfile NetworkProfile::For(AdFormat format, const std::string& adUnit) const {
  // The cast only lets a const method reuse Format, which writes nothing; the settings are copied
  // here, so overrides never reach the stored profile.
  AdUnitProfile p = const_cast<NetworkProfile*>(this)->Format(format);
  // Overrides are found by ad unit alone, so they apply whichever format is asked for.
  if (auto it = units.find(adUnit); it != units.end()) {
    const AdUnitOverride& o = it->second;
    if (o.fill) p.fill = *o.fill;
    if (o.latency) p.latency = *o.latency;
    if (o.revenue) p.revenue = *o.revenue;
    if (o.error) p.error = *o.error;
    if (o.message) p.message = *o.message;
    if (o.network) p.network = *o.network;
  }
  // A fill that is not finite counts as 0, so the load never fills by accident.
  p.fill = Bounded(p.fill, 0, 1, 0);
  p.latency = Bounded(p.latency, 0, AdsProfile::kMaxSeconds, AdsProfile::kMaxSeconds);
  p.revenue = Bounded(p.revenue, 0, AdsProfile::kMaxRevenue, 0);
  return p;
}

NetworkProfile AdsProfile::MaxDefaults() {
  NetworkProfile p;
  // Banner is not set here because the 0.0004 from AdUnitProfile already applies.
  p.mrec.revenue = 0.0008;
  p.interstitial.revenue = 0.004;
  p.rewarded.revenue = 0.008;
  p.appOpen.revenue = 0.003;
  return p;
}

NetworkProfile AdsProfile::AdMobDefaults() {
  NetworkProfile p = MaxDefaults();
  const AdUnitProfile admob{1.0, 0.5, "3", "No fill.", 0.0004, "AdMob Network"};
  for (AdFormat f :
       {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
    AdUnitProfile& u = p.Format(f);
    // Saved first because the assignment below overwrites the whole struct, revenue included.
    // Rewarded thus keeps 0.008 instead of taking 0.0004.
    double revenue = u.revenue;
    u = admob;
    u.revenue = revenue;
  }
  p.adapters = {{"com.google.android.gms.ads.MobileAds", {true, "Ready"}},
                {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", {true, "Ready"}}};
  return p;
}

bool AdsProfile::ReadFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "ads profile " + file + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  json j;
  JsonProblem problem;
  // Values are written as they are read, so a late error leaves this half filled; working on a
  // separate object keeps that out of the current profile.
  AdsProfile read;
  ProfileReader reader;
  if (!ParseJsonText(text.str(), j, problem, /*allowComments=*/false)) {
    reader.error = Describe(problem);
  } else if (reader.Object(j, "") &&
             reader.Number(j, "fullscreenSeconds", "", ProfileReader::kSeconds, read.fullscreenSeconds)) {
    // The result is ignored because a failure shows in reader.error. That also skips the admob
    // section, so the first error is not overwritten.
    if (auto it = j.find("max"); it != j.end()) reader.Network(*it, "/max", read.max);
    if (auto it = j.find("admob"); it != j.end() && reader.error.empty())
      reader.Network(*it, "/admob", read.admob);
  }
  if (!reader.error.empty()) {
    error = "ads profile " + file + ": " + reader.error + "; the default profile is used";
    return false;
  }
  *this = std::move(read);
  return true;
}

double AdsProfile::FullscreenSeconds() const {
  // Only a value that is not finite falls back to 5; 9000 is cut to 3600 and -2 raised to 0.
  return Bounded(fullscreenSeconds, 0, kMaxSeconds, 5);
}

}  // namespace engine
