/*
 * Follows the two small banner slots and the medium rectangle from launch through failure, retry,
 * hiding and return from the background. MAX is the first choice for a slot, and an AdMob view
 * waits hidden until MAX fails. Tests steer the simulated networks through fill, latency and
 * reachability, step the world so that delayed answers arrive, and then read the manager's flags,
 * the network's view state and the captured log. Fill and switches meant to affect the first load
 * have to be set before the launch. The remaining tests cover the single-instance rule, quality on
 * low-memory devices, the position table and masking in the dump.
 */
#include <cmath>

#include "engine/app/Dump.h"
#include "game/ads/AdmobBannerLayout.h"
#include "game/ads/AdsFixture.h"

namespace {

using ads_testing::AdsFixture;
using engine::AdMobPosition;
using Varkhold::Ads_Manager;
using Varkhold::Tesk_AdIDs;

// Adds nothing to the fixture; it gives these tests their own suite name.
class AdsManager : public AdsFixture {};

TEST_F(AdsManager, StartsBothNetworksAndKeepsAdmobBannersAsHiddenStandby) {
  // An adapter that is not ready must be reported in the log without stopping AdMob from
  // initialising, which the second ordered list below confirms.
  Hub().Profile().admob.adapters["com.example.SlowAdapter"] = {false, "Timed out"};
  Hub().SetNextFetchOutcome(engine::FetchOutcome::Pending);  // keep the built-in App_open_count 3
  Launch();
  // A single frame is enough to start both networks but not to receive an answer, which shows that
  // the callback is deferred.
  world->Step();
  EXPECT_FALSE(Logged("InitSuccess")) << "the network answers later, never inside the call";
  Seconds(2);

  // MAX and AdMob answer independently, so their lines can interleave. Each list therefore fixes
  // the order within one chain and says nothing about the order between chains.
  EXPECT_TRUE(InOrder({"Initial Max AppLovin", "QX >> Admob:LoadAllAds", "QX >> Admob:InitializeAdmob",
                       "InitSuccess", "Initialized Banner", "Initialized Banner2", "Initial MRec AppLovin"}));
  EXPECT_TRUE(
      InOrder({"QX >> Admob:Initialized", "QX >> Adapter: Timed out not ready.Name=com.example.SlowAdapter",
               "QX >> Adapter: com.google.android.gms.ads.MobileAds is initialized.",
               "QX >> AdapterClassname = com.google.android.gms.ads.MobileAds", "QX >> Matched MobileAds",
               "QX >> Admob consent is send", "QX >> Admob:BannerLoading2",
               "QX >> Admob:smallBanner:LoadRequest", "QX >> Admob:smallBanner2:LoadRequest"}));
  EXPECT_TRUE(InOrder({"MaxBanner1 ad loaded", "Show Banner", "FB_Design_banner_shown_right_dw"}));
  EXPECT_TRUE(InOrder({"MaxBanner2 ad loaded", "Show Banner2", "FB_Design_banner_shown_left_dw"}));
  EXPECT_TRUE(Logged("FB_Design_medium_banner_shown_dw"));

  Ads_Manager& ads = Ads();
  EXPECT_EQ(Ads_Manager::adsStatus, Varkhold::AdType::Ads);
  EXPECT_TRUE(ads.isAdmobInitialized && ads.isAdmobBannerInitialized && ads.admobLoadTriggered);
  EXPECT_TRUE(Max().BannerState("max-b1").visible && Max().BannerState("max-b1").loaded);
  EXPECT_EQ(Max().BannerState("max-b1").position, engine::MaxAdViewPosition::TopRight);
  EXPECT_EQ(Max().BannerState("max-b2").position, engine::MaxAdViewPosition::TopLeft);
  // Both views are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(ads.banner && ads.banner2);
  EXPECT_TRUE(ads.banner->IsLoaded());
  EXPECT_FALSE(ads.banner->IsVisible()) << "AdMob stays hidden while MAX serves the slot";
  EXPECT_FALSE(ads.banner2->IsVisible());
  EXPECT_EQ(ads.banner->Position(), AdMobPosition::TopRight);
  EXPECT_EQ(ads.banner2->Position(), AdMobPosition::TopLeft);
  EXPECT_EQ(Ads_Manager::smallBannerStatus, Varkhold::AdLoadingStatus::Loaded);
  EXPECT_TRUE(ads.randomPercentage >= 1 && ads.randomPercentage <= 99);
  EXPECT_TRUE(Hub().Device().ScreenNeverSleeps());

  // The event is timed: it is absent after about 2 s and present exactly once after about 4.1 s.
  // The 3 in its name is the built-in open count, kept because the remote fetch never finishes.
  EXPECT_FALSE(Logged("FB_Design_first_app_open_called_times_3_dw"));
  Seconds(2.1);
  EXPECT_EQ(Count("FB_Design_first_app_open_called_times_3_dw"), 1);

  // The key is searched without its last four characters, since the masked form may show those.
  for (const auto& line : engine::LogSink::Captured())
    for (const char* secret : {"sdk-key-secret", "max-b1", "max-b2", "adm-b1", "adm-b2", "max-mrec"})
      EXPECT_EQ(line.find(secret), std::string::npos) << "logged a secret: " << line;
}

TEST_F(AdsManager, SecondManagerInALaterSceneDestroysItself) {
  Launch();
  world->Step();
  // Remembered before the second scene loads, so that the surviving instance can be compared by
  // address and not merely by being non-null.
  Ads_Manager* first = Varkhold::Ads_Manager::instance.Get();
  world->WriteScene("B", R"({"name": "B", "objects": [{"id": "ads2", "name": "Ads2", "components": [
    {"type": "Ads_Manager"}]}]})");
  world->Load(1);
  // Gives the newcomer frames in which to start, notice the existing instance and be removed.
  world->Step(2);
  EXPECT_EQ(Ads_Manager::instance.Get(), first);
  EXPECT_EQ(world->World().FindObjectsOfType<Ads_Manager>().size(), 1u);
  // One initialisation line proves that the second manager gave way before it touched the network.
  EXPECT_EQ(Count("Initial Max AppLovin"), 1);
  EXPECT_NE(world->World().Find("Ads"), nullptr) << "the first manager survives the scene load";
}

TEST_F(AdsManager, FirstFailureBeforeMaxEverShowedHandsTheSlotToAdmob) {
  FailMax("max-b1");
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  EXPECT_TRUE(Logged("MaxBanner1 ad failed to load with error code: NoFill"));
  EXPECT_TRUE(ads.shouldShowAdmobBanner1);
  EXPECT_EQ(ads.banner1RetryAttempt, 1);
  ASSERT_TRUE(ads.banner);
  EXPECT_TRUE(ads.banner->IsVisible() && ads.banner->IsLoaded());
  // The retry stays scheduled although AdMob now fills the slot, which is how MAX gets a chance to
  // win it back.
  EXPECT_TRUE(ads.IsInvoking("ForceRetryMaxBanner1"));
  // Slot 2 is untouched: MAX serves it, its AdMob view waits hidden.
  EXPECT_TRUE(ads.isBanner2Showing);
  EXPECT_FALSE(ads.shouldShowAdmobBanner2);
  EXPECT_FALSE(ads.banner2->IsVisible());
}

// Measures each wait as the game time between a logged failure and the retry that follows it, so
// the load latency does not count towards the delay.
TEST_F(AdsManager, FailedMaxBannerRetriesWithBackOffUpTo64Seconds) {
  FailMax("max-b1");
  Launch();
  std::vector<double> failures, retries;
  int failed = 0, retried = 0;
  // The seven waits add up to 190 s, well inside the 400 s limit, which only stops the loop if the
  // retries cease.
  while (retries.size() < 7 && world->Rt().clock.unscaledTime < 400) {
    world->Step();
    double now = engine::Time::GameTimeExact();
    int f = Count("MaxBanner1 ad failed to load with error code: NoFill");
    int r = Count("Force retry MAX Banner1...");
    // A rise in the line count marks the frame in which the event happened, so times are accurate
    // to one 0.02 s frame.
    if (f > failed) failures.push_back(now), failed = f;
    if (r > retried) retries.push_back(now), retried = r;
  }
  ASSERT_EQ(retries.size(), 7u);
  // The delay is two to the power of the attempt number, capped at 64: attempt 5 waits 32 s, and
  // attempt 7 waits 64 s instead of 128 s.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(retries[i] - failures[i], expected[i], 0.05) << "retry " << i + 1;
  EXPECT_EQ(Ads().banner1RetryAttempt, 7);
}

TEST_F(AdsManager, AfterMaxShowedTheSlotOnlyTheSecondFailureBringsAdmobAndMaxTakesItBack) {
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  // The rule under test depends on this flag. Without an earlier show, the first failure would
  // already hand the slot to AdMob.
  ASSERT_TRUE(ads.maxBanner1EverShown);

  // Fill is read at load time, so the banner on screen is unaffected until the forced retry
  // requests a new one.
  FailMax("max-b1");
  ads.ForceRetryMaxBanner1();
  Seconds(1);
  EXPECT_EQ(ads.banner1RetryAttempt, 1);
  EXPECT_FALSE(ads.shouldShowAdmobBanner1) << "one failure after a show keeps AdMob out";
  EXPECT_FALSE(ads.banner->IsVisible());

  Seconds(2.5);  // the 2 s retry fails again
  EXPECT_EQ(ads.banner1RetryAttempt, 2);
  EXPECT_TRUE(ads.shouldShowAdmobBanner1);
  EXPECT_TRUE(ads.banner->IsVisible());

  // Restoring the fill before the pending 4 s retry lets that attempt succeed, which clears both
  // the attempt count and the AdMob fallback.
  FailMax("max-b1", 1);
  Seconds(5);  // the 4 s retry fills
  EXPECT_TRUE(ads.maxBanner1Ready);
  EXPECT_EQ(ads.banner1RetryAttempt, 0);
  EXPECT_FALSE(ads.shouldShowAdmobBanner1);
  EXPECT_FALSE(ads.banner->IsVisible()) << "MAX taking the slot back hides AdMob";
  EXPECT_TRUE(Max().BannerState("max-b1").visible);
  // Slot 2 loaded once and never retried, so the trouble in slot 1 did not spill over.
  EXPECT_EQ(Count("MaxBanner2 ad loaded"), 1);
  EXPECT_EQ(ads.banner2RetryAttempt, 0);
}

TEST_F(AdsManager, HiddenBannerShowsAgainWhenMaxReloadsIt) {
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  ads.HideSmallBanner();
  EXPECT_TRUE(Logged("Hide Banner"));
  EXPECT_FALSE(ads.wantBanner1Visible);
  EXPECT_FALSE(Max().BannerState("max-b1").visible);

  ads.ForceRetryMaxBanner1();
  EXPECT_FALSE(Max().BannerState("max-b1").visible) << "the new banner stays hidden until it loads";
  // The first load has already logged both lines, so without this the order check would pass on
  // old entries.
  engine::LogSink::ClearCaptured();
  Seconds(1);
  EXPECT_TRUE(InOrder({"MaxBanner1 ad loaded", "Show Banner"}));
  // The finished load marks the slot as wanted again, overriding the earlier hide.
  EXPECT_TRUE(ads.wantBanner1Visible);
  EXPECT_TRUE(Max().BannerState("max-b1").visible);
}

TEST_F(AdsManager, BannerSwitchOffBlocksShowsRetriesAndRestores) {
  Tesk_AdIDs::IfUseSmallBanner = false;
  Hub().SetNextFetchOutcome(engine::FetchOutcome::Pending);  // remote defaults would switch it back on
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  EXPECT_FALSE(Logged("Initialized Banner"));
  EXPECT_FALSE(Max().BannerState("max-b1").exists);
  EXPECT_TRUE(Logged("QX >> Admob:smallBanner: No Request Generated"));
  EXPECT_FALSE(Logged("QX >> Admob:smallBanner:LoadRequest"));

  // Cleared by hand so that the next call has something to change: the show request is recorded
  // even though the switch keeps the banner away.
  ads.wantBanner1Visible = false;
  ads.ShowSmallBanner();
  EXPECT_TRUE(ads.wantBanner1Visible) << "the slot is still marked wanted";
  ads.ForceRetryMaxBanner1();
  ads.RestoreBannersAfterResume();
  world->Step();
  // One line for each way a banner could come back: a direct show, a forced retry, a reload, and a
  // restore through either network.
  for (const char* line : {"Show Banner", "Force retry MAX Banner1...", "Reload Banner1",
                           "Restore Banner1 via MAX", "Restore Banner1 via AdMob"})
    EXPECT_FALSE(Logged(line)) << line;
}

TEST_F(AdsManager, MediumRectangleShowsOnlyOnceLoadedAndSwitchedOn) {
  // A latency of 1.5 s puts the show request at 0.5 s ahead of the load, which is the order this
  // test needs.
  Hub().Profile().max.mrec.latency = 1.5;
  Launch();
  Seconds(0.5);
  Ads_Manager& ads = Ads();
  ads.ShowMediumBanner();
  Seconds(2);
  // The flag is true while nothing is visible: it records that the rectangle has loaded, not that
  // it is on screen.
  ASSERT_TRUE(ads.isMRecShowing);
  EXPECT_FALSE(Max().MRecState("max-mrec").visible) << "a show before the load is not remembered";
  EXPECT_FALSE(Logged("Show MRec AppLovin"));
  EXPECT_EQ(Max().MRecState("max-mrec").position, engine::MaxAdViewPosition::BottomLeft);

  // With the rectangle loaded, the switch is now the only thing that can hold the show back.
  Tesk_AdIDs::IfUseMRec = false;
  ads.ShowMediumBanner();
  EXPECT_FALSE(Max().MRecState("max-mrec").visible);
  Tesk_AdIDs::IfUseMRec = true;
  ads.ShowMediumBanner();
  EXPECT_TRUE(Logged("Show MRec AppLovin"));
  EXPECT_TRUE(Max().MRecState("max-mrec").visible);
  ads.HideMediumBanner();
  EXPECT_TRUE(Logged("Hide MRec AppLovin"));
  EXPECT_FALSE(Max().MRecState("max-mrec").visible);
}

TEST_F(AdsManager, MediumRectangleFailureIsLoggedAndNotRetried) {
  FailMax("max-mrec");
  Launch();
  // Four seconds would cover the 2 s first retry that a small banner gets, so a single failure
  // line shows that the rectangle has none.
  Seconds(4);
  EXPECT_EQ(Count("MRec ad failed to load with error code: NoFill"), 1);
  EXPECT_FALSE(Ads().isMRecShowing);
}

TEST_F(AdsManager, ResumeRestoresEachSlotFromItsSource) {
  FailMax("max-b2");  // slot 2 is served by AdMob
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  // Both views are hidden directly on their networks, behind the manager's back. Its record of
  // which slots are wanted stays intact, and the restore relies on that record.
  ads.banner2->Hide();
  Max().HideBanner("max-b1");
  engine::LogSink::ClearCaptured();

  world->World().BroadcastFocus(false);
  world->World().BroadcastFocus(true);
  // Five frames are 0.1 s, half of the restore delay.
  world->Step(5);
  EXPECT_FALSE(Logged("Restore Banner1 via MAX")) << "the restore waits 0.2 s";
  Seconds(0.2);
  EXPECT_TRUE(Logged("Restore Banner1 via MAX"));
  EXPECT_TRUE(Max().BannerState("max-b1").visible);
  EXPECT_TRUE(Logged("Restore Banner2 via AdMob"));
  EXPECT_TRUE(ads.banner2->IsVisible());
}

TEST_F(AdsManager, ResumeHidesUnwantedSlotsAndReloadsEmptyOnes) {
  // With both networks failing, slot 1 has nothing to restore and must be reloaded, while slot 2
  // is served but unwanted.
  FailMax("max-b1");
  FailAdmob("adm-b1");
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  ads.HideSmallBanner2();
  // Shows the AdMob view directly after the slot was hidden, so the restore has a visible banner
  // that it must take down.
  ads.banner2->Show();
  engine::LogSink::ClearCaptured();
  ads.RestoreBannersAfterResume();
  EXPECT_TRUE(InOrder({"Reload Banner1", "Initialized Banner", "QX >> Admob:smallBanner:LoadRequest"}));
  EXPECT_FALSE(ads.banner2->IsVisible()) << "an unwanted slot is hidden on both networks";
  EXPECT_FALSE(Logged("Reload Banner2"));

  // Slot 1 is still empty, so only the missing network explains why no reload is started now.
  Hub().Device().SetReachability(engine::ServiceDevice::Reachability::NotReachable);
  engine::LogSink::ClearCaptured();
  ads.RestoreBannersAfterResume();
  EXPECT_FALSE(Logged("Reload Banner1"));
}

TEST_F(AdsManager, WithoutNetworkBannersAreCreatedButNothingShowsOrRequestsAdmob) {
  Hub().Device().SetReachability(engine::ServiceDevice::Reachability::NotReachable);
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  EXPECT_TRUE(Logged("Initialized Banner"));
  EXPECT_TRUE(Logged("MaxBanner1 ad failed to load with error code: NoNetwork"));
  EXPECT_FALSE(Logged("QX >> Admob:smallBanner:LoadRequest"));
  EXPECT_FALSE(ads.banner);
  // Set by hand because the load failed; otherwise the missing banner, not the missing network,
  // could be what blocks the show.
  ads.isBannerShowing = true;
  ads.ShowSmallBanner();
  EXPECT_FALSE(Logged("Show Banner"));
}

TEST_F(AdsManager, LowMemoryDevicesRunAtQualityZero) {
  struct Case {
    int memoryMB;
    int expectedLevel;
  };
  // The limit is inclusive: 1024 MB still drops to level 0, and 1025 MB keeps the level 3 set
  // beforehand.
  for (Case c : {Case{512, 0}, Case{1024, 0}, Case{1025, 3}, Case{4096, 3}}) {
    SCOPED_TRACE(c.memoryMB);
    // Each case needs a fresh launch with cleared statics, since the first manager would otherwise
    // still count as the live instance.
    world->Relaunch();
    Varkhold::Ads_Manager::ResetStatics();
    Hub().Device().SetSystemMemorySizeMB(c.memoryMB);
    Hub().Device().SetQualityLevel(3, false);
    Launch();
    EXPECT_EQ(Hub().Device().QualityLevel(), c.expectedLevel);
    if (c.expectedLevel == 0) {
      EXPECT_TRUE(Hub().Device().LastQualityChangeWasExpensive());
    }
  }
}

TEST(AdmobBannerLayout, PositionTableMapsByNameAndIgnoresOutOfRange) {
  const std::pair<Varkhold::BannerPos, AdMobPosition> table[] = {
      {Varkhold::BannerPos::Top, AdMobPosition::Top},
      {Varkhold::BannerPos::TopLeft, AdMobPosition::TopLeft},
      {Varkhold::BannerPos::TopRight, AdMobPosition::TopRight},
      {Varkhold::BannerPos::Bottom, AdMobPosition::Bottom},
      {Varkhold::BannerPos::BottomLeft, AdMobPosition::BottomLeft},
      {Varkhold::BannerPos::BottomRight, AdMobPosition::BottomRight}};
  for (auto [pos, expected] : table) {
    // Center is not a result of the table, so it reveals whether the function wrote to its output.
    AdMobPosition target = AdMobPosition::Center;
    EXPECT_TRUE(Varkhold::ToAdmobPosition(pos, target));
    EXPECT_EQ(target, expected);
  }
  // Covers the first value past the six entries, one further on, and a negative one. A rejected
  // position must leave the output as it was.
  for (int outOfRange : {7, -1, 6}) {
    AdMobPosition target = AdMobPosition::Center;
    EXPECT_FALSE(Varkhold::ToAdmobPosition(static_cast<Varkhold::BannerPos>(outOfRange), target));
    EXPECT_EQ(target, AdMobPosition::Center);
  }
  // Starts from a size other than the adaptive one, so both the untouched output and the later
  // change can be seen.
  engine::AdMobSize size = engine::AdMobSize::Leaderboard();
  EXPECT_FALSE(Varkhold::ToAdmobSize(static_cast<Varkhold::BannerSize>(9), size));
  EXPECT_EQ(size, engine::AdMobSize::Leaderboard());
  EXPECT_TRUE(Varkhold::ToAdmobSize(Varkhold::BannerSize::Adaptive, size));
  EXPECT_EQ(size.kind, engine::AdMobSize::Kind::AnchoredAdaptive);
}

TEST_F(AdsManager, SetBannerPosTakesEffectAtTheNextShowAndIgnoresOutOfRange) {
  // MAX has to fail so that the AdMob view is the one on screen in slot 1.
  FailMax("max-b1");
  Launch();
  Seconds(2);
  Ads_Manager& ads = Ads();
  // The setter only stores the position; the view stays at the top right until the next show
  // applies it.
  ads.SetBannerPos(Varkhold::BannerPos::BottomLeft);
  EXPECT_EQ(ads.banner->Position(), AdMobPosition::TopRight);
  // Ignored as out of range, so the BottomLeft stored before it survives.
  ads.SetBannerPos(static_cast<Varkhold::BannerPos>(7));
  EXPECT_EQ(ads.AdmobBannerPos, AdMobPosition::BottomLeft);
  ads.ShowAdmobSmallBanner();
  EXPECT_EQ(ads.banner->Position(), AdMobPosition::BottomLeft);
}

TEST_F(AdsManager, DumpShowsTheKeyAndAdUnitsMasked) {
  Launch();
  Seconds(2);
  std::string dump = engine::DumpWorld(world->Rt()).dump();
  for (const char* secret : {"sdk-key-secret", "max-b1", "adm-b1"})
    EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
  // The key has 19 characters: 15 become asterisks and the last four stay readable.
  EXPECT_NE(dump.find("***************9876"), std::string::npos)
      << "the SDK key keeps its last four characters";
}

TEST_F(AdsManager, SceneMaySetSettingsButNotRunTimeState) {
  world->WriteScene("A", R"({"name": "A", "objects": [{"id": "ads", "name": "Ads", "components": [
    {"type": "Ads_Manager", "adsStatus": "Ads"}]}]})");
  // Loaded directly instead of through the fixture, because the returned errors are what this test
  // examines.
  auto errors = world->Rt().scenes.LoadNow(0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Message().find("process-wide state"), std::string::npos) << errors[0].Message();
}

}  // namespace

namespace {

TEST_F(AdsManager, GameplayReachesTheInterstitialOnlyWhileTheManagerLives) {
  Hub();
  Launch();
  Seconds(1);
  ASSERT_EQ(Varkhold::Ads_Manager::instance.Get(), &Ads());
  Varkhold::Ads_Manager::instance->ShowInterstitial();
  EXPECT_TRUE(Logged("Inters AppLovin Show Call"));

  // The removal is complete only after the next frame, hence the step before the instance is
  // checked.
  engine::Destroy(&Ads().gameObject);
  world->Step();
  EXPECT_FALSE(Varkhold::Ads_Manager::instance) << "callers find no instance to call";
}

}  // namespace
