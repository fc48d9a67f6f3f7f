// AdMobNetwork: the fallback ad network (in the style of Google Mobile Ads), by role.
//
// - Initialize once; its completion gets the status of every mediation adapter by class name.
//   The network's own adapter is the one whose class name contains "MobileAds".
// - Banner views are made by CreateBannerView and then loaded with a request; they draw while
//   shown (a view is shown from creation, as the network's own views are).
// - Interstitial and app-open ads are loaded by a static-style call whose completion gets the
//   ad or an error; the ad is then shown once.
// - Every callback and event arrives through the main-thread queue.
// - Without network every load fails.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/AdEvent.h"

namespace engine {

// The network's own numbering of banner positions.
enum class AdMobPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};
const char* AdMobPositionName(AdMobPosition position);

struct AdMobSize {
  enum class Kind { Banner, SmartBanner, Leaderboard, AnchoredAdaptive };
  Kind kind = Kind::Banner;
  int width = 320;  // density-independent pixels; the smart banner spans the screen
  int height = 50;
  static AdMobSize Banner() { return {Kind::Banner, 320, 50}; }
  static AdMobSize SmartBanner() { return {Kind::SmartBanner, -1, 50}; }
  static AdMobSize Leaderboard() { return {Kind::Leaderboard, 728, 90}; }
  // Anchored adaptive banner for the current orientation at `width`.
  static AdMobSize AnchoredAdaptive(int width);
  friend bool operator==(const AdMobSize&, const AdMobSize&) = default;
};

struct AdMobRequest {};

struct AdMobError {
  int code = 0;
  std::string message;
  const std::string& GetMessage() const { return message; }
};

// A paid event: value in millionths of the currency unit.
struct AdMobValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode = "USD";
};

struct AdMobAdapterResponseInfo {
  std::string adSourceName;
  std::string adapterClassName;
};

struct AdMobResponseInfo {
  std::string responseId;
  std::optional<AdMobAdapterResponseInfo> loadedAdapter;
};

enum class AdMobAdapterState { NotReady, Ready };

struct AdMobAdapterStatus {
  AdMobAdapterState state = AdMobAdapterState::NotReady;
  std::string description;
  int latencyMillis = 0;
};

using AdMobInitStatus = std::map<std::string, AdMobAdapterStatus>;

class AdMobBannerView {
 public:
  virtual ~AdMobBannerView() = default;

  AdEvent<> OnBannerAdLoaded;
  AdEvent<const AdMobError&> OnBannerAdLoadFailed;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<const AdMobValue&> OnAdPaid;

  virtual void LoadAd(const AdMobRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetPosition(AdMobPosition position) = 0;
  // After Destroy the view never raises an event again.
  virtual void Destroy() = 0;
  // The loaded ad's response, or nothing before a load has finished.
  virtual std::optional<AdMobResponseInfo> GetResponseInfo() const = 0;

  // ---- State (for drawing and tests) ---------------------------------------------------
  virtual const std::string& AdUnitId() const = 0;
  virtual AdMobSize Size() const = 0;
  virtual AdMobPosition Position() const = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsLoaded() const = 0;
  virtual bool IsDestroyed() const = 0;
};

// An interstitial or app-open ad that has loaded.
class AdMobFullScreenAd {
 public:
  virtual ~AdMobFullScreenAd() = default;

  AdEvent<> OnAdFullScreenContentOpened;
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<const AdMobError&> OnAdFullScreenContentFailed;
  AdEvent<> OnAdImpressionRecorded;
  AdEvent<> OnAdClicked;
  AdEvent<const AdMobValue&> OnAdPaid;

  // False once shown or destroyed.
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual std::optional<AdMobResponseInfo> GetResponseInfo() const = 0;
  virtual const std::string& AdUnitId() const = 0;
};

// Completion of a full-screen load: the ad, or nullptr with the error.
using AdMobLoadCompletion =
    std::function<void(std::shared_ptr<AdMobFullScreenAd> ad, const AdMobError* error)>;

class AdMobNetwork {
 public:
  virtual ~AdMobNetwork() = default;

  virtual void Initialize(std::function<void(const AdMobInitStatus&)> onComplete) = 0;
  virtual bool IsInitialized() const = 0;

  virtual std::shared_ptr<AdMobBannerView> CreateBannerView(const std::string& adUnit, AdMobSize size,
                                                            AdMobPosition position) = 0;
  virtual void LoadInterstitialAd(const std::string& adUnit, const AdMobRequest& request,
                                  AdMobLoadCompletion completion) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnit, const AdMobRequest& request,
                             AdMobLoadCompletion completion) = 0;
};

}  // namespace engine
