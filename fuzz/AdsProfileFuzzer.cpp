// Ad network profiles (ads.json, --ads-profile): a file is refused with its path and reason, or
// read with every value within its bounds. Seeds: fuzz/seeds/ads/.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "engine/services/AdsProfile.h"

namespace {

// The condition is a negated "within bounds" so that NaN is caught: every comparison with NaN is
// false, so "v < 0 || v > max" would let it pass.
void CheckRange(double v, double max, const char* what) {
  if (!(v >= 0 && v <= max)) fuzzing::Broken(std::string("a ") + what + " out of bounds was read");
}

void CheckNetwork(engine::NetworkProfile n) {
  using engine::AdFormat;
  using engine::AdsProfile;
  CheckRange(n.initSeconds, AdsProfile::kMaxSeconds, "init time");
  for (AdFormat f :
       {AdFormat::Banner, AdFormat::MRec, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
    const engine::AdUnitProfile& p = n.Format(f);
    CheckRange(p.fill, 1, "fill");
    CheckRange(p.latency, AdsProfile::kMaxSeconds, "latency");
    CheckRange(p.revenue, AdsProfile::kMaxRevenue, "revenue");
  }
  // A unit's own values are optional. One that is absent is skipped, since dereferencing an empty
  // optional is undefined, while one that is present must meet the same bound as its format's
  // value.
  for (const auto& [unit, o] : n.units) {
    if (o.fill) CheckRange(*o.fill, 1, "unit's fill");
    if (o.latency) CheckRange(*o.latency, AdsProfile::kMaxSeconds, "unit's latency");
    if (o.revenue) CheckRange(*o.revenue, AdsProfile::kMaxRevenue, "unit's revenue");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto file = fuzzing::ScratchDir() / "ads.json";
  fuzzing::WriteFile(file, fuzzing::AsText(data, size));
  engine::AdsProfile profile;
  std::string error;
  // A refusal is an accepted outcome, but its error must contain the full path that was passed in.
  // The bounds below are checked only on a profile that was read.
  if (!profile.ReadFile(file.string(), error)) {
    if (error.find(file.string()) == std::string::npos)
      fuzzing::Broken("a refusal that does not name the file");
    return 0;
  }
  if (!(profile.fullscreenSeconds >= 0 && profile.fullscreenSeconds <= engine::AdsProfile::kMaxSeconds))
    fuzzing::Broken("a full-screen duration out of bounds");
  CheckNetwork(profile.max);
  CheckNetwork(profile.admob);
  return 0;
}
