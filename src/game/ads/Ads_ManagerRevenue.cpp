// Ad revenue: every paid impression goes to analytics ("ad_impression") and to the ad-revenue
// service, scaled by the remote factor.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/services/Services.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"

namespace Varkhold {

using engine::Log;

namespace {

// Finds the first and last characters outside the whitespace set and returns the span between
// them: " 1.5 " has first 1 and last 3, so the length is 3 - 1 + 1 = 3. The result is a view into
// the caller's text, not a copy, so that text must outlive it. Blank or empty input gives an empty
// view.
std::string_view Trim(std::string_view text) {
  const char* space = " \t\r\n\f\v";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// A double as the usual round-trip text: the shortest digits that read back as the same
// value, in plain notation from 1E-05 up to 1E+15 and in exponent notation ("1E-06") outside.
std::string DoubleText(double value) {
  // The longest plain text is a sign plus roughly two dozen characters, since magnitudes stay
  // between 1e-5 and 1e15, so 64 bytes always suffice and the to_chars error code needs no check.
  char buffer[64];
  double magnitude = std::fabs(value);
  // Zero and non-finite values are named explicitly because the magnitude range would otherwise
  // send them to exponent notation. 0.0025 stays "0.0025", while 0.0000012 becomes "1.2E-06".
  bool plain = value == 0 || !std::isfinite(value) || (magnitude >= 1e-5 && magnitude < 1e15);
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                              plain ? std::chars_format::fixed : std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  if (!plain)
    for (char& c : text)
      if (c == 'e') c = 'E';
  return text;
}

// Shared by the MAX and AdMob paths so that both send "ad_impression" with the same keys. The
// value travels as a number, the other five as text.
std::vector<engine::AnalyticsParameter> ImpressionParameters(const std::string& platform,
                                                             const std::string& source,
                                                             const std::string& unit,
                                                             const std::string& format, double value,
                                                             const std::string& currency) {
  return {{"ad_platform", platform}, {"ad_source", source}, {"ad_unit_name", unit},
          {"ad_format", format},     {"value", value},      {"currency", currency}};
}

// A revenue that is not a finite number would poison every sum downstream.
bool Reportable(double value) {
  // Catches NaN as well as both infinities. A factor text of "1e999", for instance, is read as
  // infinity and its impressions stop here.
  if (std::isfinite(value)) return true;
  Log("Ad revenue is not a finite number; not reported");
  return false;
}

}  // namespace

// Parses the factor text anew on each call, so a changed setting applies from the next impression.
// Text that is empty or not wholly a number gives 1, which leaves revenue unscaled: "1.5" gives
// 1.5, but "1,5" stops at the comma and gives 1.
double Ads_Manager::RevenueFactor() {
  std::string_view text = Trim(Tesk_AdIDs::revenue_multiplier);
  // A leading plus sign is accepted; from_chars itself takes only a minus.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  float factor = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), factor, std::chars_format::general);
  // Requires the parse to reach the end of the text, so a valid prefix such as the 2 in "2x" is
  // not taken as the factor.
  if (text.empty() || end != text.data() + text.size()) return 1;
  if (error == std::errc::result_out_of_range) {
    // Too large reads as an infinity, too small as (nearly) zero, as the usual parsers do.
    std::string whole(text);
    // strtof needs a terminated string, which a trimmed view does not guarantee; hence the copy.
    return std::strtof(whole.c_str(), nullptr);
  }
  if (error != std::errc()) return 1;
  return factor;
}

// Common path for the MAX callbacks. The log line shows the unscaled revenue and is written before
// the finite check, while both services get the scaled value: 0.02 with a factor of 1.5 is sent as
// 0.03. A null designEventUnit means no design event.
void Ads_Manager::MaxRevenue(const engine::MaxAdInfo& data, bool logLine,
                             const std::string* designEventUnit) {
  double value = RevenueFactor() * data.revenue;
  auto parameters =
      ImpressionParameters("AppLovin", data.networkName, data.adUnitIdentifier, data.adFormat, value, "USD");
  if (logLine)
    Log("Format:" + data.adFormat + " Netwok:" + data.networkName + " rev:" + DoubleText(data.revenue) +
        " ID:" + engine::MaskSecret(data.adUnitIdentifier));
  if (!Reportable(value)) return;
  engine::Services::Analytics().LogEvent("ad_impression", parameters);
  // A missing handler skips only the design event; the ad-revenue report below is still sent.
  if (designEventUnit && Tesk_FirebaseHandler::Instance)
    Tesk_FirebaseHandler::Instance->DesignEventShownAs("Max:" + *designEventUnit,
                                                       "Max:" + engine::MaskSecret(*designEventUnit));
  engine::AdRevenueReport report;
  report.monetizationNetwork = data.networkName;
  report.mediationNetwork = engine::MediationNetwork::ApplovinMax;
  report.revenue = value;
  report.currency = "USD";
  report.additionalParameters = {{"ad_unit", data.adUnitIdentifier}, {"ad_type", data.adFormat}};
  engine::Services::AdRevenue().LogAdRevenue(report);
}

void Ads_Manager::OnAdRevenuePaidEventBanner(const std::string&, const engine::MaxAdInfo& impressionData) {
  MaxRevenue(impressionData, false, nullptr);
}
void Ads_Manager::OnAdRevenuePaidEventBannerMRec(const std::string&,
                                                 const engine::MaxAdInfo& impressionData) {
  MaxRevenue(impressionData, true, nullptr);
}
// The one MAX callback that forwards its ad unit, so only these impressions also produce a design
// event.
void Ads_Manager::OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::MaxAdInfo& impressionData) {
  MaxRevenue(impressionData, false, &adUnitId);
}
void Ads_Manager::OnAdRevenuePaidEventRewarded(const std::string&, const engine::MaxAdInfo& impressionData) {
  MaxRevenue(impressionData, false, nullptr);
}
void Ads_Manager::OnAdRevenuePaidEventAppOpen(const std::string&, const engine::MaxAdInfo& impressionData) {
  MaxRevenue(impressionData, true, nullptr);
}

// Logs the raw micros first, then forwards. Without response info the adapter stays empty, and
// OnAdmobAdRevenuePaidEvent drops the impression.
void Ads_Manager::ReportAdmobPaid(const engine::AdMobValue& value,
                                  const std::optional<engine::AdMobResponseInfo>& info,
                                  const std::string& label, const std::string& ID,
                                  const std::string& AdName) {
  Log(label + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.valueMicros));
  std::optional<engine::AdMobAdapterResponseInfo> adapter;
  if (info) adapter = info->loadedAdapter;
  OnAdmobAdRevenuePaidEvent(&value, adapter, ID, AdName);
}

void Ads_Manager::OnAdmobAdRevenuePaidEvent(
    const engine::AdMobValue* adValue, const std::optional<engine::AdMobAdapterResponseInfo>& adapterInfo,
    const std::string& adUnitId, const std::string& AdName) {
  if (!adValue || !adapterInfo || adUnitId.empty()) {
    Log("AdValue or AdapterResponseInfo is null");
    return;
  }
  // Micros are millionths of a currency unit: 2500 becomes 0.0025, and a factor of 2 makes it
  // 0.005.
  double value = RevenueFactor() * (static_cast<double>(adValue->valueMicros) / 1000000.0);
  if (!Reportable(value)) return;
  // The switch gates only the analytics event; the ad-revenue report below goes out either way.
  if (Tesk_AdIDs::Ifsend_admob_duplicate_revenue)
    engine::Services::Analytics().LogEvent(
        "ad_impression", ImpressionParameters("AdMob", adapterInfo->adSourceName, adUnitId, AdName, value,
                                              adValue->currencyCode));
  engine::AdRevenueReport report;
  report.monetizationNetwork = adapterInfo->adSourceName;
  report.mediationNetwork = engine::MediationNetwork::GoogleAdMob;
  report.revenue = value;
  report.currency = "USD";
  report.additionalParameters = {{"ad_unit", adUnitId}, {"ad_type", AdName}};
  engine::Services::AdRevenue().LogAdRevenue(report);
}

}  // namespace Varkhold
