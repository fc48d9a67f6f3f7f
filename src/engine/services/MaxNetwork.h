// MaxNetwork: the primary ad network (a mediation network in the style of AppLovin MAX), by role.
//
// - Initialise once: set the user's consent and the SDK key, then InitializeSdk; the
//   OnSdkInitializedEvent handlers run when the network is ready.
// - Ad units are named by their identifier. A banner or medium rectangle starts loading when it
//   is created and draws only while shown and loaded; full-screen units are loaded, asked
//   whether they are ready, and shown.
// - Every callback arrives through the main-thread queue, never inside the call that caused it.
// - Without network every load fails with the error code named "NoNetwork".
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/services/AdEvent.h"

namespace engine {

// The network's nine named places for a banner or medium rectangle.
enum class MaxAdViewPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};
const char* MaxAdViewPositionName(MaxAdViewPosition position);

// What the network tells about one ad: its unit, format, the network that filled it and the
// revenue of its impression (US dollars).
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
  std::string networkName;
  double revenue = 0;
};

struct MaxErrorInfo {
  int code = 0;
  std::string codeName;  // the network's own name of the error code ("NoFill", "NoNetwork"...)
  std::string message;
};

struct MaxReward {
  std::string label;
  int amount = 0;
};

struct MaxBannerConfig {
  MaxAdViewPosition position = MaxAdViewPosition::BottomCenter;
  bool adaptive = true;
};

using MaxAdEvent = AdEvent<const std::string&, const MaxAdInfo&>;
using MaxErrorEvent = AdEvent<const std::string&, const MaxErrorInfo&>;
using MaxDisplayErrorEvent = AdEvent<const std::string&, const MaxErrorInfo&, const MaxAdInfo&>;

// Callbacks of banners and medium rectangles.
struct MaxViewCallbacks {
  MaxAdEvent OnAdLoadedEvent;
  MaxErrorEvent OnAdLoadFailedEvent;
  MaxAdEvent OnAdClickedEvent;
  MaxAdEvent OnAdRevenuePaidEvent;
};

// Callbacks of interstitials, rewarded and app-open ads.
struct MaxFullscreenCallbacks {
  MaxAdEvent OnAdLoadedEvent;
  MaxErrorEvent OnAdLoadFailedEvent;
  MaxAdEvent OnAdDisplayedEvent;
  MaxDisplayErrorEvent OnAdDisplayFailedEvent;
  MaxAdEvent OnAdClickedEvent;
  MaxAdEvent OnAdHiddenEvent;
  MaxAdEvent OnAdRevenuePaidEvent;
};

struct MaxRewardedCallbacks : MaxFullscreenCallbacks {
  AdEvent<const std::string&, const MaxReward&, const MaxAdInfo&> OnAdReceivedRewardEvent;
};

// What a banner or medium rectangle looks like right now (for drawing and for tests).
struct MaxViewState {
  bool exists = false;
  bool loaded = false;
  bool visible = false;  // asked to show (it draws once loaded)
  MaxAdViewPosition position = MaxAdViewPosition::BottomCenter;
  Color background{0, 0, 0, 0};
};

class MaxNetwork {
 public:
  virtual ~MaxNetwork() = default;

  AdEvent<> OnSdkInitializedEvent;
  MaxViewCallbacks Banner;
  MaxViewCallbacks MRec;
  MaxFullscreenCallbacks Interstitial;
  MaxRewardedCallbacks Rewarded;
  MaxFullscreenCallbacks AppOpen;

  // ---- Start-up ------------------------------------------------------------------------
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  // Unit identifiers to preload may be given; none is the usual call.
  virtual void InitializeSdk(const std::vector<std::string>& adUnitIds = {}) = 0;
  virtual bool IsInitialized() const = 0;

  // ---- Banners -------------------------------------------------------------------------
  virtual void CreateBanner(const std::string& adUnit, const MaxBannerConfig& config) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnit, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnit) = 0;
  virtual void HideBanner(const std::string& adUnit) = 0;
  virtual void DestroyBanner(const std::string& adUnit) = 0;
  virtual void UpdateBannerPosition(const std::string& adUnit, MaxAdViewPosition position) = 0;
  virtual MaxViewState BannerState(const std::string& adUnit) const = 0;

  // ---- Medium rectangle ----------------------------------------------------------------
  virtual void CreateMRec(const std::string& adUnit, MaxAdViewPosition position) = 0;
  virtual void ShowMRec(const std::string& adUnit) = 0;
  virtual void HideMRec(const std::string& adUnit) = 0;
  virtual void DestroyMRec(const std::string& adUnit) = 0;
  virtual void UpdateMRecPosition(const std::string& adUnit, MaxAdViewPosition position) = 0;
  virtual MaxViewState MRecState(const std::string& adUnit) const = 0;

  // ---- Full-screen ads -----------------------------------------------------------------
  virtual void LoadInterstitial(const std::string& adUnit) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
  virtual void ShowInterstitial(const std::string& adUnit) = 0;
  virtual void LoadRewardedAd(const std::string& adUnit) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnit) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnit) = 0;
  virtual bool IsAppOpenAdReady(const std::string& adUnit) const = 0;
  virtual void ShowAppOpenAd(const std::string& adUnit) = 0;
};

}  // namespace engine
