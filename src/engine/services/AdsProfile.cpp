#include "engine/services/AdsProfile.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

void ReadUnit(const json& j, AdUnitProfile& p) {
  if (!j.is_object()) throw std::runtime_error("an ad format must be an object");
  p.fill = j.value("fill", p.fill);
  p.latency = j.value("latency", p.latency);
  p.error = j.value("error", p.error);
  p.message = j.value("message", p.message);
  p.revenue = j.value("revenue", p.revenue);
  p.network = j.value("network", p.network);
}

template <class V>
void ReadOptional(const json& j, const char* key, std::optional<V>& out) {
  if (auto it = j.find(key); it != j.end()) out = it->get<V>();
}

void ReadNetwork(const json& j, NetworkProfile& p) {
  if (!j.is_object()) throw std::runtime_error("a network must be an object");
  p.initSeconds = j.value("initSeconds", p.initSeconds);
  static const std::pair<const char*, AdFormat> formats[] = {{"banner", AdFormat::Banner},
                                                             {"mrec", AdFormat::MRec},
                                                             {"interstitial", AdFormat::Interstitial},
                                                             {"rewarded", AdFormat::Rewarded},
                                                             {"appOpen", AdFormat::AppOpen}};
  for (const auto& [key, format] : formats)
    if (auto it = j.find(key); it != j.end()) ReadUnit(*it, p.Format(format));
  if (auto it = j.find("units"); it != j.end()) {
    for (const auto& [unit, o] : it->items()) {
      AdUnitOverride& u = p.units[unit];
      ReadOptional(o, "fill", u.fill);
      ReadOptional(o, "latency", u.latency);
      ReadOptional(o, "revenue", u.revenue);
      ReadOptional(o, "error", u.error);
      ReadOptional(o, "message", u.message);
      ReadOptional(o, "network", u.network);
    }
  }
  if (auto it = j.find("adapters"); it != j.end()) {
    p.adapters.clear();
    for (const auto& [name, a] : it->items())
      p.adapters[name] = {a.value("ready", true), a.value("description", std::string("Ready"))};
  }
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
  return banner;
}

AdUnitProfile NetworkProfile::For(AdFormat format, const std::string& adUnit) const {
  AdUnitProfile p = const_cast<NetworkProfile*>(this)->Format(format);
  if (auto it = units.find(adUnit); it != units.end()) {
    const AdUnitOverride& o = it->second;
    if (o.fill) p.fill = *o.fill;
    if (o.latency) p.latency = *o.latency;
    if (o.revenue) p.revenue = *o.revenue;
    if (o.error) p.error = *o.error;
    if (o.message) p.message = *o.message;
    if (o.network) p.network = *o.network;
  }
  return p;
}

NetworkProfile AdsProfile::MaxDefaults() {
  NetworkProfile p;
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
    double revenue = u.revenue;
    u = admob;
    u.revenue = revenue;
  }
  p.adapters = {{"com.google.android.gms.ads.MobileAds", {true, "Ready"}},
                {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", {true, "Ready"}}};
  return p;
}

bool AdsProfile::ReadFile(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "ads profile " + file + ": cannot be read";
    return false;
  }
  AdsProfile read;
  try {
    json j = json::parse(in);
    if (!j.is_object()) throw std::runtime_error("the profile must be a JSON object");
    read.fullscreenSeconds = j.value("fullscreenSeconds", read.fullscreenSeconds);
    if (auto it = j.find("max"); it != j.end()) ReadNetwork(*it, read.max);
    if (auto it = j.find("admob"); it != j.end()) ReadNetwork(*it, read.admob);
  } catch (const std::exception& e) {
    error = "ads profile " + file + ": " + e.what() + "; the default profile is used";
    return false;
  }
  *this = std::move(read);
  return true;
}

}  // namespace engine
