#include <cmath>
#include <fstream>

#include "engine/render/Overlay2D.h"
#include "engine/services/Services.h"
#include "support/TestWorld.h"

namespace {

using engine::ServiceDevice;
using engine::Services;

// Reads the file to its end and keeps the latest line, because the services append one JSON object
// per line. A trailing newline adds no empty last line, since getline stops there without a
// further success. A file that can't be opened gives an empty string, which then fails the
// comparison in the calling test.
std::string LastLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// Records focus changes next to the services' callbacks, so their order can be checked.
class FocusRecorder final : public engine::Component {
 public:
  // Not owned. It has to be set before the first focus change, because the callback dereferences
  // it without a check; RecordFocus does so right after adding the component.
  std::vector<std::string>* events = nullptr;
  void OnApplicationFocus(bool hasFocus) override { events->push_back(hasFocus ? "focus" : "unfocus"); }
};

// Shared set-up for the service tests. Profile changes made in the constructor or at the top of a
// test must come before the request they are meant to affect.
class LocalServices : public ::testing::Test {
 protected:
  // One step is 0.02 s, so two steps stay far below the one-second full-screen countdown set
  // below.
  LocalServices() : world("", 0.02) {
    Hub().Profile().max.initSeconds = 0;
    // Both networks get zero latency in the five formats, so a load is answered on the next step.
    // A test that cares about delay sets its own value afterwards.
    for (engine::NetworkProfile* n : {&Hub().Profile().max, &Hub().Profile().admob})
      for (auto f : {engine::AdFormat::Banner, engine::AdFormat::MRec, engine::AdFormat::Interstitial,
                     engine::AdFormat::Rewarded, engine::AdFormat::AppOpen})
        n->Format(f).latency = 0;
    Hub().Profile().fullscreenSeconds = 1;
  }
  engine::ServiceHub& Hub() { return Services::Hub(); }
  // Called at the start of a test that wants focus changes in the same list as ad callbacks.
  // Without it the list holds the service events alone.
  void RecordFocus() { world.World().CreateObject("focus")->AddComponent<FocusRecorder>()->events = &events; }
  testing_support::TestWorld world;
  std::vector<std::string> events;
};

// Game code may still be setting itself up when it calls a load, so the answer must not come back
// inside the call. The list is therefore checked before and after a single step, and readiness has
// to change together with the event.
TEST_F(LocalServices, CallbacksArriveInALaterFrameNeverInsideTheCall) {
  auto& max = Services::Max();
  max.Interstitial.OnAdLoadedEvent.Add(this, "loaded",
                                       [&](const std::string& unit, const engine::MaxAdInfo& info) {
                                         events.push_back("loaded " + unit + " " + info.adFormat);
                                       });
  max.LoadInterstitial("inter");
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(max.IsInterstitialReady("inter"));
  world.Step();
  EXPECT_EQ(events, std::vector<std::string>{"loaded inter INTER"});
  EXPECT_TRUE(max.IsInterstitialReady("inter"));
}

// With the time scale at zero, game time would never reach the 0.5 s latency. At 0.4 s of real
// time nothing has loaded, and at 0.6 s the banner has. CreateBanner starts the load by itself, so
// no separate load call appears.
TEST_F(LocalServices, LatencyRunsInRealTimeWhileGameTimeStands) {
  Hub().Profile().max.banner.latency = 0.5;
  engine::Time::SetTimeScale(0);
  int loaded = 0;
  Services::Max().Banner.OnAdLoadedEvent.Add(this, "loaded",
                                             [&](const std::string&, const engine::MaxAdInfo&) { ++loaded; });
  Services::Max().CreateBanner("b", {});
  world.StepSeconds(0.4);
  EXPECT_EQ(loaded, 0);
  world.StepSeconds(0.2);
  EXPECT_EQ(loaded, 1);
}

// A handler is identified by owner and name, yet Add doesn't replace an existing one. Three rounds
// of Remove then Add leave one handler, so raising 1 gives 1. A further Add makes two, and the
// next raise adds 2 for a total of 3. The first Remove runs on an empty event and must do nothing.
TEST(AdEvent, RemovingBeforeAddingKeepsOneHandler) {
  engine::AdEvent<int> event;
  int owner = 0, calls = 0;
  for (int i = 0; i < 3; ++i) {
    event.Remove(&owner, "h");
    event.Add(&owner, "h", [&](int v) { calls += v; });
  }
  event.Raise(1);
  EXPECT_EQ(calls, 1);
  event.Add(&owner, "h", [&](int v) { calls += v; });
  event.Raise(1);
  EXPECT_EQ(calls, 3) << "adding without removing doubles, as the services' own lists do";
  // Removal by owner alone takes both handlers, although they share one name.
  event.RemoveAll(&owner);
  EXPECT_EQ(event.Count(), 0u);
}

// Three requests fail through three different routes: a MAX event, an event on the AdMob view, and
// the load callback itself. The expected list also fixes their order, which is the order in which
// the requests were made.
TEST_F(LocalServices, WithoutNetworkEveryLoadFails) {
  Hub().Device().SetReachability(ServiceDevice::Reachability::NotReachable);
  Services::Max().Banner.OnAdLoadFailedEvent.Add(
      this, "f",
      [&](const std::string&, const engine::MaxErrorInfo& e) { events.push_back("max " + e.codeName); });
  Services::Max().CreateBanner("b", {});
  auto view =
      Services::AdMob().CreateBannerView("a", engine::AdMobSize::Banner(), engine::AdMobPosition::Top);
  view->OnBannerAdLoadFailed.Add(
      this, "f", [&](const engine::AdMobError& e) { events.push_back("admob " + e.message); });
  view->LoadAd({});
  // A failed load passes a null ad and a non-null error, so the error is read only when the ad is
  // null.
  Services::AdMob().LoadInterstitialAd(
      "i", {}, [&](std::shared_ptr<engine::AdMobFullScreenAd> ad, const engine::AdMobError* e) {
        events.push_back(ad ? "ad" : "inter " + e->message);
      });
  world.Step(2);
  EXPECT_EQ(events,
            (std::vector<std::string>{"max NoNetwork", "admob Network error.", "inter Network error."}));
  EXPECT_FALSE(Hub().Device().HasNetwork());
}

// Settings for a named unit take precedence over those of its format. The unit "dry" has fill 0
// and reports its own error code, while "wet" has no entry and uses the banner settings with their
// default fill of 1.
TEST_F(LocalServices, ProfileDecidesFillErrorAndRevenuePerUnit) {
  Hub().Profile().max.units["dry"].fill = 0;
  Hub().Profile().max.units["dry"].error = "NoFillHere";
  Hub().Profile().max.banner.revenue = 0.25;
  auto& banner = Services::Max().Banner;
  banner.OnAdLoadFailedEvent.Add(this, "f", [&](const std::string& u, const engine::MaxErrorInfo& e) {
    events.push_back(u + " failed " + e.codeName);
  });
  banner.OnAdRevenuePaidEvent.Add(this, "r", [&](const std::string& u, const engine::MaxAdInfo& i) {
    // The default text of 0.25 is "0.250000"; four characters keep "0.25".
    events.push_back(u + " paid " + std::to_string(i.revenue).substr(0, 4));
  });
  Services::Max().CreateBanner("dry", {});
  Services::Max().CreateBanner("wet", {});
  // By now "wet" has loaded too, but it hasn't been shown. Revenue belongs to an impression and
  // not to a load, so the failure is the sole entry.
  world.Step(2);
  EXPECT_EQ(events, std::vector<std::string>{"dry failed NoFillHere"}) << "a hidden banner earns nothing";
  Services::Max().ShowBanner("wet");
  world.Step();
  EXPECT_EQ(events.back(), "wet paid 0.25");
}

// Follows a rewarded ad from load to close while an interstitial tries to show on top of it. Focus
// is lost before the displayed event and comes back after the hidden event, so a game that pauses
// on focus loss is still paused when the reward arrives.
TEST_F(LocalServices, FullscreenAdTakesFocusAndClosesItselfHeadless) {
  RecordFocus();
  auto& rewarded = Services::Max().Rewarded;
  auto record = [&](const char* what) {
    // The label is captured by value because the returned lambda outlives this call, and a
    // reference to the parameter would dangle by the time an event is raised.
    return [&, what](const std::string&, const engine::MaxAdInfo&) { events.push_back(what); };
  };
  rewarded.OnAdDisplayedEvent.Add(this, "d", record("displayed"));
  rewarded.OnAdRevenuePaidEvent.Add(this, "p", record("paid"));
  rewarded.OnAdHiddenEvent.Add(this, "h", record("hidden"));
  rewarded.OnAdReceivedRewardEvent.Add(
      this, "r", [&](const std::string&, const engine::MaxReward&, const engine::MaxAdInfo&) {
        events.push_back("reward");
      });
  Services::Max().Interstitial.OnAdDisplayFailedEvent.Add(
      this, "x", [&](const std::string&, const engine::MaxErrorInfo& e, const engine::MaxAdInfo&) {
        events.push_back("failed " + e.codeName);
      });
  Services::Max().LoadRewardedAd("r");
  Services::Max().LoadInterstitial("i");
  // Both loads must be answered before the first show; an ad that isn't ready couldn't test the
  // clash between two full-screen ads.
  world.Step();
  Services::Max().ShowRewardedAd("r");
  // The full-screen state changes inside the show call, before any step. That is what lets the
  // second show in the same frame be refused.
  EXPECT_TRUE(Hub().FullscreenShowing());
  Services::Max().ShowInterstitial("i");
  world.Step(2);
  EXPECT_EQ(events,
            (std::vector<std::string>{"unfocus", "displayed", "paid", "failed FullscreenAdAlreadyShowing"}));
  EXPECT_FALSE(Hub().CloseFullscreenAd()) << "the close button waits for the countdown";
  // Together with the two earlier steps this makes 1.04 s, just past the countdown. No one presses
  // a close button here, so the ad has to end by itself.
  world.StepSeconds(1);
  EXPECT_FALSE(Hub().FullscreenShowing());
  // The first four entries were compared above, so the slice starts at index 4 and holds what
  // closing added.
  EXPECT_EQ(std::vector<std::string>(events.begin() + 4, events.end()),
            (std::vector<std::string>{"reward", "hidden", "focus"}));
  EXPECT_FALSE(Services::Max().IsRewardedAdReady("r")) << "a shown ad is used up";
}

// An AdMob ad is an object that the caller keeps, unlike a MAX ad, which is addressed by its unit
// name. It can't be shown again after Show, and a second attempt reports a failure event instead
// of taking focus once more.
TEST_F(LocalServices, AdmobFullscreenAdShowsOnce) {
  RecordFocus();
  std::shared_ptr<engine::AdMobFullScreenAd> ad;
  Services::AdMob().LoadAppOpenAd(
      "o", {},
      [&](std::shared_ptr<engine::AdMobFullScreenAd> loaded, const engine::AdMobError*) { ad = loaded; });
  world.Step();
  // ASSERT ends the test here if no ad came, since the lines below dereference the pointer.
  ASSERT_TRUE(ad && ad->CanShowAd());
  ad->OnAdFullScreenContentOpened.Add(this, "o", [&] { events.push_back("opened"); });
  ad->OnAdImpressionRecorded.Add(this, "i", [&] { events.push_back("impression"); });
  ad->OnAdPaid.Add(this, "p",
                   [&](const engine::AdMobValue& v) { events.push_back("paid " + v.currencyCode); });
  ad->OnAdFullScreenContentClosed.Add(this, "c", [&] { events.push_back("closed"); });
  ad->OnAdFullScreenContentFailed.Add(this, "f",
                                      [&](const engine::AdMobError&) { events.push_back("failed"); });
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd());
  // Runs past the one-second countdown so that the ad has closed. The second Show then fails
  // because the ad was used, not because another one is on screen.
  world.StepSeconds(1.1);
  ad->Show();
  world.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"unfocus", "opened", "impression", "paid USD", "closed",
                                              "focus", "failed"}));
  ASSERT_TRUE(ad->GetResponseInfo() && ad->GetResponseInfo()->loadedAdapter);
  EXPECT_EQ(ad->GetResponseInfo()->loadedAdapter->adSourceName, "AdMob Network");
}

// An impression needs a loaded ad and a visible view at the same time. Hidden first, the view
// loads with no impression; once shown, it records one, and a repeated Show adds no more.
TEST_F(LocalServices, AdmobBannerRecordsOneImpressionPerLoadWhileVisibleAndNothingAfterDestroy) {
  auto view =
      Services::AdMob().CreateBannerView("a", engine::AdMobSize::Banner(), engine::AdMobPosition::Bottom);
  int impressions = 0, loads = 0;
  view->OnAdImpressionRecorded.Add(this, "i", [&] { ++impressions; });
  view->OnBannerAdLoaded.Add(this, "l", [&] { ++loads; });
  EXPECT_TRUE(view->IsVisible()) << "a new view is shown";
  view->Hide();
  view->LoadAd({});
  world.Step(2);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(impressions, 0);
  view->Show();
  view->Show();
  world.Step(2);
  EXPECT_EQ(impressions, 1);
  view->LoadAd({});
  // Destroy comes before the step that would deliver the second load, so the pending answer must
  // be dropped and the load count stays at 1.
  view->Destroy();
  world.Step(2);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(view->IsDestroyed());
}

// Ending the overlay frame before each render makes the triangle count cover that render alone.
// With no ad the count is 0; with a shown banner it must be above 0. The exact number is left open
// so that the look of the drawn ad can change.
TEST_F(LocalServices, VisibleAdsAreDrawnOverTheView) {
  engine::Overlay2D::EndFrame();
  Hub().OnRender();
  EXPECT_EQ(engine::Overlay2D::SubmittedTriangles(), 0u);
  Services::Max().CreateBanner("b", {engine::MaxAdViewPosition::TopRight, false});
  Services::Max().ShowBanner("b");
  world.Step();
  engine::Overlay2D::EndFrame();
  Hub().OnRender();
  EXPECT_GT(engine::Overlay2D::SubmittedTriangles(), 0u);
}

// Covers the three layers a value can come from: fetched, in-app default and static. A fetched
// text that doesn't convert to the requested type falls back to the default: "maybe" gives true,
// "4.5" isn't an integer and gives 9, and "abc" gives 2.5. Spaces around a number are ignored, so
// " 7 " gives 7.
TEST_F(LocalServices, RemoteConfigConvertsLikeTheService) {
  world.Data().Write("remote_config.json", R"({"b1": "1", "b2": "YES", "b3": "off", "b4": "maybe", "b5": true,
    "l1": "42", "l2": " 7 ", "l3": "4.5", "d1": "1.5", "d2": "abc", "n": 12})");
  auto& rc = Services::RemoteConfig();
  rc.SetDefaultsAsync({{"b4", true}, {"l3", std::int64_t{9}}, {"d2", 2.5}, {"only", std::string("default")}},
                      nullptr);
  rc.FetchAsync(0, nullptr);
  world.StepSeconds(0.5);
  EXPECT_EQ(rc.Info().lastFetchStatus, engine::LastFetchStatus::Success);
  // The key b1 has no in-app default, so until activation its source is the static value rather
  // than a default.
  EXPECT_EQ(rc.GetSource("b1"), engine::ConfigValueSource::StaticValue)
      << "fetched values wait for activation";
  rc.ActivateAsync(nullptr);
  EXPECT_TRUE(rc.GetBoolean("b1"));
  EXPECT_TRUE(rc.GetBoolean("b2"));
  EXPECT_FALSE(rc.GetBoolean("b3"));
  EXPECT_TRUE(rc.GetBoolean("b4")) << "unconvertible: the in-app default";
  EXPECT_TRUE(rc.GetBoolean("b5"));
  EXPECT_EQ(rc.GetLong("l1"), 42);
  EXPECT_EQ(rc.GetLong("l2"), 7);
  EXPECT_EQ(rc.GetLong("l3"), 9);
  EXPECT_EQ(rc.GetLong("n"), 12);
  EXPECT_DOUBLE_EQ(rc.GetDouble("d1"), 1.5);
  EXPECT_DOUBLE_EQ(rc.GetDouble("d2"), 2.5);
  EXPECT_EQ(rc.GetString("only"), "default");
  // A key found in no layer gives the empty or zero value of the requested type and raises no
  // error.
  EXPECT_EQ(rc.GetString("missing"), "");
  EXPECT_EQ(rc.GetLong("missing"), 0);
  EXPECT_EQ(rc.GetSource("l1"), engine::ConfigValueSource::RemoteValue);
  EXPECT_EQ(rc.GetSource("only"), engine::ConfigValueSource::DefaultValue);
}

// The files are read with no step in between, so a line must be on disk when the log call returns.
// Event parameters keep the order they were passed in, whereas the additional revenue parameters
// come out sorted by key: ad_type precedes ad_unit although it was passed second.
TEST_F(LocalServices, AnalyticsAndRevenueAppendJsonLines) {
  Services::Analytics().LogEvent(
      "ad_impression",
      {{"ad_platform", std::string("AppLovin")}, {"value", 1.5}, {"currency", std::string("USD")}});
  // A substring search, so the line may carry other keys around the event.
  EXPECT_NE(
      LastLine(world.Data().Path() / "analytics.jsonl")
          .find(
              R"("event":"ad_impression","params":{"ad_platform":"AppLovin","value":1.5,"currency":"USD"})"),
      std::string::npos);
  Services::Analytics().SetAnalyticsCollectionEnabled(false);
  Services::Analytics().LogEvent("dropped");
  // The switched-off event must not be counted either, which leaves the one logged before.
  EXPECT_EQ(Services::Analytics().SentEvents().size(), 1u);

  Services::AdRevenue().LogAdRevenue({"AppLovin",
                                      engine::MediationNetwork::ApplovinMax,
                                      0.5,
                                      "USD",
                                      {{"ad_unit", "u"}, {"ad_type", "INTER"}}});
  EXPECT_EQ(
      LastLine(world.Data().Path() / "adrevenue.jsonl"),
      R"({"monetizationNetwork":"AppLovin","mediationNetwork":"ApplovinMax","revenue":0.5,"currency":"USD",)"
      R"("additionalParameters":{"ad_type":"INTER","ad_unit":"u"}})");
}

// A file is laid over the defaults key by key, and a unit is laid over its format in the same way.
// Unit u1 sets just its fill, so it gets fill 0 but still inherits the banner error "Oops";
// another unit gets the banner fill of 0.25.
TEST_F(LocalServices, ProfileFileOverridesDefaultsAndAMalformedOneIsReported) {
  world.Data().Write("ads.json",
                     R"({"fullscreenSeconds": 2, "max": {"banner": {"fill": 0.25, "error": "Oops"},
    "units": {"u1": {"fill": 0}}}, "admob": {"adapters": {"com.x.MobileAds": {"ready": false, "description": "d"}}}})");
  // The profile is read at launch, so the file written above takes effect only after a relaunch.
  // The profile reference is taken after it for the same reason.
  world.Relaunch();
  auto& p = Hub().Profile();
  EXPECT_DOUBLE_EQ(p.fullscreenSeconds, 2);
  EXPECT_DOUBLE_EQ(p.max.For(engine::AdFormat::Banner, "other").fill, 0.25);
  EXPECT_DOUBLE_EQ(p.max.For(engine::AdFormat::Banner, "u1").fill, 0);
  EXPECT_EQ(p.max.For(engine::AdFormat::Banner, "u1").error, "Oops");
  EXPECT_DOUBLE_EQ(p.max.interstitial.fill, 1) << "absent keys keep the defaults";
  ASSERT_EQ(p.admob.adapters.size(), 1u);
  EXPECT_FALSE(p.admob.adapters.at("com.x.MobileAds").ready);

  auto bad = world.Data().Write("bad.json", "{\"max\": 3}");
  engine::AdsProfile profile;
  std::string error;
  EXPECT_FALSE(profile.ReadFile(bad.string(), error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_DOUBLE_EQ(profile.max.banner.fill, 1);
}

// Each case must name the offending value by its JSON path, so that whoever edits the file can
// find it. The table holds just the middle of the message; the file name in front and the closing
// remark are added in the comparison.
TEST_F(LocalServices, AProfileValueOutOfRangeOrOfTheWrongTypeIsRefusedByItsPath) {
  // Covers both ends of a range, wrong types at several depths and two faults of the text itself.
  // The number 1e400 is stopped while parsing, so it is reported by position: its first digit is
  // character 32 of the line. A key given twice is refused instead of one silently winning.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"max": {"banner": {"revenue": 1e36}}})",
       "/max/banner/revenue: expected US dollars per impression from 0 to 1000, got 1e+36"},
      {R"({"admob": {"units": {"u": {"revenue": -0.5}}}})",
       "/admob/units/u/revenue: expected US dollars per impression from 0 to 1000, got -0.5"},
      {R"({"fullscreenSeconds": 1e10})",
       "/fullscreenSeconds: expected seconds from 0 to 3600, got 10000000000.0"},
      {R"({"max": {"initSeconds": "soon"}})",
       "/max/initSeconds: expected seconds from 0 to 3600, got string \"soon\""},
      {R"({"max": {"interstitial": {"fill": 1.5}}})",
       "/max/interstitial/fill: expected a chance from 0 to 1, got 1.5"},
      {R"({"max": {"banner": {"error": 204}}})", "/max/banner/error: expected a string, got integer"},
      {R"({"admob": {"adapters": {"a": {"ready": 1}}}})",
       "/admob/adapters/a/ready: expected true or false, got integer"},
      {R"({"admob": {"units": {"u": 3}}})", "/admob/units/u: expected an object, got integer"},
      {R"({"max": {"banner": {"latency": 1e400}}})",
       "line 1, column 32: the number 1e400 is beyond the range of a double"},
      {R"({"max": {}, "max": {}})", "/max: the key \"max\" appears twice in this object (keep one)"},
  };
  for (const auto& [text, reason] : cases) {
    auto file = world.Data().Write("bad.json", text);
    engine::AdsProfile profile;
    std::string error;
    EXPECT_FALSE(profile.ReadFile(file.string(), error)) << text;
    EXPECT_EQ(error, "ads profile " + file.string() + ": " + reason + "; the default profile is used");
    EXPECT_DOUBLE_EQ(profile.max.banner.revenue, 0.0004) << "nothing of a refused file is kept";
  }
}

// Values set in code get the bounds a file would have had: no payment is negative or beyond the
// integer micros, and the countdown of a full-screen ad stays a number of seconds.
TEST_F(LocalServices, ProfileValuesSetInCodeAreHeldToTheirBounds) {
  // Values are stored as written and limited when read through For or FullscreenSeconds. That is
  // why the checks below go through those calls and not through the fields.
  Hub().Profile().admob.interstitial.revenue = 1e36;
  Hub().Profile().admob.units["neg"].revenue = -3;
  // NaN compares false with everything, so a plain range check could let it through. A NaN fill
  // has to become 0 and a NaN latency the maximum, so that a broken value never makes an ad
  // succeed or arrive early.
  Hub().Profile().admob.units["nan"].latency = std::nan("");
  Hub().Profile().admob.units["nan"].fill = std::nan("");
  Hub().Profile().fullscreenSeconds = 1e10;
  auto p = Hub().Profile().admob.For(engine::AdFormat::Interstitial, "any");
  EXPECT_DOUBLE_EQ(p.revenue, engine::AdsProfile::kMaxRevenue);
  EXPECT_DOUBLE_EQ(Hub().Profile().admob.For(engine::AdFormat::Interstitial, "neg").revenue, 0);
  EXPECT_DOUBLE_EQ(Hub().Profile().admob.For(engine::AdFormat::Interstitial, "nan").fill, 0);
  EXPECT_DOUBLE_EQ(Hub().Profile().admob.For(engine::AdFormat::Interstitial, "nan").latency,
                   engine::AdsProfile::kMaxSeconds);
  EXPECT_DOUBLE_EQ(Hub().Profile().FullscreenSeconds(), engine::AdsProfile::kMaxSeconds);

  std::vector<std::int64_t> paid;
  std::shared_ptr<engine::AdMobFullScreenAd> ad;
  Services::AdMob().LoadInterstitialAd(
      "i", {},
      [&](std::shared_ptr<engine::AdMobFullScreenAd> loaded, const engine::AdMobError*) { ad = loaded; });
  world.Step();
  ASSERT_TRUE(ad && ad->CanShowAd());
  ad->OnAdPaid.Add(this, "p", [&](const engine::AdMobValue& v) { paid.push_back(v.valueMicros); });
  ad->Show();
  world.Step(2);
  // The limited revenue of 1000 dollars times 1,000,000 micros gives 1,000,000,000. The unlimited
  // 1e36 would be far outside a 64-bit integer.
  EXPECT_EQ(paid, std::vector<std::int64_t>{1'000'000'000});
}

// A text of four characters or fewer is masked completely, or it would be shown in full. The
// 12-character key gives eight stars and its last four characters.
TEST(MaskSecret, KeepsOnlyTheLastFourCharacters) {
  EXPECT_EQ(engine::MaskSecret(""), "");
  EXPECT_EQ(engine::MaskSecret("abcd"), "****");
  EXPECT_EQ(engine::MaskSecret("sdk-key-1234"), "********1234");
}

}  // namespace
