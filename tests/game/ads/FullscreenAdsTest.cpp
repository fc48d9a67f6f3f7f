/*
 * Drives interstitial, rewarded and app-open ads on both networks, from the show call through
 * close, reward and follow-up. Much of the behaviour is proven by the order or number of captured
 * log lines, so tests clear the log once start-up has settled. A closed ad feeds the next step: it
 * can grant a reward, requests a reload, may start an app-open ad and sets a flag that skips the
 * app-open on the following focus return. Time matters in two forms, the world's stepped time for
 * delays and a replaceable wall clock for expiry and the focus guard.
 */
#include <chrono>

#include "engine/audio/AudioListener.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "game/ads/AdsFixture.h"
#include "game/ads/ForAds.h"

namespace {

using ads_testing::AdsFixture;
using Varkhold::Ads_Manager;
using Varkhold::ForAds;
using Varkhold::Tesk_AdIDs;
using namespace std::chrono_literals;

// Not valid JSON as it stands: ISADMOB is a marker that Start() replaces with true or false before
// the scene is written.
const char* kFullAds = R"({"id": "ads", "name": "Ads", "components": [
  {"type": "Tesk_FirebaseHandler"},
  {"type": "ForAds"},
  {"type": "Ads_Manager", "MaxSdkKey": "sdk-key-secret-9876", "LovinBanner": "max-b1", "LovinBanner2": "max-b2",
   "LovinMRec": "max-mrec", "LovinInterstitial": "max-inter", "LovinRewarded": "max-reward",
   "LovinAppOpen": "max-open", "isAdmobAppOpen": ISADMOB,
   "ADMOB_ID": {"ADMOB_BANNER_AD_ID": "adm-b1", "ADMOB_BANNER2_AD_ID": "adm-b2",
                "ADMOB_INTERTITIAL_AD_ID": "adm-inter", "ADMOB_AppOpen_AD_ID": "adm-open1",
                "ADMOB_AppOpen_AD_ID2": "adm-open2", "ADMOB_AppOpen_AD_ID3": "adm-open3"}}]})";

class FullscreenAds : public AdsFixture {
 protected:
  // Built-in switches stay (no remote values arrive); `coldStart` false skips the cold-start
  // app-open so a test sees only what it provokes.
  void Start(bool coldStart = false, bool admobAppOpen = true, const std::string& scene = "A") {
    // Must come before the load, as the handler and manager start with the scene.
    Hub().SetNextFetchOutcome(engine::FetchOutcome::Pending);
    if (!coldStart) Ads_Manager::firstOpen = false;
    std::string objects = kFullAds;
    // Seven is the length of the marker. The search is case-sensitive, so it does not stop at the
    // isAdmobAppOpen key in front of it.
    objects.replace(objects.find("ISADMOB"), 7, admobAppOpen ? "true" : "false");
    world->WriteScene(scene, R"({"name": ")" + scene + R"(", "objects": [)" + objects + "]}");
    world->Load(0);
  }
  // Start-up lines are cleared after the first loads settle, so the counts and exact log
  // comparisons that follow see only what the test triggers.
  void Ready() {
    Start();
    Seconds(2);
    engine::LogSink::ClearCaptured();
  }
  // Calls the manager directly, without a preceding loss of focus, so one call means one focus
  // return.
  void Focus() { Ads().OnApplicationFocus(true); }
  std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
  // Install the clock before the launch, so that load times and later checks share one time base.
  // It stands still until a test moves it, however many seconds the world is stepped.
  void UseClock() {
    Ads_Manager::clockForTests = [this] { return now; };
  }
};

TEST_F(FullscreenAds, PlacementHooksFollowTheirSwitchPair) {
  FailMax("max-inter");  // nothing to show, so every hook starts from the same state
  FailAdmob("adm-inter");
  Ready();
  struct Hook {
    void (ForAds::*show)();
    bool* isShow;
    bool* isMax;
  };
  using A = Tesk_AdIDs;
  // Each row ties a hook to its own two switches. A hook wired to another placement's switch
  // fails, because the other rows are left at true while one is tested.
  const std::vector<Hook> hooks = {
      {&ForAds::ShowFirstInterstitial, &A::isFirstIntersitialShow, &A::isFirstIntersitialMax},
      {&ForAds::ShowSecondInterstitial, &A::isSecondIntersitialShow, &A::isSecondIntersitialMax},
      {&ForAds::ShowThirdInterstitial, &A::isThirdIntersitialShow, &A::isThirdIntersitialMax},
      {&ForAds::ShowFourthInterstitial, &A::isFourthIntersitialShow, &A::isFourthIntersitialMax},
      {&ForAds::ShowFifthInterstitial, &A::isFifthIntersitialShow, &A::isFifthIntersitialMax},
      {&ForAds::ShowSixthInterstitial, &A::isSixthIntersitialShow, &A::isSixthIntersitialMax},
      {&ForAds::ShowSeventhInterstitial, &A::isSeventhIntersitialShow, &A::isSeventhIntersitialMax},
      {&ForAds::ShowEighthInterstitial, &A::isEighthIntersitialShow, &A::isEighthIntersitialMax},
      {&ForAds::ShowNinthInterstitial, &A::isNinthIntersitialShow, &A::isNinthIntersitialMax},
      {&ForAds::ShowTenthInterstitial, &A::isTenthIntersitialShow, &A::isTenthIntersitialMax},
      {&ForAds::ShowCrossInterstitial, &A::isCrossIntersitialShow, &A::isCrossIntersitialMax},
      {&ForAds::ShowExitInterstitial, &A::isExitIntersitialShow, &A::isExitIntersitialMax},
  };
  // First value is show, second is MAX first. With show off the second must not matter, so both of
  // its values are tried.
  const bool pairs[4][2] = {{false, true}, {false, false}, {true, true}, {true, false}};
  ForAds* forAds = world->World().Find("Ads")->GetComponent<ForAds>();
  ASSERT_NE(forAds, nullptr);
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    for (const auto& pair : pairs) {
      const bool show = pair[0], max = pair[1];
      *hooks[i].isShow = show;
      *hooks[i].isMax = max;
      engine::LogSink::ClearCaptured();
      (forAds->*hooks[i].show)();
      const auto log = engine::LogSink::Captured();
      // Only the first line counts: with nothing loaded, each path goes on to try the other
      // network and logs that too.
      bool maxFirst = !log.empty() && log.front() == "Inters AppLovin Show Call";
      bool admobFirst = !log.empty() && log.front() == "QX >> Admob:iad:ShowCall";
      EXPECT_EQ(maxFirst, show && max) << "hook " << i << " show " << show << " max " << max;
      EXPECT_EQ(admobFirst, show && !max) << "hook " << i << " show " << show << " max " << max;
      if (!show) {
        EXPECT_TRUE(log.empty()) << "hook " << i;
      }
      EXPECT_FALSE(Hub().FullscreenShowing());
    }
    *hooks[i].isShow = *hooks[i].isMax = true;
  }
}

TEST_F(FullscreenAds, BothNetworksEmptyAskBothForALoad) {
  FailMax("max-inter");
  FailAdmob("adm-inter");
  Ready();
  EXPECT_EQ(Ads_Manager::iAdStatus, Varkhold::AdLoadingStatus::NoInventory);

  Ads().ShowInterstitial();
  // The whole log is compared, so an extra request fails as well. Coming from MAX, the AdMob side
  // is only asked to load; its show path is not entered.
  EXPECT_EQ(engine::LogSink::Captured(),
            (std::vector<std::string>{"Inters AppLovin Show Call", "QX >> Admob: inter ad :LoadRequest",
                                      "Inters AppLovin Not Loaded", "Load Inters AppLovin"}));
  EXPECT_EQ(Ads_Manager::iAdStatus, Varkhold::AdLoadingStatus::Loading);

  // Without this wait the first AdMob request would still be pending, and the second round would
  // not begin from an empty inventory.
  Seconds(0.6);  // the AdMob answer: no inventory again
  engine::LogSink::ClearCaptured();
  Ads().ShowAdmobInterstitial();
  // The AdMob path calls the MAX path, which logs its own lines and requests both loads before
  // returning; that is why the AdMob no-inventory line comes last.
  EXPECT_EQ(engine::LogSink::Captured(),
            (std::vector<std::string>{"QX >> Admob:iad:ShowCall", "Inters AppLovin Show Call",
                                      "QX >> Admob: inter ad :LoadRequest", "Inters AppLovin Not Loaded",
                                      "Load Inters AppLovin", "QX >> Admob:Interstitial Ad No Inventory."}));
  EXPECT_EQ(Ads_Manager::iAdStatus, Varkhold::AdLoadingStatus::Loading);
  EXPECT_FALSE(Hub().FullscreenShowing());
}

TEST_F(FullscreenAds, HackPreferenceBlocksOnlyTheAdmobFirstPath) {
  Ready();
  engine::Prefs::SetInt("Hack", 1);
  // The preference is tested before anything is logged, so even the show-call line is missing.
  Ads().ShowAdmobInterstitial();
  EXPECT_TRUE(engine::LogSink::Captured().empty());
  EXPECT_FALSE(Hub().FullscreenShowing());

  Ads().ShowInterstitial();
  EXPECT_TRUE(Logged("Inters AppLovin Will Display"));
  // The display line is logged at once, but the ad counts as showing only a moment later.
  Seconds(0.1);
  EXPECT_TRUE(Hub().FullscreenShowing());
}

TEST_F(FullscreenAds, FailedLoadsBackOffAndRewardedFailureRestoresTime) {
  Ready();
  struct Case {
    int before;
    double delay;
  };
  // The wait is two to the power of the new attempt count, capped at 64: 2 becomes 3 and gives 8
  // s, while 6 becomes 7 and gives 64 s instead of 128 s.
  for (Case c : {Case{0, 2}, Case{2, 8}, Case{6, 64}, Case{9, 64}}) {
    Ads().interstitialRetryAttempt = c.before;
    Ads().rewardedRetryAttempt = c.before;
    // Time and sound are disturbed on purpose, so that the values checked below can only come from
    // the failure handler.
    engine::Time::SetTimeScale(0.5f);
    engine::AudioListener::pause = true;
    engine::LogSink::ClearCaptured();
    // Raising the event directly leaves the ad that loaded at start in place, which is why the
    // later reload succeeds.
    Max().Interstitial.OnAdLoadFailedEvent.Raise("max-inter", engine::MaxErrorInfo{204, "NoFill", "No fill"});
    Max().Rewarded.OnAdLoadFailedEvent.Raise("max-reward", engine::MaxErrorInfo{204, "NoFill", "No fill"});
    EXPECT_EQ(Ads().interstitialRetryAttempt, c.before + 1);
    EXPECT_TRUE(Logged("Interstitial failed to load with error code: NoFill"));
    EXPECT_TRUE(Logged("Rewarded ad failed to load with error code: NoFill"));
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "a failed rewarded load restores time";
    EXPECT_FALSE(engine::AudioListener::pause);
    // Stops 0.1 s short of the delay; the next step ends 0.1 s past it, which brackets the retry
    // from both sides.
    Seconds(c.delay - 0.1);
    EXPECT_FALSE(Logged("Load Inters AppLovin")) << c.before;
    EXPECT_FALSE(Logged("Load Reward AppLovin")) << c.before;
    Seconds(0.2);
    EXPECT_EQ(Count("Load Inters AppLovin"), 1) << c.before;
    EXPECT_EQ(Count("Load Reward AppLovin"), 1) << c.before;
    Seconds(1);  // the reload finds the ad loaded and resets the count
    EXPECT_EQ(Ads().interstitialRetryAttempt, 0);
    EXPECT_EQ(Ads().rewardedRetryAttempt, 0);
  }
}

TEST_F(FullscreenAds, MaxInterstitialCloseGrantsPendingRewardAndFollowsWithOneAppOpen) {
  Ready();
  int rewards = 0;
  // The callback refers to a local counter, so it must not be called once this test has ended.
  Ads_Manager::NotifyReward = [&rewards] { ++rewards; };
  // Marks a reward as owed. The close consumes the mark, which keeps a second close from paying
  // again.
  Ads_Manager::interReward = true;
  ASSERT_TRUE(Ads().IsAppOpenAdAvailable());
  Ads().ShowInterstitial();
  Seconds(1);
  // Applied while the ad is on screen, to show that closing it undoes the pause. The ad must still
  // run to its end with game time stopped.
  engine::AudioListener::pause = true;
  engine::Time::SetTimeScale(0);
  Seconds(4.5);

  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(Ads_Manager::interReward);
  EXPECT_TRUE(InOrder({"FB_Design_interstitial_shown_max_dw", "Give Reward On Inter Dismissed",
                       "Interstitial dismissed", "Load Inters AppLovin", "QX >> Admob: AppOpen Ad:ShowCall",
                       "QX >> Admob: AppOpen Ad:WillDisplay", "FB_Design_appOpen_shown_admob_dw"}));
  EXPECT_EQ(Count("QX >> Admob: AppOpen Ad:ShowCall"), 1) << "defaults: a chain of one";
  EXPECT_FALSE(Logged(">>>>>show addmob app oppen")) << "the focus return after the ad is skipped once";
  EXPECT_EQ(Ads().currentOccurrance, 2);
  EXPECT_FALSE(engine::AudioListener::pause);
  EXPECT_TRUE(Hub().FullscreenShowing()) << "the app-open ad is up";

  // A second close without a pending reward grants nothing.
  Seconds(6);
  Ads().ShowInterstitial();
  Seconds(6);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Count("Give Reward On Inter Dismissed"), 1);
}

TEST_F(FullscreenAds, RewardedVideoGrantsItsRewardAndRestoresTheGame) {
  Ready();
  int rewards = 0;
  Ads().ShowRewardedVideo([&rewards] { ++rewards; });
  EXPECT_TRUE(InOrder({"Reward AppLovin Show Call", "Reward AppLovin Will Display"}));
  Seconds(1);
  engine::Time::SetTimeScale(0);
  engine::AudioListener::pause = true;
  // Carries on past the end of the video, although the time scale is 0, to reach the reward, the
  // close and the app-open that follows.
  Seconds(4.5);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(InOrder({"FB_Design_rewarded_video_completed_dw", "Rewarded ad received reward",
                       "FB_Design_rewarded_video_shown_dw", "Rewarded ad dismissed", "Load Reward AppLovin",
                       "QX >> Admob: AppOpen Ad:ShowCall"}));
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(engine::AudioListener::pause);
  EXPECT_EQ(Ads().currentOccurrance, 2);
  EXPECT_FALSE(Logged(">>>>>show addmob app oppen")) << "the close skips the resume app-open";

  // Lets the app-open ad finish so that the next rewarded call starts with a free screen.
  Seconds(6);
  engine::LogSink::ClearCaptured();
  Hub().Device().SetReachability(engine::NetworkReachability::NotReachable);
  EXPECT_FALSE(Ads().ShowRewardedVideo());
  EXPECT_FALSE(Logged("Reward AppLovin Show Call")) << "offline: not even asked";
  Hub().Device().SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Passes no callback, so the second reward arrives through the one registered by the first call.
  EXPECT_TRUE(Ads().ShowRewardedVideo());
  Seconds(6);
  EXPECT_EQ(rewards, 2) << "the registered reward callback stays until replaced";
}

TEST_F(FullscreenAds, AppOpenAfterRewardedFollowsItsPeriod) {
  struct Case {
    std::int64_t period;
    int shows;  // over ad-close counts 1..4
  };
  Ready();
  // An app-open follows when the close count is a multiple of the period: period 3 shows once, at
  // the third close, period 1 at each of the four, and 0 turns it off.
  for (Case c : {Case{2, 2}, Case{0, 0}, Case{1, 4}, Case{3, 1}}) {
    Tesk_AdIDs::AppOpenAfterRewardedOccurance = c.period;
    Ads().currentOccurrance = 1;
    engine::LogSink::ClearCaptured();
    std::vector<int> shownAt;
    for (int i = 1; i <= 4; ++i) {
      int before = Count("QX >> Admob: AppOpen Ad:ShowCall");
      // Raising the close without showing a video isolates the counter. Show calls are counted
      // rather than displays, so an app-open already on screen does not hide a later one.
      Max().Rewarded.OnAdHiddenEvent.Raise("max-reward", engine::MaxAdInfo{});
      if (Count("QX >> Admob: AppOpen Ad:ShowCall") > before) shownAt.push_back(i);
      EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown);
    }
    EXPECT_EQ(static_cast<int>(shownAt.size()), c.shows) << "period " << c.period;
    if (c.period == 2) {
      EXPECT_EQ(shownAt, (std::vector<int>{2, 4}));
    }
    // The counter moves from 1 to 5 with any of these periods, including 0, so it counts closes
    // and not shows.
    EXPECT_EQ(Ads().currentOccurrance, 5);
    EXPECT_EQ(Count("Rewarded ad dismissed"), 4);
  }
}

TEST_F(FullscreenAds, ColdStartChainsThreeSlots) {
  Start(true);
  std::vector<double> showCalls;
  double firstLoad = -1;
  // 400 frames are 8 s, ample for the 3 s wait and the two follow-ups; the limit only ends a run
  // in which they never come.
  for (int frame = 0; frame < 400 && showCalls.size() < 3; ++frame) {
    world->Step();
    if (firstLoad < 0 && Logged("FirstOpen AppOpen Ad")) firstLoad = engine::Time::GameTimeExact();
    // Adds one entry for each new line, so two calls within the same frame would both be recorded.
    while (static_cast<int>(showCalls.size()) < Count("QX >> Admob: AppOpen Ad:ShowCall"))
      showCalls.push_back(engine::Time::GameTimeExact());
  }
  ASSERT_GE(firstLoad, 0);
  ASSERT_EQ(showCalls.size(), 3u);
  // The first slot is called 3 s after the load, the second and third 0.25 s and 0.5 s after the
  // first.
  EXPECT_NEAR(showCalls[0] - firstLoad, 3.0, 0.05);
  EXPECT_NEAR(showCalls[1] - showCalls[0], 0.25, 0.05);
  EXPECT_NEAR(showCalls[2] - showCalls[0], 0.5, 0.05);
  EXPECT_EQ(Count("QX >> Admob: AppOpen Ad : LoadRequest"), 1);
  EXPECT_EQ(Count("QX >> Admob: AppOpen2 Ad : LoadRequest"), 1);
  EXPECT_EQ(Count("QX >> Admob: AppOpen3 Ad : LoadRequest"), 1);
  EXPECT_EQ(Count("FirstOpen AppOpen Ad"), 1);
  EXPECT_GE(Count("FB_Design_appOpen_shown_admob_dw"), 1);
  EXPECT_FALSE(Ads_Manager::firstOpen);
}

TEST_F(FullscreenAds, FocusReturnsGuardAndSkipFlag) {
  UseClock();
  Ready();
  engine::Time::SetTimeScale(0);
  engine::AudioListener::pause = true;
  Focus();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "always, even over a pause screen";
  EXPECT_FALSE(engine::AudioListener::pause);
  EXPECT_EQ(Count(">>>>>show addmob app oppen"), 1);
  // The clock is moved by 4 s and then by another 2 s, so the third return comes 6 s after the
  // last app-open and passes the 5 s guard.
  now += 4s;
  Focus();
  EXPECT_EQ(Count(">>>>>show addmob app oppen"), 1) << "within 5 s of the last one";
  now += 2s;
  Focus();
  EXPECT_EQ(Count(">>>>>show addmob app oppen"), 2);

  // Well past the guard, so only the skip flag can hold this one back.
  now += 10s;
  Ads_Manager::OppenApp_Not_Shown = true;
  Focus();
  EXPECT_EQ(Count(">>>>>show addmob app oppen"), 2);
  EXPECT_FALSE(Ads_Manager::OppenApp_Not_Shown) << "consumed once";
  // The clock has not moved since the skipped return, so this show proves that a skip does not
  // restart the 5 s guard.
  Focus();
  EXPECT_EQ(Count(">>>>>show addmob app oppen"), 3);

  Ads_Manager::firstOpen = true;
  now += 10s;
  Focus();
  EXPECT_EQ(Count(">>>>>show addmob app oppen"), 3) << "no resume app-open before the cold-start one";
  // Banners are restored 0.2 s after a focus return, whether or not an app-open was shown.
  Seconds(0.3);
  EXPECT_GE(Count("Restore Banner1 via MAX"), 1);
}

TEST_F(FullscreenAds, AdmobAppOpenExpiresAfterFourHours) {
  UseClock();
  Ready();
  ASSERT_TRUE(Ads().IsAppOpenAdAvailable());
  // One second before the limit the ad is usable; two seconds later, at four hours and one second,
  // it is not.
  now += 4h - 1s;
  EXPECT_TRUE(Ads().IsAppOpenAdAvailable());
  EXPECT_TRUE(Ads().IsAppOpenAdAvailable3()) << "the expiry is shared by the slots";
  now += 2s;
  EXPECT_FALSE(Ads().IsAppOpenAdAvailable());
  EXPECT_FALSE(Ads().IsAppOpenAdAvailable2());
  // A show call on an expired ad displays nothing and requests a new one instead.
  Ads().ShowAdmobAppOpenAd();
  EXPECT_TRUE(InOrder({"QX >> Admob: AppOpen Ad:ShowCall", "QX >> Admob: AppOpen Ad: No Ad Loaded",
                       "QX >> Admob: AppOpen Ad : LoadRequest"}));
  Seconds(1);
  EXPECT_TRUE(Ads().IsAppOpenAdAvailable()) << "a new load renews the expiry";
}

TEST_F(FullscreenAds, MaxAppOpenOnSplashFallsBackToAnInterstitial) {
  for (const std::string scene : {"Splash", "Menu"}) {
    SCOPED_TRACE(scene);
    world.reset();
    Varkhold::Ads_Manager::ResetStatics();
    // The scene list holds a single scene, so index 0 loads the name under test. The fallback
    // depends on that name.
    world = std::make_unique<testing_support::TestWorld>(
        R"({"scenes": ["scenes/)" + scene + R"(.json"], "tags": ["Untagged"], "layers": {"0": "Default"}})",
        0.02);
    // Has to follow the creation of the new world and come before the launch, so that the first
    // app-open load already fails.
    FailMax("max-open");
    Start(false, false, scene);
    Seconds(2);
    engine::LogSink::ClearCaptured();
    Ads().ShowAppOpen();
    // Both scenes request another app-open load, but only Splash puts an interstitial in its
    // place.
    EXPECT_EQ(Logged("Inters AppLovin Will Display"), scene == "Splash");
    EXPECT_TRUE(InOrder({"AppOpen AppLovin Show Call", "Load AppOpen AppLovin"}));
    EXPECT_FALSE(Logged("Ready To Show AppOpen AppLovin"));
  }
}

TEST_F(FullscreenAds, MaxAppOpenShowsAtFirstLoad) {
  Start(true, false);
  Seconds(2);
  EXPECT_TRUE(InOrder({"Initial AppOpen AppLovin", "Load AppOpen AppLovin", "FirstOpen AppOpen Ad",
                       "AppOpen AppLovin Show Call", "Ready To Show AppOpen AppLovin"}));
  EXPECT_FALSE(Logged("QX >> Admob: AppOpen Ad : LoadRequest")) << "AdMob app-open slots stay unused";
  Seconds(5);
  EXPECT_TRUE(Ads_Manager::OppenApp_Not_Shown == false) << "set by the close, consumed by the focus return";
  // One load at start and one after the close, so the next app-open is already requested.
  EXPECT_EQ(Count("Load AppOpen AppLovin"), 2);
}

}  // namespace
