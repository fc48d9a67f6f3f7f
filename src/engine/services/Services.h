// Services: the outside services of the game — the two ad networks, analytics, remote
// configuration and ad-revenue reporting — with local implementations that behave like the
// real ones, and the device facts they depend on.
//
// - One ServiceHub per Runtime, installed by InstallServices (the program does it at start);
//   a bare Runtime (tests) gets one on first use of the facade.
// - The hub keeps the services' own clock: real (unscaled) time as the frames see it, so ad
//   latencies and full-screen countdowns run on while the game's time scale is 0.
// - Everything the services call back is posted to the main-thread queue and runs at the
//   start of a later frame, never inside the call that caused it.
// - Full-screen ads: one at a time. Showing one takes the app's focus
//   (World::BroadcastFocus(false)); closing it gives it back after its close callbacks ran. It
//   stays up for the profile's fullscreenSeconds and then closes itself (in a window it draws
//   a countdown and a close button; CloseFullscreenAd is what a click on that button calls).
// - Secrets (the SDK key, ad unit identifiers) are never logged by the services; MaskSecret
//   gives the form a log line may carry.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/System.h"
#include "engine/base/Math.h"
#include "engine/services/AdMobNetwork.h"
#include "engine/services/AdRevenue.h"
#include "engine/services/AdsProfile.h"
#include "engine/services/Analytics.h"
#include "engine/services/MaxNetwork.h"
#include "engine/services/RemoteConfig.h"
#include "engine/services/ServiceDevice.h"

namespace engine {

class Runtime;

// What the remote-configuration server does with the next fetch (a test seam).
enum class FetchOutcome { Serve, Cancel, Fault, Pending };

class ServiceHub final : public System {
 public:
  explicit ServiceHub(Runtime& runtime);
  ~ServiceHub() override;

  MaxNetwork& Max();
  AdMobNetwork& AdMob();
  AnalyticsService& Analytics();
  RemoteConfigService& RemoteConfig();
  AdRevenueService& AdRevenue();
  ServiceDevice& Device();
  // The ad networks read it at every request, so changes take effect on the next load.
  AdsProfile& Profile();

  // ---- Test seams ------------------------------------------------------------------------
  void SetAnalyticsDependencyResult(DependencyStatus status);
  // The next dependency check fails to start with this error text ("" to start normally).
  void SetAnalyticsStartError(std::string error);
  void SetNextFetchOutcome(FetchOutcome outcome);

  // ---- Service clock and delivery --------------------------------------------------------
  // Seconds of real time since the runtime started, as the frames saw them.
  double Now() const;
  // Posts `callback` to the main-thread queue once `seconds` of real time have passed
  // (seconds <= 0: posted at once).
  void After(double seconds, std::function<void()> callback);
  void Post(std::function<void()> callback);

  // ---- Full-screen host ------------------------------------------------------------------
  struct Fullscreen {
    std::string label;                  // drawn on the overlay ("MAX Interstitial"...)
    std::function<void()> onShown;      // displayed / opened / impression / paid
    std::function<void()> onCompleted;  // the countdown ran out (rewards)
    std::function<void()> onClosed;     // hidden / closed
  };
  // False when another full-screen ad is up.
  bool ShowFullscreen(Fullscreen ad);
  bool FullscreenShowing() const;
  // Closes the full-screen ad once its countdown has run out; false before that or when none.
  bool CloseFullscreenAd();

  void OnInput() override;
  void OnRender() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The running game's services (Runtime::Current()'s hub).
class Services {
 public:
  static ServiceHub& Hub();
  // The hub if one is installed (for code that must not make one, such as a teardown).
  static ServiceHub* TryHub();
  static MaxNetwork& Max() { return Hub().Max(); }
  static AdMobNetwork& AdMob() { return Hub().AdMob(); }
  static AnalyticsService& Analytics() { return Hub().Analytics(); }
  static RemoteConfigService& RemoteConfig() { return Hub().RemoteConfig(); }
  static AdRevenueService& AdRevenue() { return Hub().AdRevenue(); }
  static ServiceDevice& Device() { return Hub().Device(); }
};

// Adds the service hub to a runtime (one line in InstallEngineSystems).
void InstallServices(Runtime& runtime);
// Registers the services' enumerations for content (ad view positions, dependency status).
void RegisterServiceTypes();

// A secret as a log line or dump may show it: all but the last four characters starred
// ("" stays "", four or fewer characters are all starred).
std::string MaskSecret(std::string_view secret);

}  // namespace engine
