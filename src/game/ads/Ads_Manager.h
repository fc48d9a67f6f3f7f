// Ads_Manager: the one ad controller of the app.
//
// - Starts both ad networks: MAX (primary) and AdMob (fallback, and the source of app-open
//   ads). Keeps two banner slots and one medium rectangle on screen under the switches of
//   Tesk_AdIDs, falls back from MAX to AdMob slot by slot and puts banners back after a
//   resume.
// - Slot 1 sits top right (its analytics event calls it right), slot 2 top left (left). Each
//   slot is served by one source at a time: MAX while its banner loads, AdMob once MAX failed
//   before it ever showed the slot or failed twice in a row after that. A failed MAX banner is
//   re-created on a back-off timer (2, 4, 8, 16, 32, then 64 s) so MAX always gets the slot
//   back when it delivers again.
// - Interstitials: ShowInterstitial starts with MAX, ShowAdmobInterstitial with AdMob; each
//   falls back to the other network. MAX loads retry on the same back-off; AdMob loads are
//   asked for again by the next show call. Rewarded ads come from MAX only.
// - App-open ads: three AdMob slots sharing one four-hour expiry (or MAX when isAdmobAppOpen is
//   false), shown at cold start, on a return to the foreground (at most once in 5 s, skipped
//   once after any full-screen ad or a click that leaves the app), after an interstitial and
//   after every Nth rewarded ad.
// - Every paid impression is reported to analytics and to the ad-revenue service, scaled by
//   `revenue_multiplier`; a value that is not a finite number is not reported.
// - Gameplay and menus only call the Show/Hide operations, after checking `instance`.
// - One live instance on a persistent object; a copy in a later scene removes itself.
// - The SDK key and ad unit identifiers are scene settings; a log line that names a unit shows
//   it masked.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/services/AdMobNetwork.h"
#include "engine/services/MaxNetwork.h"
#include "game/ads/AdmobId.h"
#include "game/core/AdEnums.h"

namespace Varkhold {

using RewardUserDelegate = std::function<void()>;

class Ads_Manager final : public engine::Component {
 public:
  // ---- Designer settings ---------------------------------------------------------------
  std::string MaxSdkKey;
  std::string LovinBanner;
  std::string LovinBanner2;
  std::string LovinMRec;
  std::string LovinInterstitial;
  std::string LovinRewarded;
  std::string LovinAppOpen;
  engine::MaxAdViewPosition _BannerPosition = engine::MaxAdViewPosition::TopRight;
  engine::MaxAdViewPosition _BannerPosition2 = engine::MaxAdViewPosition::TopLeft;
  bool isAdmobAppOpen = true;
  BannerPos _AdmobBannerPos = BannerPos::TopRight;
  BannerSize _AdmobBannerSize = BannerSize::Small;
  BannerPos _AdmobBanner2Pos = BannerPos::TopLeft;
  BannerSize _AdmobBanner2Size = BannerSize::Small;
  AdmobId ADMOB_ID;

  // ---- Process-wide state --------------------------------------------------------------
  static inline engine::Ref<Ads_Manager> instance;
  static inline AdType adsStatus = AdType::NoAds;
  static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
  static inline AdLoadingStatus smallBanner_2Status = AdLoadingStatus::NotLoaded;
  static inline bool isSmallBannerLoaded = false;
  static inline bool isSmallBanner_2Loaded = false;
  static inline bool OppenApp_Not_Shown = false;
  static inline bool interReward = false;
  static inline RewardUserDelegate NotifyReward;
  static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;
  static inline bool firstOpen = true;
  static inline std::chrono::system_clock::time_point TimeForAppOpenAds{};

  static constexpr int MaxFailsBeforeFallback = 2;

  // ---- Run-time state ------------------------------------------------------------------
  bool isBannerShowing = false;
  bool maxBanner1Ready = false;
  int banner1RetryAttempt = 0;
  bool maxBanner1EverShown = false;
  bool shouldShowAdmobBanner1 = false;
  bool wantBanner1Visible = true;
  bool isBanner2Showing = false;
  bool maxBanner2Ready = false;
  int banner2RetryAttempt = 0;
  bool maxBanner2EverShown = false;
  bool shouldShowAdmobBanner2 = false;
  bool wantBanner2Visible = true;
  std::shared_ptr<engine::AdMobBannerView> banner;
  std::shared_ptr<engine::AdMobBannerView> banner2;
  engine::AdMobSize bannerSize;
  engine::AdMobSize banner2Size;
  engine::AdMobPosition AdmobBannerPos = engine::AdMobPosition::Top;
  engine::AdMobPosition AdmobBanner2Pos = engine::AdMobPosition::Top;
  bool isMRecShowing = false;
  bool isAdmobInitialized = false;
  bool isAdmobBannerInitialized = false;
  bool admobLoadTriggered = false;
  int randomPercentage = 0;
  // Interstitial, rewarded and app-open state.
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  std::shared_ptr<engine::AdMobFullScreenAd> interstitialAd;
  int currentOccurrance = 1;
  std::shared_ptr<engine::AdMobFullScreenAd> appOpenAd;
  std::shared_ptr<engine::AdMobFullScreenAd> appOpenAd2;
  std::shared_ptr<engine::AdMobFullScreenAd> appOpenAd3;
  double APPOPEN_TIMEOUT = 4 * 60 * 60;  // seconds
  std::chrono::system_clock::time_point appOpenExpireTime{};

  // The wall clock the app-open expiry and the resume guard read; tests may replace it.
  static inline std::function<std::chrono::system_clock::time_point()> clockForTests;
  static std::chrono::system_clock::time_point Now();

  static void Register(engine::TypeBuilder<Ads_Manager>& t);
  // Puts the process-wide state back as a fresh launch has it (tests run several launches).
  static void ResetStatics();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;

  // ---- Operations for the game ---------------------------------------------------------
  void ShowSmallBanner();
  void ShowSmallBanner2();
  void HideSmallBanner();
  void HideSmallBanner2();
  void ShowMediumBanner();
  void HideMediumBanner();
  void SetBannerPos(BannerPos pos);
  void SetBanner2Pos(BannerPos pos);
  void ResetBannerPos(engine::MaxAdViewPosition pos);
  void ResetBanner2Pos(engine::MaxAdViewPosition pos);
  void ResetMediumBannerPos(engine::MaxAdViewPosition pos);
  bool IsMaxSmallBanner1Loaded() const { return isBannerShowing; }
  bool IsMaxSmallBanner_2Loaded() const { return isBanner2Showing; }
  bool IsAdmobSmallBannerReady() const { return isSmallBannerLoaded && banner != nullptr; }
  bool IsAdmobSmallBanner2Ready() const { return isSmallBanner_2Loaded && banner2 != nullptr; }
  bool IsBannerAdAvailable() const { return banner != nullptr; }
  bool IsBanner2AdAvailable() const { return banner2 != nullptr; }

  // ---- Start-up --------------------------------------------------------------------------
  void InitializeMaxlovin();
  void LoadAllAds();
  void InitializeAdmob();
  void MediationAdapterConsent(const std::string& AdapterClassname);
  void SendPercentageEvent();

  // ---- Banners ---------------------------------------------------------------------------
  void InitializeSmallBanner();
  void LoadSmallBanner();
  void LoadSmallBanner2();
  void ForceRetryMaxBanner1();
  void ForceRetryMaxBanner2();
  void LoadAdmobSmallBanner();
  void LoadAdmobSmallBanner2();
  void LoadAdmobBannerAd(const std::string& ID);
  void LoadAdmobBanner_2Ad(const std::string& ID);
  void ShowAdmobSmallBanner();
  void ShowAdmobSmallBanner2();
  void HideAdmobSmallBanner();
  void HideAdmobSmallBanner2();
  void DestroyBannerAd();
  void DestroyBannerAd2();
  void InitializeMediumBanner();
  void LoadMediumBanner();
  void RestoreBannersAfterResume();
  static engine::AdMobRequest CreateAdRequest() { return {}; }

  // ---- Interstitial and rewarded ---------------------------------------------------------
  void ShowInterstitial();
  void ShowAdmobInterstitial();
  bool ShowRewardedVideo();
  void ShowRewardedVideo(RewardUserDelegate _delegate);
  bool IsInterstitialAdReady() const { return interstitialAd != nullptr && interstitialAd->CanShowAd(); }
  bool IsInterstitialAdAvailable() const { return IsInterstitialAdReady(); }
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void LoadAdmobInterstitial();
  void LoadInterAd(const std::string& ID);
  void DestroyInterstitialAd();
  void InitializeRewardedAds();
  void LoadRewardedVideo();

  // ---- App-open --------------------------------------------------------------------------
  bool IsAppOpenAdAvailable() const;
  bool IsAppOpenAdAvailable2() const;
  bool IsAppOpenAdAvailable3() const;
  void ShowAppOpenWithCount();
  void ShowAppOpenWithCountForInter();
  void ShowAdmobAppOpenAd();
  void ShowAdmobAppOpenAd2();
  void ShowAdmobAppOpenAd3();
  void LoadAdmobAppOpenAd();
  void LoadAdmobAppOpenAd2();
  void LoadAdmobAppOpenAd3();
  void LoadAdmobOpenAd(const std::string& ID);
  void LoadAdmobOpenAd2(const std::string& ID);
  void LoadAdmobOpenAd3(const std::string& ID);
  void DestroyAppOpenAd();
  void DestroyAppOpenAd2();
  void DestroyAppOpenAd3();
  void InitializeAppOppen();
  void LoadAppOpen();
  void ShowAppOpen();
  bool isDealayCompleteForAppOpenAds();
  void setTime1ForAds();

  // ---- Revenue ---------------------------------------------------------------------------
  void OnAdRevenuePaidEventBanner(const std::string& adUnitId, const engine::MaxAdInfo& impressionData);
  void OnAdRevenuePaidEventBannerMRec(const std::string& adUnitId, const engine::MaxAdInfo& impressionData);
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::MaxAdInfo& impressionData);
  void OnAdRevenuePaidEventRewarded(const std::string& adUnitId, const engine::MaxAdInfo& impressionData);
  void OnAdRevenuePaidEventAppOpen(const std::string& adUnitId, const engine::MaxAdInfo& impressionData);
  void OnAdmobAdRevenuePaidEvent(const engine::AdMobValue* adValue,
                                 const std::optional<engine::AdMobAdapterResponseInfo>& adapterInfo,
                                 const std::string& adUnitId, const std::string& AdName);
  // The factor `revenue_multiplier` gives (1 when its text is not a number).
  static double RevenueFactor();

 private:
  struct Slot;
  Slot SlotOf(int number);
  bool IsLiveInstance() const { return instance.Get() == this; }

  void OnMaxInitialized();
  void OnAdmobInitialized(const engine::AdMobInitStatus& status);

  void LoadSmallBannerIn(Slot s);
  void ShowSmallBannerIn(Slot s);
  void HideSmallBannerIn(Slot s);
  void ForceRetryIn(Slot s);
  void ResetBannerPosIn(Slot s, engine::MaxAdViewPosition pos);
  void OnMaxBannerLoaded(Slot s);
  void OnMaxBannerFailed(Slot s, const engine::MaxErrorInfo& error);
  void LoadAdmobSmallBannerIn(Slot s);
  void LoadAdmobBannerAdIn(Slot s, const std::string& ID);
  void ShowAdmobSmallBannerIn(Slot s);
  void HideAdmobSmallBannerIn(Slot s);
  void DestroyBannerAdIn(Slot s);
  void RestoreSlot(Slot s);
  void OnMaxMRecLoaded(const std::string& adUnit);
  void OnMaxMRecFailed(const std::string& adUnit, const engine::MaxErrorInfo& error);
  void OnMaxViewClicked(const std::string& adUnit);

  struct AppOpenSlot;
  AppOpenSlot AppOpenSlotOf(int number);
  bool IsAppOpenAdAvailableIn(const std::shared_ptr<engine::AdMobFullScreenAd>& ad) const;
  void LoadAdmobAppOpenAdIn(int number);
  void LoadAdmobOpenAdIn(int number, const std::string& ID);
  void ShowAdmobAppOpenAdIn(int number);
  void DestroyAppOpenAdIn(int number);
  void ShowAppOpenChain(std::int64_t percent, std::int64_t count);
  void OnMaxInterstitialHidden();
  void OnMaxRewardedHidden();
  void MaxRevenue(const engine::MaxAdInfo& impressionData, bool logLine, const std::string* designEventUnit);
  // What every AdMob paid event does: a log line, then the revenue report.
  void ReportAdmobPaid(const engine::AdMobValue& value, const std::optional<engine::AdMobResponseInfo>& info,
                       const std::string& label, const std::string& ID, const std::string& AdName);
};

}  // namespace Varkhold
