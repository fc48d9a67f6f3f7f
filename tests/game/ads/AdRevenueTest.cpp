/*
 * Checks how paid-ad callbacks become analytics events and revenue reports, for MAX and for AdMob.
 * A test launches a scene with interstitial and medium rectangle units, then either lets the
 * simulated network pay when an ad shows or calls the paid handlers directly. Results are read
 * back from the lists in the service hub, filtered by format or ad type. The revenue multiplier is
 * static text, set after launch, and is applied when a paid callback arrives. Network profiles
 * work the other way round: they are set before launch, so the first loads already use them.
 */
#include <cmath>

#include "game/ads/AdsFixture.h"
#include "game/ads/ShowMediumBanner.h"

namespace {

using ads_testing::AdsFixture;
using Varkhold::Ads_Manager;
using Varkhold::Tesk_AdIDs;

// The medium rectangle component sits on an object of its own, so a test can switch that holder
// off and on without disturbing the manager. Unlike the fixture's default scene, this one has
// interstitial units on both networks.
const char* kRevenueAds = R"({"id": "ads", "name": "Ads", "components": [
  {"type": "Tesk_FirebaseHandler"},
  {"type": "Ads_Manager", "MaxSdkKey": "sdk-key-secret-9876", "LovinBanner": "max-b1", "LovinBanner2": "max-b2",
   "LovinMRec": "max-mrec-unit", "LovinInterstitial": "max-inter-unit",
   "ADMOB_ID": {"ADMOB_BANNER_AD_ID": "adm-b1", "ADMOB_BANNER2_AD_ID": "adm-b2",
                "ADMOB_INTERTITIAL_AD_ID": "adm-inter-unit"}}]},
  {"id": "mrecHolder", "name": "MRecHolder", "components": [{"type": "ShowMediumBanner"}]})";

class AdRevenue : public AdsFixture {
 protected:
  // The first two lines must run before the launch: a pending fetch leaves the built-in switches
  // in force, and a false firstOpen skips the cold-start app-open ad. The two seconds give both
  // networks time to initialise and finish their first loads.
  void Start() {
    Hub().SetNextFetchOutcome(engine::FetchOutcome::Pending);
    Ads_Manager::firstOpen = false;
    Launch(kRevenueAds);
    Seconds(2);
  }
  std::vector<engine::AnalyticsEvent> Impressions(const std::string& format) {
    std::vector<engine::AnalyticsEvent> out;
    // The name is tested first, so events with fewer parameters are never indexed. Index 3 is
    // ad_format, in the parameter order that the interstitial test pins; a reordering there breaks
    // this filter.
    for (const auto& e : Hub().Analytics().SentEvents())
      if (e.name == "ad_impression" && std::get<std::string>(e.parameters[3].value) == format)
        out.push_back(e);
    return out;
  }
  std::vector<engine::AdRevenueReport> Reports(const std::string& type) {
    std::vector<engine::AdRevenueReport> out;
    // at() throws when a report lacks ad_type, so a report without that key fails the test instead
    // of being skipped.
    for (const auto& r : Hub().AdRevenue().Reports())
      if (r.additionalParameters.at("ad_type") == type) out.push_back(r);
    return out;
  }
};

TEST_F(AdRevenue, MaxInterstitialReportsScaledRevenueToBothServices) {
  // Unparsable text such as "abc" counts as 1, and surrounding spaces are ignored: " 1.5 " turns a
  // payment of 0.25 into 0.375.
  for (auto [multiplier, factor] : {std::pair{"2", 2.0}, {"abc", 1.0}, {" 1.5 ", 1.5}, {"", 1.0}}) {
    SCOPED_TRACE(multiplier);
    // The old world is destroyed first, so the statics are reset while no manager is alive and two
    // worlds never exist together. The multiplier is not among the resets; it keeps the last
    // round's text until it is assigned again below.
    world.reset();
    Ads_Manager::ResetStatics();
    Varkhold::Tesk_FirebaseHandler::ResetStatics();
    world = std::make_unique<testing_support::TestWorld>("", 0.02);
    // Set after the new world exists and before the launch, so that the interstitial loaded at
    // start already carries this revenue and network.
    Hub().Profile().max.interstitial.revenue = 0.25;
    Hub().Profile().max.interstitial.network = "NetX";
    Start();
    Tesk_AdIDs::revenue_multiplier = multiplier;
    Ads().ShowInterstitial();
    Seconds(0.1);

    auto events = Impressions("INTER");
    // Asserted rather than expected, because the next line indexes the first event.
    ASSERT_EQ(events.size(), 1u);
    const auto& p = events[0].parameters;
    std::vector<std::string> names;
    for (const auto& parameter : p) names.push_back(parameter.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                               "value", "currency"}));
    EXPECT_EQ(std::get<std::string>(p[0].value), "AppLovin");
    EXPECT_EQ(std::get<std::string>(p[1].value), "NetX");
    EXPECT_EQ(std::get<std::string>(p[2].value), "max-inter-unit");
    EXPECT_DOUBLE_EQ(std::get<double>(p[4].value), factor * 0.25);
    EXPECT_EQ(std::get<std::string>(p[5].value), "USD");

    auto reports = Reports("INTER");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].monetizationNetwork, "NetX");
    EXPECT_EQ(reports[0].mediationNetwork, engine::MediationNetwork::ApplovinMax);
    EXPECT_DOUBLE_EQ(reports[0].revenue, factor * 0.25);
    EXPECT_EQ(reports[0].currency, "USD");
    EXPECT_EQ(reports[0].additionalParameters.at("ad_unit"), "max-inter-unit");

    // The unit goes to analytics in clear text, while the log line for the same event must hold
    // only its masked form.
    bool designEvent = false;
    for (const auto& e : Hub().Analytics().SentEvents()) designEvent |= e.name == "Max:max-inter-unit";
    EXPECT_TRUE(designEvent) << "the design event carries the unit unchanged";
    EXPECT_TRUE(Logged("FB_Design_Max:" + engine::MaskSecret("max-inter-unit"))) << "its log line masks it";
  }
  // Runs over the captured log as a whole, so a raw unit printed by any other step, such as a load
  // or a show, fails as well.
  for (const auto& line : engine::LogSink::Captured())
    EXPECT_EQ(line.find("max-inter-unit"), std::string::npos) << line;
}

TEST_F(AdRevenue, NonFiniteRevenueIsNeverSent) {
  Start();
  // 1e40 is finite as a double but lies beyond the float range of about 3.4e38, so this case pins
  // that such a multiplier is rejected along with the literal infinity and NaN.
  for (const char* multiplier : {"1e40", "inf", "NaN"}) {
    Tesk_AdIDs::revenue_multiplier = multiplier;
    // Start-up has already produced banner impressions, so the check compares against these counts
    // instead of expecting empty lists.
    std::size_t events = Hub().Analytics().SentEvents().size(), reports = Hub().AdRevenue().Reports().size();
    Ads().OnAdRevenuePaidEvent("u", engine::MaxAdInfo{"u", "INTER", "NetX", 0.5});
    engine::AdMobValue value{1000, "USD"};
    Ads().OnAdmobAdRevenuePaidEvent(&value, engine::AdMobAdapterResponseInfo{"AdMob Network", "x"}, "u",
                                    "Banner");
    EXPECT_EQ(Hub().Analytics().SentEvents().size(), events) << multiplier;
    EXPECT_EQ(Hub().AdRevenue().Reports().size(), reports) << multiplier;
  }
}

TEST_F(AdRevenue, AdmobPaidEventsReachAppsFlyerAndAnalyticsOnlyWhenAsked) {
  Start();
  // AdMob amounts are in millionths of a currency unit: 1234567 stands for 1.234567, and a
  // multiplier of 2 makes it 2.469134.
  engine::AdMobValue value{1234567, "EUR"};
  engine::AdMobAdapterResponseInfo adapter{"AdMob Network", "com.google.ads.mediation.admob.AdMobAdapter"};
  struct Case {
    const char* multiplier;
    bool duplicate;
    double expected;
  };
  // The cases cross the duplicate switch with the multiplier. The report is expected in each of
  // them, the analytics event only when the switch is on.
  for (Case c : {Case{"1", false, 1.234567}, Case{"2", true, 2.469134}, Case{"abc", true, 1.234567}}) {
    SCOPED_TRACE(c.multiplier);
    Tesk_AdIDs::revenue_multiplier = c.multiplier;
    Tesk_AdIDs::Ifsend_admob_duplicate_revenue = c.duplicate;
    std::size_t events = Hub().Analytics().SentEvents().size();
    std::size_t reports = Hub().AdRevenue().Reports().size();
    Ads().OnAdmobAdRevenuePaidEvent(&value, adapter, "adm-x", "Interstitial");
    // Must hold before back() is read, or the checks below would look at an older report.
    ASSERT_EQ(Hub().AdRevenue().Reports().size(), reports + 1);
    const auto& report = Hub().AdRevenue().Reports().back();
    EXPECT_NEAR(report.revenue, c.expected, 1e-9);
    EXPECT_EQ(report.currency, "USD") << "whatever the paid currency";
    EXPECT_EQ(report.mediationNetwork, engine::MediationNetwork::GoogleAdMob);
    EXPECT_EQ(report.monetizationNetwork, "AdMob Network");
    EXPECT_EQ(report.additionalParameters,
              (std::map<std::string, std::string>{{"ad_unit", "adm-x"}, {"ad_type", "Interstitial"}}));
    ASSERT_EQ(Hub().Analytics().SentEvents().size(), events + (c.duplicate ? 1 : 0));
    if (c.duplicate) {
      const auto& p = Hub().Analytics().SentEvents().back().parameters;
      EXPECT_EQ(std::get<std::string>(p[0].value), "AdMob");
      EXPECT_EQ(std::get<std::string>(p[3].value), "Interstitial");
      EXPECT_NEAR(std::get<double>(p[4].value), c.expected, 1e-9);
      EXPECT_EQ(std::get<std::string>(p[5].value), "EUR");
    }
  }
  // A missing adapter, an empty unit and a null value are each turned away with the same log line,
  // and none of them adds a report.
  std::size_t reports = Hub().AdRevenue().Reports().size();
  Ads().OnAdmobAdRevenuePaidEvent(&value, std::nullopt, "adm-x", "Banner");
  Ads().OnAdmobAdRevenuePaidEvent(&value, adapter, "", "Banner");
  Ads().OnAdmobAdRevenuePaidEvent(nullptr, adapter, "adm-x", "Banner");
  EXPECT_EQ(Count("AdValue or AdapterResponseInfo is null"), 3);
  EXPECT_EQ(Hub().AdRevenue().Reports().size(), reports);
}

TEST_F(AdRevenue, AdmobInterstitialPaidEventIsLoggedAndReported) {
  Hub().Profile().admob.interstitial.revenue = 0.0025;
  Start();
  // Both steps are needed: zero fill makes later MAX loads fail, and the raised failure discards
  // the ad that has already loaded.
  Hub().Profile().max.units["max-inter-unit"].fill = 0;
  Max().Interstitial.OnAdLoadFailedEvent.Raise("max-inter-unit", engine::MaxErrorInfo{});  // drop the MAX ad
  ASSERT_TRUE(Ads().IsInterstitialAdReady());
  Ads().ShowAdmobInterstitial();
  Seconds(0.1);
  EXPECT_TRUE(Logged("QX >> Admob:iad:WillDisplay"));
  // The profile's 0.0025 shows up here in millionths, as 2500.
  EXPECT_EQ(Count("Interstitial ad received a paid event. (currency: USD, value: 2500"), 1);
  auto reports = Reports("Interstitial");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].additionalParameters.at("ad_unit"), "adm-inter-unit");
  EXPECT_TRUE(Impressions("Interstitial").empty()) << "AdMob duplicates are off by default";
  // Long enough for the ad to close, its replacement to load and the app-open ad to follow.
  Seconds(6);
  EXPECT_TRUE(InOrder({"QX >> Admob: inter ad :LoadRequest", "QX >> Admob:Interstitial Ad Destroyed.",
                       "QX >> Admob: AppOpen Ad:ShowCall", "QX >> Admob: Interstitial Ad closed."}))
      << "the used ad is replaced, and its replacement starts the after-interstitial chain";
}

TEST_F(AdRevenue, MediumRectangleFollowsItsHolderAndLogsItsRevenueMasked) {
  Hub().Profile().max.mrec.revenue = 0.0008;
  Start();
  engine::GameObject* holder = world->World().Find("MRecHolder");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(Logged("Show MRec AppLovin")) << "enabled before the rectangle loaded: nothing shows";
  EXPECT_FALSE(Max().MRecState("max-mrec-unit").visible);
  // Switching the holder off and on repeats the enable step, this time with the rectangle loaded.
  // Waiting alone would not help, since the first request was not kept.
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_TRUE(Logged("Show MRec AppLovin"));
  Seconds(0.1);
  EXPECT_TRUE(Max().MRecState("max-mrec-unit").visible);
  EXPECT_TRUE(Logged("Format:MREC Netwok:AppLovin rev:0.0008 ID:" + engine::MaskSecret("max-mrec-unit")));
  EXPECT_EQ(Impressions("MREC").size(), 1u);
  EXPECT_FALSE(Impressions("BANNER").empty()) << "banner revenue is reported too";
  holder->SetActive(false);
  EXPECT_TRUE(Logged("Hide MRec AppLovin"));
  EXPECT_FALSE(Max().MRecState("max-mrec-unit").visible);
}

}  // namespace
