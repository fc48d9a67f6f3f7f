// The full-screen side of the ad manager: interstitials (MAX first or AdMob first, each falling
// back to the other), MAX rewarded ads, app-open ads (three AdMob slots or MAX) and the rules
// that decide when an app-open ad follows: cold start, resume, after an interstitial, after a
// rewarded ad.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"

namespace Varkhold {

using engine::Log;

namespace {

// Events are dropped when no Tesk_FirebaseHandler instance exists, so callers in the ad flow need
// no check of their own.
void DesignEvent(const std::string& name) {
  if (Tesk_FirebaseHandler::Instance) Tesk_FirebaseHandler::Instance->DesignEvent(name);
}

bool HasNetwork() {
  return engine::Services::Device().HasNetwork();
}

// An ad took the screen and gave it back: sound and time run again.
void ResumeGame() {
  engine::AudioListener::pause = false;
  // The scale is set to exactly 1, not to the value it had before the ad, so code that runs the
  // game at another speed has to apply it again afterwards.
  engine::Time::SetTimeScale(1);
}

// 2, 4, 8, 16, 32, then 64 s.
float BackOff(int attempt) {
  // Callers raise their counter before passing it, so the first failure arrives as 1 and gives 2
  // s. The exponent stops at 6: attempt 9 becomes min(6, 9) = 6, which is still 64 s.
  return static_cast<float>(std::pow(2.0, std::min(6, attempt)));
}

// One label serves all three slots; the unit ID passed along with it to ReportAdmobPaid tells them
// apart.
constexpr const char* kAppOpenPaidLabel = "App open ad received a paid event.";

}  // namespace

// A short-lived view of one slot. The ad and ID members are references, so assigning or resetting
// ad through this struct changes the manager's own field, and the struct must not outlive the
// manager.
struct Ads_Manager::AppOpenSlot {
  int number;
  std::shared_ptr<engine::AdMobFullScreenAd>& ad;
  const std::string& ID;
  std::string name;   // "AppOpen Ad", "AppOpen2 Ad", "AppOpen3 Ad"
  std::string lower;  // "App open ad", "App open2 ad", "App open3 ad"
};

// Maps a slot number to its fields and log names. Numbers other than 2 and 3 fall through to slot
// 1.
Ads_Manager::AppOpenSlot Ads_Manager::AppOpenSlotOf(int number) {
  if (number == 2) return {2, appOpenAd2, ADMOB_ID.ADMOB_AppOpen_AD_ID2, "AppOpen2 Ad", "App open2 ad"};
  if (number == 3) return {3, appOpenAd3, ADMOB_ID.ADMOB_AppOpen_AD_ID3, "AppOpen3 Ad", "App open3 ad"};
  return {1, appOpenAd, ADMOB_ID.ADMOB_AppOpen_AD_ID, "AppOpen Ad", "App open ad"};
}

// The app-open expiry and the five-second resume delay both read the time here, so setting
// clockForTests moves the two together.
std::chrono::system_clock::time_point Ads_Manager::Now() {
  return clockForTests ? clockForTests() : std::chrono::system_clock::now();
}

// ---- MAX interstitial -------------------------------------------------------------------------

void Ads_Manager::InitializeInterstitialAds() {
  // Registers the handlers without requesting an ad; the first LoadInterstitial has to come from
  // elsewhere. Each Remove uses the same owner and key as the Add after it, so running this twice
  // does not leave two copies of a handler.
  Log("Initial Inters AppLovin");
  engine::MaxFullscreenCallbacks& inter = engine::Services::Max().Interstitial;
  engine::Ref<Ads_Manager> self(this);
  inter.OnAdLoadedEvent.Remove(this, "OnInterstitialLoaded");
  inter.OnAdLoadedEvent.Add(this, "OnInterstitialLoaded",
                            [self](const std::string&, const engine::MaxAdInfo&) {
                              if (!self) return;
                              Log("Interstitial loaded");
                              // A successful load ends the back-off series, so the next failure
                              // starts again from 2 s.
                              self->interstitialRetryAttempt = 0;
                            });
  inter.OnAdLoadFailedEvent.Remove(this, "OnInterstitialFailed");
  inter.OnAdLoadFailedEvent.Add(this, "OnInterstitialFailed",
                                [self](const std::string&, const engine::MaxErrorInfo& error) {
                                  if (!self) return;
                                  int n = ++self->interstitialRetryAttempt;
                                  Log("Interstitial failed to load with error code: " + error.codeName);
                                  // Invoke takes the method by its text name, so renaming
                                  // LoadInterstitial means changing this string too.
                                  self->Invoke("LoadInterstitial", BackOff(n));
                                });
  inter.OnAdDisplayFailedEvent.Remove(this, "InterstitialFailedToDisplayEvent");
  inter.OnAdDisplayFailedEvent.Add(
      this, "InterstitialFailedToDisplayEvent",
      [self](const std::string&, const engine::MaxErrorInfo& error, const engine::MaxAdInfo&) {
        if (!self) return;
        Log("Interstitial failed to display with error code: " + error.codeName);
        // A failed display asks for a new ad at once, without the back-off. If that load fails as
        // well, the load-failed handler takes over with its growing delay.
        self->LoadInterstitial();
      });
  inter.OnAdHiddenEvent.Remove(this, "OnInterstitialDismissed");
  inter.OnAdHiddenEvent.Add(this, "OnInterstitialDismissed",
                            [self](const std::string&, const engine::MaxAdInfo&) {
                              if (self) self->OnMaxInterstitialHidden();
                            });
  inter.OnAdClickedEvent.Remove(this, "OnInterstitialClicked");
  inter.OnAdClickedEvent.Add(this, "OnInterstitialClicked", [](const std::string&, const engine::MaxAdInfo&) {
    Log("Interstitial Ad is Clicked");
  });
  inter.OnAdRevenuePaidEvent.Remove(this, "OnAdRevenuePaidEvent");
  inter.OnAdRevenuePaidEvent.Add(this, "OnAdRevenuePaidEvent",
                                 [self](const std::string& unit, const engine::MaxAdInfo& info) {
                                   if (self) self->OnAdRevenuePaidEvent(unit, info);
                                 });
}

void Ads_Manager::LoadInterstitial() {
  if (!HasNetwork()) return;
  Log("Load Inters AppLovin");
  engine::Services::Max().LoadInterstitial(LovinInterstitial);
}

// Tries MAX first, then a ready AdMob ad. When neither is ready, nothing is shown and both
// networks are asked to load for a later call.
void Ads_Manager::ShowInterstitial() {
  if (!Tesk_AdIDs::IfUseInetstitial || !HasNetwork()) return;
  Log("Inters AppLovin Show Call");
  engine::MaxNetwork& max = engine::Services::Max();
  if (max.IsInterstitialReady(LovinInterstitial)) {
    Log("Inters AppLovin Will Display");
    max.ShowInterstitial(LovinInterstitial);
    return;
  }
  // This check also prevents endless recursion: ShowAdmobInterstitial calls back into
  // ShowInterstitial when it has no ad, so it must be entered from here with one ready.
  if (IsInterstitialAdReady())
    ShowAdmobInterstitial();
  else
    LoadAdmobInterstitial();
  Log("Inters AppLovin Not Loaded");
  // Runs even when the AdMob ad was just shown, because MAX had nothing ready and needs a fresh ad
  // for the next call.
  LoadInterstitial();
}

// Runs when a MAX interstitial is closed: pays a pending reward, restores the game, requests the
// next ad and then starts the app-open chain for interstitials.
void Ads_Manager::OnMaxInterstitialHidden() {
  DesignEvent("interstitial_shown_max_dw");
  if (interReward) {
    Log("Give Reward On Inter Dismissed");
    // The flag is cleared before the callback runs, so if the callback sets it again for another
    // ad, that setting survives.
    interReward = false;
    if (NotifyReward) NotifyReward();
  }
  Log("Interstitial dismissed");
  ResumeGame();
  LoadInterstitial();
  // Despite its name, true means that the next return to the foreground skips its app-open ad.
  // OnApplicationFocus reads the flag and clears it.
  OppenApp_Not_Shown = true;
  ShowAppOpenWithCountForInter();
  // This counter is shared with OnMaxRewardedHidden, so closed MAX interstitials also move the
  // rhythm of app-open ads after rewarded ones.
  ++currentOccurrance;
}

// ---- AdMob interstitial -----------------------------------------------------------------------

void Ads_Manager::ShowAdmobInterstitial() {
  // A stored Hack value of 1 blocks this path; an unset key reads as 0 and lets it continue.
  if (engine::Prefs::GetInt("Hack", 0) == 1) return;
  if (!Tesk_AdIDs::IfUseInetstitial || !isAdmobInitialized || adsStatus != AdType::Ads) return;
  Log(HasNetwork() ? "QX >> Admob:iad:ShowCall" : "QX >> Admob:iad:ShowCall:Offline");
  if (IsInterstitialAdReady()) {
    Log("QX >> Admob:iad:WillDisplay");
    // Sent just before the show call, whereas the MAX event is sent once its ad has been hidden.
    DesignEvent("interstitial_shown_admob_dw");
    interstitialAd->Show();
    return;
  }
  // With no AdMob ad ready, MAX gets its turn. If MAX has none either, ShowInterstitial requests a
  // load from both networks and returns.
  ShowInterstitial();
  Log("QX >> Admob:Interstitial Ad No Inventory.");
}

void Ads_Manager::LoadAdmobInterstitial() {
  if (!isAdmobInitialized) return;
  if (IsInterstitialAdReady()) return;
  if (iAdStatus == AdLoadingStatus::Loading || adsStatus != AdType::Ads || !HasNetwork()) return;
  Log("QX >> Admob: inter ad :LoadRequest");
  // Set before the request so that further calls are turned away while it is pending, and so that
  // a result arriving immediately is not overwritten with Loading.
  iAdStatus = AdLoadingStatus::Loading;
  LoadInterAd(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
}

// Replaces the held ad with a newly requested one. ID is captured by value because the callback
// may run after the caller's string is gone.
void Ads_Manager::LoadInterAd(const std::string& ID) {
  // Discarding the old ad also starts the app-open chain, through DestroyInterstitialAd.
  if (interstitialAd) DestroyInterstitialAd();
  engine::Ref<Ads_Manager> self(this);
  engine::Services::AdMob().LoadInterstitialAd(
      ID, CreateAdRequest(),
      [self, ID](std::shared_ptr<engine::AdMobFullScreenAd> ad, const engine::AdMobError* error) {
        if (!self) return;
        if (error) {
          // NoInventory releases the Loading guard, so a later LoadAdmobInterstitial may try
          // again. No timed retry is started here, unlike in the MAX handlers.
          iAdStatus = AdLoadingStatus::NoInventory;
          Log("QX >> Admob:Interstitial Ad failed to load with error: " + error->GetMessage());
          return;
        }
        if (!ad) {
          iAdStatus = AdLoadingStatus::NoInventory;
          Log("QX >> Admob:Interstitial Ad failed to load.");
          return;
        }
        iAdStatus = AdLoadingStatus::Loaded;
        Log("QX >> Admob:Interstitial Ad loaded.");
        self->interstitialAd = ad;
        engine::AdMobFullScreenAd* raw = ad.get();
        ad->OnAdFullScreenContentOpened.Add(self.Get(), "opened", [] {
          iAdStatus = AdLoadingStatus::NotLoaded;
          Log("QX >> Admob:Interstitial Ad open.");
        });
        ad->OnAdFullScreenContentClosed.Add(self.Get(), "closed", [self] {
          iAdStatus = AdLoadingStatus::NotLoaded;
          // Besides requesting the next ad, this is how an app-open ad comes to follow an AdMob
          // interstitial: once the shown ad no longer counts as ready, the load reaches
          // LoadInterAd, which destroys it and so starts the chain.
          if (self) self->LoadAdmobInterstitial();
          Log("QX >> Admob: Interstitial Ad closed.");
          OppenApp_Not_Shown = true;
        });
        ad->OnAdImpressionRecorded.Add(self.Get(), "impression",
                                       [] { Log("QX >> Admob:Interstitial Ad recorded an impression."); });
        ad->OnAdClicked.Add(self.Get(), "clicked", [] {
          Log("QX >> Admob:Interstitial Ad recorded a click.");
          // A click can take the player out of the app, so the flag is set here too, to keep the
          // return from bringing up an app-open ad.
          OppenApp_Not_Shown = true;
        });
        ad->OnAdFullScreenContentFailed.Add(self.Get(), "failed", [](const engine::AdMobError& e) {
          Log("QX >> Admob:Interstitial Ad failed to show with error: " + e.GetMessage());
        });
        // The handler is stored inside the ad, so it captures a raw pointer. A shared_ptr captured
        // here would make the ad own itself and never be freed.
        ad->OnAdPaid.Add(self.Get(), "paid", [self, raw, ID](const engine::AdMobValue& value) {
          if (self)
            self->ReportAdmobPaid(value, raw->GetResponseInfo(), "Interstitial ad received a paid event.", ID,
                                  "Interstitial");
        });
      });
}

// Does nothing when no ad is held. Otherwise it starts the app-open chain before releasing the ad,
// so calling it has a visible effect beyond clean-up.
void Ads_Manager::DestroyInterstitialAd() {
  if (!interstitialAd) return;
  Log("QX >> Admob:Interstitial Ad Destroyed.");
  ShowAppOpenWithCountForInter();
  interstitialAd->Destroy();
  interstitialAd.reset();
}

// ---- MAX rewarded -----------------------------------------------------------------------------

void Ads_Manager::InitializeRewardedAds() {
  // Uses the same Remove-then-Add pairing as the interstitial set-up, but ends by requesting the
  // first ad itself.
  Log("Initial Reward AppLovin");
  engine::MaxRewardedCallbacks& rewarded = engine::Services::Max().Rewarded;
  engine::Ref<Ads_Manager> self(this);
  rewarded.OnAdLoadedEvent.Remove(this, "OnRewardedAdLoaded");
  rewarded.OnAdLoadedEvent.Add(this, "OnRewardedAdLoaded",
                               [self](const std::string&, const engine::MaxAdInfo&) {
                                 if (!self) return;
                                 Log("Rewarded ad loaded");
                                 self->rewardedRetryAttempt = 0;
                               });
  rewarded.OnAdLoadFailedEvent.Remove(this, "OnRewardedAdFailed");
  rewarded.OnAdLoadFailedEvent.Add(this, "OnRewardedAdFailed",
                                   [self](const std::string&, const engine::MaxErrorInfo& error) {
                                     if (!self) return;
                                     int n = ++self->rewardedRetryAttempt;
                                     Log("Rewarded ad failed to load with error code: " + error.codeName);
                                     // A failed load also restores sound and time, so the game is
                                     // not left paused while the retry waits.
                                     ResumeGame();
                                     self->Invoke("LoadRewardedVideo", BackOff(n));
                                   });
  rewarded.OnAdDisplayFailedEvent.Remove(this, "OnRewardedAdFailedToDisplay");
  rewarded.OnAdDisplayFailedEvent.Add(
      this, "OnRewardedAdFailedToDisplay",
      [self](const std::string&, const engine::MaxErrorInfo& error, const engine::MaxAdInfo&) {
        if (!self) return;
        Log("Rewarded ad failed to display with error code: " + error.codeName);
        self->LoadRewardedVideo();
      });
  rewarded.OnAdClickedEvent.Remove(this, "OnRewardedAdClicked");
  rewarded.OnAdClickedEvent.Add(this, "OnRewardedAdClicked",
                                [](const std::string&, const engine::MaxAdInfo&) {
                                  Log("Rewarded ad clicked");
                                  OppenApp_Not_Shown = true;
                                  ResumeGame();
                                });
  rewarded.OnAdHiddenEvent.Remove(this, "OnRewardedAdDismissed");
  rewarded.OnAdHiddenEvent.Add(this, "OnRewardedAdDismissed",
                               [self](const std::string&, const engine::MaxAdInfo&) {
                                 if (self) self->OnMaxRewardedHidden();
                               });
  rewarded.OnAdReceivedRewardEvent.Remove(this, "OnRewardedAdReceivedReward");
  // The reward is paid on this event and not when the ad hides, so an ad closed without it pays
  // nothing. NotifyReward holds the delegate stored by ShowRewardedVideo.
  rewarded.OnAdReceivedRewardEvent.Add(
      this, "OnRewardedAdReceivedReward",
      [](const std::string&, const engine::MaxReward&, const engine::MaxAdInfo&) {
        if (NotifyReward) NotifyReward();
        DesignEvent("rewarded_video_completed_dw");
        Log("Rewarded ad received reward");
        ResumeGame();
      });
  rewarded.OnAdRevenuePaidEvent.Remove(this, "OnAdRevenuePaidEventRewarded");
  rewarded.OnAdRevenuePaidEvent.Add(this, "OnAdRevenuePaidEventRewarded",
                                    [self](const std::string& unit, const engine::MaxAdInfo& info) {
                                      if (self) self->OnAdRevenuePaidEventRewarded(unit, info);
                                    });
  LoadRewardedVideo();
}

void Ads_Manager::LoadRewardedVideo() {
  if (!HasNetwork()) return;
  Log("Load Reward AppLovin");
  engine::Services::Max().LoadRewardedAd(LovinRewarded);
}

// True means that an ad was ready and its display was requested, not that a reward was earned. On
// false with a network present, a load has been started.
bool Ads_Manager::ShowRewardedVideo() {
  if (!HasNetwork()) return false;
  Log("Reward AppLovin Show Call");
  engine::MaxNetwork& max = engine::Services::Max();
  if (max.IsRewardedAdReady(LovinRewarded)) {
    Log("Reward AppLovin Will Display");
    max.ShowRewardedAd(LovinRewarded);
    return true;
  }
  Log("Reward AppLovin Not Loaded");
  LoadRewardedVideo();
  return false;
}

// Gives the caller no result: without a network or a ready ad, the delegate is dropped and will
// not be called for a later ad.
void Ads_Manager::ShowRewardedVideo(RewardUserDelegate _delegate) {
  if (!HasNetwork()) return;
  Log("Reward AppLovin Show Call");
  engine::MaxNetwork& max = engine::Services::Max();
  if (max.IsRewardedAdReady(LovinRewarded)) {
    Log("Reward AppLovin Will Display");
    // Stored before the show call so that it is in place when the reward event arrives, and stored
    // only with an ad ready, so a failed attempt leaves the previous delegate untouched.
    NotifyReward = std::move(_delegate);
    max.ShowRewardedAd(LovinRewarded);
    return;
  }
  Log("Reward AppLovin Not Loaded");
  LoadRewardedVideo();
}

void Ads_Manager::OnMaxRewardedHidden() {
  DesignEvent("rewarded_video_shown_dw");
  Log("Rewarded ad dismissed");
  OppenApp_Not_Shown = true;
  ResumeGame();
  LoadRewardedVideo();
  std::int64_t period = Tesk_AdIDs::AppOpenAfterRewardedOccurance;
  // The test for 0 must come before the remainder, since dividing by zero is undefined. With a
  // period of 3, an ad follows at counter values 0, 3 and 6 but not at 1 or 2.
  if (Tesk_AdIDs::IfNeedAppOpen && period != 0 && currentOccurrance % period == 0) ShowAdmobAppOpenAd();
  ++currentOccurrance;
}

// ---- AdMob app-open ---------------------------------------------------------------------------

bool Ads_Manager::IsAppOpenAdAvailableIn(const std::shared_ptr<engine::AdMobFullScreenAd>& ad) const {
  // The null test comes first because the other checks rely on an ad being there. The ad also
  // stops counting as available once Now() reaches the expiry time set on loading.
  return ad != nullptr && ad->CanShowAd() && Now() < appOpenExpireTime;
}
bool Ads_Manager::IsAppOpenAdAvailable() const {
  return IsAppOpenAdAvailableIn(appOpenAd);
}
bool Ads_Manager::IsAppOpenAdAvailable2() const {
  return IsAppOpenAdAvailableIn(appOpenAd2);
}
bool Ads_Manager::IsAppOpenAdAvailable3() const {
  return IsAppOpenAdAvailableIn(appOpenAd3);
}

void Ads_Manager::LoadAdmobAppOpenAd() {
  LoadAdmobAppOpenAdIn(1);
}
void Ads_Manager::LoadAdmobAppOpenAd2() {
  LoadAdmobAppOpenAdIn(2);
}
void Ads_Manager::LoadAdmobAppOpenAd3() {
  LoadAdmobAppOpenAdIn(3);
}
// Takes the unit ID directly and skips the checks made by LoadAdmobAppOpenAd, such as
// initialisation, ad status and network.
void Ads_Manager::LoadAdmobOpenAd(const std::string& ID) {
  LoadAdmobOpenAdIn(1, ID);
}
void Ads_Manager::LoadAdmobOpenAd2(const std::string& ID) {
  LoadAdmobOpenAdIn(2, ID);
}
void Ads_Manager::LoadAdmobOpenAd3(const std::string& ID) {
  LoadAdmobOpenAdIn(3, ID);
}
void Ads_Manager::ShowAdmobAppOpenAd() {
  ShowAdmobAppOpenAdIn(1);
}
// ShowAppOpenChain starts this method and its slot 3 twin by name through Invoke, so the names
// have to match the strings there.
void Ads_Manager::ShowAdmobAppOpenAd2() {
  ShowAdmobAppOpenAdIn(2);
}
void Ads_Manager::ShowAdmobAppOpenAd3() {
  ShowAdmobAppOpenAdIn(3);
}
void Ads_Manager::DestroyAppOpenAd() {
  DestroyAppOpenAdIn(1);
}
void Ads_Manager::DestroyAppOpenAd2() {
  DestroyAppOpenAdIn(2);
}
void Ads_Manager::DestroyAppOpenAd3() {
  DestroyAppOpenAdIn(3);
}

// The checked way to load a slot. One that still holds an available ad is left alone, so repeated
// calls do not throw away a good ad.
void Ads_Manager::LoadAdmobAppOpenAdIn(int number) {
  AppOpenSlot s = AppOpenSlotOf(number);
  if (!isAdmobInitialized || IsAppOpenAdAvailableIn(s.ad) || adsStatus != AdType::Ads ||
      !Tesk_AdIDs::IfUseAppOpen || !HasNetwork())
    return;
  Log("QX >> Admob: " + s.name + " : LoadRequest");
  LoadAdmobOpenAdIn(number, s.ID);
}

// Empties the slot, then requests a new ad for it. Until the callback stores the result, the slot
// stays empty and counts as unavailable.
void Ads_Manager::LoadAdmobOpenAdIn(int number, const std::string& ID) {
  if (AppOpenSlotOf(number).ad) DestroyAppOpenAdIn(number);
  engine::Ref<Ads_Manager> self(this);
  engine::Services::AdMob().LoadAppOpenAd(
      ID, CreateAdRequest(),
      [self, number, ID](std::shared_ptr<engine::AdMobFullScreenAd> ad, const engine::AdMobError* error) {
        if (!self) return;
        // The slot is looked up again here, after the check on self, because its references point
        // into the manager, which may have gone while the request was pending.
        AppOpenSlot s = self->AppOpenSlotOf(number);
        std::string tag = "QX >> Admob: " + s.name;
        std::string lower = "QX >> Admob: " + s.lower;
        if (error) {
          Log(tag + " : failed to load with error: " + error->GetMessage());
          return;
        }
        if (!ad) {
          Log(tag + " : failed to load : ");
          return;
        }
        Log(tag + " : loaded. Please background the app and return.");
        s.ad = ad;
        // APPOPEN_TIMEOUT is in seconds and may have a fraction, hence the double duration and the
        // cast to clock ticks. A value of 3600 would make the ad expire one hour after loading.
        self->appOpenExpireTime = Now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                              std::chrono::duration<double>(self->APPOPEN_TIMEOUT));
        engine::AdMobFullScreenAd* raw = ad.get();
        ad->OnAdFullScreenContentOpened.Add(self.Get(), "opened", [tag] { Log(tag + " : opened : "); });
        ad->OnAdFullScreenContentClosed.Add(self.Get(), "closed", [self, number, tag] {
          Log(tag + " : closed : ");
          // Set before the check on self, so the coming return to the foreground is marked even if
          // the manager no longer exists.
          OppenApp_Not_Shown = true;
          if (!self) return;
          // The slot is emptied before the reload, since LoadAdmobAppOpenAdIn refuses to load
          // while the slot still counts as available.
          self->DestroyAppOpenAdIn(number);
          self->LoadAdmobAppOpenAdIn(number);
        });
        ad->OnAdImpressionRecorded.Add(self.Get(), "impression",
                                       [lower] { Log(lower + " recorded an impression : "); });
        ad->OnAdClicked.Add(self.Get(), "clicked", [lower] { Log(lower + " recorded a click : "); });
        ad->OnAdFullScreenContentFailed.Add(self.Get(), "failed", [lower](const engine::AdMobError& e) {
          Log(lower + " failed to show with error: " + e.GetMessage());
        });
        ad->OnAdPaid.Add(self.Get(), "paid", [self, raw, ID](const engine::AdMobValue& value) {
          if (self) self->ReportAdmobPaid(value, raw->GetResponseInfo(), kAppOpenPaidLabel, ID, "AppOpen");
        });
        // The first slot to load triggers the cold-start ad. The ad and expiry time must already
        // be stored for this check to pass. Clearing firstOpen, which the MAX handler also tests,
        // keeps the cold-start ad to one trigger across both networks.
        if (firstOpen && self->IsAppOpenAdAvailableIn(s.ad)) {
          firstOpen = false;
          Log("FirstOpen AppOpen Ad");
          self->Invoke("ShowAppOpenWithCount", 3);
        }
      });
}

// Shows the slot's ad if it is available. Otherwise it requests one for later; that ad is not
// shown on arrival unless the cold-start rule applies.
void Ads_Manager::ShowAdmobAppOpenAdIn(int number) {
  if (!Tesk_AdIDs::IfUseAppOpen || !isAdmobInitialized || adsStatus != AdType::Ads || !HasNetwork()) return;
  AppOpenSlot s = AppOpenSlotOf(number);
  Log("QX >> Admob: AppOpen Ad:ShowCall");
  if (IsAppOpenAdAvailableIn(s.ad)) {
    Log("QX >> Admob: AppOpen Ad:WillDisplay");
    DesignEvent("appOpen_shown_admob_dw");
    s.ad->Show();
    return;
  }
  Log("QX >> Admob: AppOpen Ad: No Ad Loaded");
  LoadAdmobAppOpenAdIn(number);
}

// Does nothing on an empty slot. Destroy comes before reset because the pointer is needed for the
// call.
void Ads_Manager::DestroyAppOpenAdIn(int number) {
  AppOpenSlot s = AppOpenSlotOf(number);
  if (!s.ad) return;
  s.ad->Destroy();
  s.ad.reset();
}

// ---- App-open chains --------------------------------------------------------------------------

void Ads_Manager::ShowAppOpenChain(std::int64_t percent, std::int64_t count) {
  // Chooses between one ad and a series. With randomPercentage at 50, a percent of 30 shows slot 1
  // alone, whatever the count, even 0. A percent of 70 goes on to the count, where 3 means slot 1
  // now, slot 2 after 0.25 s and slot 3 after 0.5 s.
  if (percent < randomPercentage) {
    ShowAdmobAppOpenAd();
    return;
  }
  if (count <= 0) return;
  ShowAdmobAppOpenAd();
  // The delays run from this moment and do not wait for the earlier ad to close. A slot with
  // nothing available when its turn comes requests a load instead.
  if (count >= 2) Invoke("ShowAdmobAppOpenAd2", 0.25f);
  if (count >= 3) Invoke("ShowAdmobAppOpenAd3", 0.5f);
}

void Ads_Manager::ShowAppOpenWithCount() {
  ShowAppOpenChain(Tesk_AdIDs::App_open_percent, Tesk_AdIDs::App_open_count);
}

void Ads_Manager::ShowAppOpenWithCountForInter() {
  ShowAppOpenChain(Tesk_AdIDs::App_open_percent_For_Inter, Tesk_AdIDs::App_open_count_For_InterCross);
}

// ---- MAX app-open -----------------------------------------------------------------------------

void Ads_Manager::InitializeAppOppen() {
  // Registers the handlers without loading. Later loads start when an ad is hidden or when
  // ShowAppOpen finds none ready.
  Log("Initial AppOpen AppLovin");
  engine::MaxFullscreenCallbacks& appOpen = engine::Services::Max().AppOpen;
  engine::Ref<Ads_Manager> self(this);
  appOpen.OnAdHiddenEvent.Remove(this, "OnAppOpenDismissedEvent");
  appOpen.OnAdHiddenEvent.Add(this, "OnAppOpenDismissedEvent",
                              [self](const std::string&, const engine::MaxAdInfo&) {
                                ResumeGame();
                                OppenApp_Not_Shown = true;
                                if (self) self->LoadAppOpen();
                              });
  appOpen.OnAdClickedEvent.Remove(this, "OnAppOpenClicked");
  appOpen.OnAdClickedEvent.Add(this, "OnAppOpenClicked", [](const std::string&, const engine::MaxAdInfo&) {
    Log("AppOpen AD is Clicked");
  });
  appOpen.OnAdRevenuePaidEvent.Remove(this, "OnAdRevenuePaidEventAppOpen");
  appOpen.OnAdRevenuePaidEvent.Add(this, "OnAdRevenuePaidEventAppOpen",
                                   [self](const std::string& unit, const engine::MaxAdInfo& info) {
                                     if (self) self->OnAdRevenuePaidEventAppOpen(unit, info);
                                   });
  appOpen.OnAdLoadedEvent.Remove(this, "OnAppOpenLoaded");
  appOpen.OnAdLoadedEvent.Add(this, "OnAppOpenLoaded", [self](const std::string&, const engine::MaxAdInfo&) {
    // Only the load that arrives while firstOpen is still set shows an ad by itself; later loads
    // just wait for ShowAppOpen to be called.
    if (!self || !firstOpen) return;
    firstOpen = false;
    Log("FirstOpen AppOpen Ad");
    self->ShowAppOpen();
  });
}

void Ads_Manager::LoadAppOpen() {
  if (!HasNetwork()) return;
  Log("Load AppOpen AppLovin");
  engine::Services::Max().LoadAppOpenAd(LovinAppOpen);
}

void Ads_Manager::ShowAppOpen() {
  if (!Tesk_AdIDs::IfUseAppOpen || !HasNetwork()) return;
  Log("AppOpen AppLovin Show Call");
  engine::MaxNetwork& max = engine::Services::Max();
  if (max.IsAppOpenAdReady(LovinAppOpen)) {
    Log("Ready To Show AppOpen AppLovin");
    max.ShowAppOpenAd(LovinAppOpen);
    return;
  }
  // On the Splash scene an interstitial is tried in place of the missing app-open ad. Other scenes
  // show nothing, and in both cases an app-open ad is requested for next time.
  if (engine::SceneManager::ActiveSceneName() == "Splash") ShowInterstitial();
  LoadAppOpen();
}

// ---- Returning to the foreground ---------------------------------------------------------------

bool Ads_Manager::isDealayCompleteForAppOpenAds() {
  // Passing the test also restarts the interval, so asking is not free of effect. With the last
  // mark at 100 s, a call at 104 s fails and leaves the mark alone, while one at 106 s passes and
  // moves it to 106. Exactly 5 s is not enough.
  if (Now() - TimeForAppOpenAds > std::chrono::seconds(5)) {
    setTime1ForAds();
    return true;
  }
  return false;
}

void Ads_Manager::setTime1ForAds() {
  TimeForAppOpenAds = Now();
}

// Decides whether a return to the foreground shows an app-open ad. Sound, time and banners are
// restored first, so they come back even when a later check ends the method.
void Ads_Manager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus || !IsLiveInstance()) return;
  ResumeGame();
  Invoke("RestoreBannersAfterResume", 0.2f);
  // Until the cold-start ad has been triggered, returns show nothing, and the skip flag is left as
  // it is.
  if (firstOpen) return;
  if (OppenApp_Not_Shown) {
    // The flag covers a single return: an ad that has just closed gives focus back to the game,
    // and without this an app-open ad could follow it straight away.
    OppenApp_Not_Shown = false;
    return;
  }
  // Must stay after the flag check, because a successful call restarts the interval; a skipped
  // return should not use it up.
  if (!isDealayCompleteForAppOpenAds()) return;
  if (isAdmobAppOpen) {
    Log(">>>>>show addmob app oppen");
    ShowAdmobAppOpenAd();
  } else {
    ShowAppOpen();
  }
}

}  // namespace Varkhold
