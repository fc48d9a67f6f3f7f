/*
 * Registers the ad manager's fields and operations, claims the single live instance and starts
 * both ad networks. Awake prepares the device and converts the banner settings; Start then
 * launches MAX and, without waiting for it, AdMob. Each network reports back through a callback:
 * OnMaxInitialized attaches the MAX events and loads its ads, while OnAdmobInitialized goes
 * through the adapters until MediationAdapterConsent finds the one that opens AdMob loading.
 * OnDestroy detaches the MAX handlers, which are registered with this object as their owner.
 */
#include "game/ads/Ads_Manager.h"

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "game/ads/AdFieldCodecs.h"
#include "game/ads/AdmobBannerLayout.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"
#include "game/core/FieldHelpers.h"
#include "game/core/PersistentInstance.h"

namespace Varkhold {

using engine::Log;

namespace {
// Devices with this much memory or less run at the lowest quality level.
constexpr int kLowMemoryMB = 1024;

// The event is dropped when no analytics handler exists, so callers need no check of their own.
void DesignEvent(const std::string& name) {
  if (Tesk_FirebaseHandler::Instance) Tesk_FirebaseHandler::Instance->DesignEvent(name);
}
}  // namespace

void Ads_Manager::Register(engine::TypeBuilder<Ads_Manager>& t) {
  using A = Ads_Manager;
  SecretField(t, "MaxSdkKey", &A::MaxSdkKey);
  SecretField(t, "LovinBanner", &A::LovinBanner);
  SecretField(t, "LovinBanner2", &A::LovinBanner2);
  SecretField(t, "LovinMRec", &A::LovinMRec);
  SecretField(t, "LovinInterstitial", &A::LovinInterstitial);
  SecretField(t, "LovinRewarded", &A::LovinRewarded);
  SecretField(t, "LovinAppOpen", &A::LovinAppOpen);
  // ADMOB_ID can be a plain Field although it holds identifiers, because its own codec masks them
  // in Write.
  t.Field("_BannerPosition", &A::_BannerPosition)
      .Field("_BannerPosition2", &A::_BannerPosition2)
      .Field("isAdmobAppOpen", &A::isAdmobAppOpen)
      .Field("_AdmobBannerPos", &A::_AdmobBannerPos)
      .Field("_AdmobBannerSize", &A::_AdmobBannerSize)
      .Field("_AdmobBanner2Pos", &A::_AdmobBanner2Pos)
      .Field("_AdmobBanner2Size", &A::_AdmobBanner2Size)
      .Field("ADMOB_ID", &A::ADMOB_ID);

  // These are static members, so &A::instance is an ordinary pointer and not a pointer to member;
  // that is why they are registered through a separate helper.
  StaticField(t, "instance", &A::instance);
  StaticField(t, "adsStatus", &A::adsStatus);
  StaticField(t, "smallBannerStatus", &A::smallBannerStatus);
  StaticField(t, "smallBanner_2Status", &A::smallBanner_2Status);
  StaticField(t, "isSmallBannerLoaded", &A::isSmallBannerLoaded);
  StaticField(t, "isSmallBanner_2Loaded", &A::isSmallBanner_2Loaded);
  StaticField(t, "OppenApp_Not_Shown", &A::OppenApp_Not_Shown);
  StaticField(t, "interReward", &A::interReward);
  StaticField(t, "NotifyReward", &A::NotifyReward);
  StaticField(t, "iAdStatus", &A::iAdStatus);
  StaticField(t, "firstOpen", &A::firstOpen);
  StaticField(t, "TimeForAppOpenAds", &A::TimeForAppOpenAds);

  t.Field("isBannerShowing", &A::isBannerShowing)
      .Field("maxBanner1Ready", &A::maxBanner1Ready)
      .Field("banner1RetryAttempt", &A::banner1RetryAttempt)
      .Field("maxBanner1EverShown", &A::maxBanner1EverShown)
      .Field("shouldShowAdmobBanner1", &A::shouldShowAdmobBanner1)
      .Field("wantBanner1Visible", &A::wantBanner1Visible)
      .Field("isBanner2Showing", &A::isBanner2Showing)
      .Field("maxBanner2Ready", &A::maxBanner2Ready)
      .Field("banner2RetryAttempt", &A::banner2RetryAttempt)
      .Field("maxBanner2EverShown", &A::maxBanner2EverShown)
      .Field("shouldShowAdmobBanner2", &A::shouldShowAdmobBanner2)
      .Field("wantBanner2Visible", &A::wantBanner2Visible)
      .Field("banner", &A::banner)
      .Field("banner2", &A::banner2)
      .Field("bannerSize", &A::bannerSize)
      .Field("banner2Size", &A::banner2Size)
      .Field("AdmobBannerPos", &A::AdmobBannerPos)
      .Field("AdmobBanner2Pos", &A::AdmobBanner2Pos)
      .Field("isMRecShowing", &A::isMRecShowing)
      .Field("isAdmobInitialized", &A::isAdmobInitialized)
      .Field("isAdmobBannerInitialized", &A::isAdmobBannerInitialized)
      .Field("admobLoadTriggered", &A::admobLoadTriggered)
      .Field("randomPercentage", &A::randomPercentage)
      .Field("interstitialRetryAttempt", &A::interstitialRetryAttempt)
      .Field("rewardedRetryAttempt", &A::rewardedRetryAttempt)
      .Field("interstitialAd", &A::interstitialAd)
      .Field("currentOccurrance", &A::currentOccurrance)
      .Field("appOpenAd", &A::appOpenAd)
      .Field("appOpenAd2", &A::appOpenAd2)
      .Field("appOpenAd3", &A::appOpenAd3)
      .Field("APPOPEN_TIMEOUT", &A::APPOPEN_TIMEOUT)
      .Field("appOpenExpireTime", &A::appOpenExpireTime);

  auto position = [](auto fn) {
    return [fn](A& a, const engine::OpArg& arg) {
      // A missing or non-integer argument becomes -1 and fails the range check below, so the
      // operation does nothing rather than pass on a value outside the enumeration.
      int v = std::holds_alternative<int>(arg) ? std::get<int>(arg) : -1;
      if (v < 0 || v > static_cast<int>(engine::MaxAdViewPosition::BottomRight)) return;
      (a.*fn)(static_cast<engine::MaxAdViewPosition>(v));
    };
  };
  auto bannerPos = [](void (A::*fn)(BannerPos)) {
    // Here a missing argument means position 0. An integer out of range needs no check, since
    // ToAdmobPosition refuses it and the slot keeps its position.
    return [fn](A& a, const engine::OpArg& arg) {
      (a.*fn)(static_cast<BannerPos>(std::holds_alternative<int>(arg) ? std::get<int>(arg) : 0));
    };
  };
  // SendPercentageEvent and the two ForceRetry names are also passed as text to Invoke, so a
  // rename has to be made in both places. ShowRewardedVideo is overloaded; its lambda picks the
  // version without a delegate and drops the returned bool.
  t.Op("ShowSmallBanner", &A::ShowSmallBanner)
      .Op("ShowSmallBanner2", &A::ShowSmallBanner2)
      .Op("HideSmallBanner", &A::HideSmallBanner)
      .Op("HideSmallBanner2", &A::HideSmallBanner2)
      .Op("ShowMediumBanner", &A::ShowMediumBanner)
      .Op("HideMediumBanner", &A::HideMediumBanner)
      .OpFn("SetBannerPos", engine::ArgKind::Int, bannerPos(&A::SetBannerPos))
      .OpFn("SetBanner2Pos", engine::ArgKind::Int, bannerPos(&A::SetBanner2Pos))
      .OpFn("ResetBannerPos", engine::ArgKind::Int, position(&A::ResetBannerPos))
      .OpFn("ResetBanner2Pos", engine::ArgKind::Int, position(&A::ResetBanner2Pos))
      .OpFn("ResetMediumBannerPos", engine::ArgKind::Int, position(&A::ResetMediumBannerPos))
      .Op("SendPercentageEvent", &A::SendPercentageEvent)
      .Op("ForceRetryMaxBanner1", &A::ForceRetryMaxBanner1)
      .Op("ForceRetryMaxBanner2", &A::ForceRetryMaxBanner2)
      .Op("RestoreBannersAfterResume", &A::RestoreBannersAfterResume)
      .Op("ShowInterstitial", &A::ShowInterstitial)
      .Op("ShowAdmobInterstitial", &A::ShowAdmobInterstitial)
      .OpFn("ShowRewardedVideo", engine::ArgKind::None,
            [](A& a, const engine::OpArg&) { a.ShowRewardedVideo(); })
      .Op("LoadInterstitial", &A::LoadInterstitial)
      .Op("LoadRewardedVideo", &A::LoadRewardedVideo)
      .Op("ShowAppOpenWithCount", &A::ShowAppOpenWithCount)
      .Op("ShowAdmobAppOpenAd", &A::ShowAdmobAppOpenAd)
      .Op("ShowAdmobAppOpenAd2", &A::ShowAdmobAppOpenAd2)
      .Op("ShowAdmobAppOpenAd3", &A::ShowAdmobAppOpenAd3);
}

// Covers the static members only; the slot flags and retry counters belong to the instance and
// start afresh with a new one.
void Ads_Manager::ResetStatics() {
  adsStatus = AdType::NoAds;
  smallBannerStatus = smallBanner_2Status = AdLoadingStatus::NotLoaded;
  isSmallBannerLoaded = isSmallBanner_2Loaded = false;
  OppenApp_Not_Shown = false;
  interReward = false;
  NotifyReward = nullptr;
  iAdStatus = AdLoadingStatus::NotLoaded;
  firstOpen = true;
  TimeForAppOpenAds = {};
  clockForTests = nullptr;
}

void Ads_Manager::Awake() {
  // The time scale and the sleep setting are applied before the instance check, so a duplicate in
  // a later scene applies them too.
  engine::Time::SetTimeScale(1);
  auto& device = engine::Services::Device();
  device.SetScreenNeverSleeps();
  if (!ClaimPersistentInstance(instance, *this)) return;
  // AdMob banners are requested and shown only while this is Ads, so it has to be set before Start
  // begins loading.
  adsStatus = AdType::Ads;
  if (device.SystemMemorySizeMB() <= kLowMemoryMB) device.SetQualityLevel(0, true);
  // The results are ignored on purpose of the defaults: a setting without a match leaves the
  // member's initial value in place.
  ToAdmobSize(_AdmobBannerSize, bannerSize);
  ToAdmobPosition(_AdmobBannerPos, AdmobBannerPos);
  ToAdmobSize(_AdmobBanner2Size, banner2Size);
  ToAdmobPosition(_AdmobBanner2Pos, AdmobBanner2Pos);
}

void Ads_Manager::Start() {
  // A duplicate that lost the claim in Awake must not start the networks a second time.
  if (!IsLiveInstance()) return;
  // 1 to 99: the percentage gates of the app-open chains compare against it.
  randomPercentage = engine::Random::Range(1, 99);
  Invoke("SendPercentageEvent", 4);
  OppenApp_Not_Shown = false;
  interReward = false;
  InitializeMaxlovin();
}

void Ads_Manager::OnDestroy() {
  // Without a hub there are no network events left to detach from.
  engine::ServiceHub* hub = engine::Services::TryHub();
  if (!hub) return;
  engine::MaxNetwork& max = hub->Max();
  // RemoveAll goes by owner, so it finds the handlers that were added with `this` whatever name
  // they were given.
  max.OnSdkInitializedEvent.RemoveAll(this);
  for (engine::MaxViewCallbacks* view : {&max.Banner, &max.MRec}) {
    view->OnAdLoadedEvent.RemoveAll(this);
    view->OnAdLoadFailedEvent.RemoveAll(this);
    view->OnAdClickedEvent.RemoveAll(this);
    view->OnAdRevenuePaidEvent.RemoveAll(this);
  }
  // A braced list in a range-for needs one element type, hence the casts to the common callback
  // type. The reward event is not part of that type and is removed separately after the loop.
  for (engine::MaxFullscreenCallbacks* ad :
       {static_cast<engine::MaxFullscreenCallbacks*>(&max.Interstitial),
        static_cast<engine::MaxFullscreenCallbacks*>(&max.Rewarded), &max.AppOpen}) {
    ad->OnAdLoadedEvent.RemoveAll(this);
    ad->OnAdLoadFailedEvent.RemoveAll(this);
    ad->OnAdDisplayedEvent.RemoveAll(this);
    ad->OnAdDisplayFailedEvent.RemoveAll(this);
    ad->OnAdClickedEvent.RemoveAll(this);
    ad->OnAdHiddenEvent.RemoveAll(this);
    ad->OnAdRevenuePaidEvent.RemoveAll(this);
  }
  max.Rewarded.OnAdReceivedRewardEvent.RemoveAll(this);
}

void Ads_Manager::InitializeMaxlovin() {
  engine::MaxNetwork& max = engine::Services::Max();
  max.SetHasUserConsent(true);
  Log("Initial Max AppLovin");
  engine::Ref<Ads_Manager> self(this);
  // The handler is attached before InitializeSdk so that an early completion is not missed. It
  // tests the Ref first because the callback may come after the manager is gone.
  max.OnSdkInitializedEvent.Add(this, "OnMaxInitialized", [self] {
    if (self) self->OnMaxInitialized();
  });
  max.SetSdkKey(MaxSdkKey);
  max.InitializeSdk();
  // AdMob is started right away instead of from OnMaxInitialized, so the fallback does not depend
  // on MAX finishing its own start.
  LoadAllAds();
}

void Ads_Manager::LoadAllAds() {
  Log("QX >> Admob:LoadAllAds");
  InitializeAdmob();
}

void Ads_Manager::InitializeAdmob() {
  Log("QX >> Admob:InitializeAdmob");
  engine::Ref<Ads_Manager> self(this);
  engine::Services::AdMob().Initialize([self](const engine::AdMobInitStatus& status) {
    if (self) self->OnAdmobInitialized(status);
  });
}

// For each ad kind the Initialize step comes before the load, so its handlers are in place when
// the first result arrives. InitializeSmallBanner loads both slots itself. The MAX app-open steps
// run only when AdMob does not serve that format.
void Ads_Manager::OnMaxInitialized() {
  Log("InitSuccess");
  InitializeSmallBanner();
  if (!isAdmobAppOpen) InitializeAppOppen();
  InitializeMediumBanner();
  InitializeInterstitialAds();
  if (!isAdmobAppOpen) LoadAppOpen();
  LoadMediumBanner();
  LoadInterstitial();
  InitializeRewardedAds();
}

void Ads_Manager::OnAdmobInitialized(const engine::AdMobInitStatus& status) {
  Log("QX >> Admob:Initialized");
  // Adapters that are not ready are only logged; each of the others is offered to
  // MediationAdapterConsent, which ignores all but a MobileAds class.
  for (const auto& [className, adapter] : status) {
    if (adapter.state == engine::AdMobAdapterState::NotReady) {
      Log("QX >> Adapter: " + adapter.description + " not ready.Name=" + className);
    } else {
      Log("QX >> Adapter: " + className + " is initialized.");
      MediationAdapterConsent(className);
    }
  }
}

void Ads_Manager::MediationAdapterConsent(const std::string& AdapterClassname) {
  Log("QX >> AdapterClassname = " + AdapterClassname);
  if (AdapterClassname.find("MobileAds") == std::string::npos) return;
  Log("QX >> Matched MobileAds");
  Log("QX >> Admob consent is send");
  // Must be set before the loads below: LoadAdmobSmallBannerIn makes no request while
  // isAdmobInitialized is false.
  isAdmobInitialized = isAdmobBannerInitialized = true;
  Log("QX >> Admob:BannerLoading2");
  // AdMob banners are always preloaded, kept hidden as a standby while MAX serves the slot.
  LoadAdmobSmallBanner();
  LoadAdmobSmallBanner2();
  // The banner loads above have their own checks against repeated requests. This flag does the
  // same for the full-screen loads, which run once even if a second adapter name matches.
  if (admobLoadTriggered) return;
  admobLoadTriggered = true;
  if (isAdmobAppOpen) {
    LoadAdmobAppOpenAd();
    // The count decides how many app-open slots are filled: 1 loads the first, 2 loads two, and 3
    // or more loads all three.
    if (Tesk_AdIDs::App_open_count == 2) LoadAdmobAppOpenAd2();
    if (Tesk_AdIDs::App_open_count > 2) {
      LoadAdmobAppOpenAd2();
      LoadAdmobAppOpenAd3();
    }
  }
  LoadAdmobInterstitial();
}

// Runs four seconds after Start through Invoke. With App_open_count at 3 the event is
// first_app_open_called_times_3_dw.
void Ads_Manager::SendPercentageEvent() {
  DesignEvent("first_app_open_called_times_" + std::to_string(Tesk_AdIDs::App_open_count) + "_dw");
}

}  // namespace Varkhold
