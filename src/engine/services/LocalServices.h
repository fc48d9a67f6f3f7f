// The local implementations behind the service interfaces (engine-internal; game code uses
// the interfaces in Services.h).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/services/Services.h"

namespace engine {

// The outcome of one load, decided when its answer comes due.
struct LoadOutcome {
  // False both when offline and when the draw failed; offline tells the two apart.
  bool filled = false;
  bool offline = false;
  // Set for failed loads too, where it supplies the error text.
  AdUnitProfile profile;
};

// Shared by both networks: fill draws (their own generator, so ads never shift the game's
// random sequence) and the no-network rule.
class LoadDecider {
 public:
  LoadDecider(ServiceHub& hub, std::uint64_t seed) : hub_(hub), random_(seed) {}
  LoadOutcome Decide(const NetworkProfile& network, AdFormat format, const std::string& adUnit);

 private:
  ServiceHub& hub_;
  // Seeded once and advanced by each draw, so the fills depend on the seed and on the order in
  // which loads come due.
  std::mt19937_64 random_;
};

// Keeps every ad as an entry under its ad unit id. The public methods for each format are thin:
// they pick the map, callback set or AdFormat and forward to one shared private routine.
class LocalMaxNetwork final : public MaxNetwork {
 public:
  LocalMaxNetwork(ServiceHub& hub, std::uint64_t seed) : hub_(hub), decider_(hub, seed) {}

  void SetHasUserConsent(bool consent) override { consent_ = consent; }
  void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
  void InitializeSdk(const std::vector<std::string>& adUnitIds) override;
  bool IsInitialized() const override { return initialized_; }

  void CreateBanner(const std::string& adUnit, const MaxBannerConfig& config) override;
  void SetBannerBackgroundColor(const std::string& adUnit, Color color) override;
  // Besides setting the flag, this may report revenue if the banner has loaded and not yet been
  // counted.
  void ShowBanner(const std::string& adUnit) override { SetVisible(banners_, Banner, adUnit, true); }
  void HideBanner(const std::string& adUnit) override { SetVisible(banners_, Banner, adUnit, false); }
  // Erasing is enough to cancel a pending load or revenue event, since both look the unit up again
  // before acting.
  void DestroyBanner(const std::string& adUnit) override { banners_.erase(adUnit); }
  void UpdateBannerPosition(const std::string& adUnit, MaxAdViewPosition position) override;
  MaxViewState BannerState(const std::string& adUnit) const override { return StateOf(banners_, adUnit); }

  void CreateMRec(const std::string& adUnit, MaxAdViewPosition position) override;
  void ShowMRec(const std::string& adUnit) override { SetVisible(mrecs_, MRec, adUnit, true); }
  void HideMRec(const std::string& adUnit) override { SetVisible(mrecs_, MRec, adUnit, false); }
  void DestroyMRec(const std::string& adUnit) override { mrecs_.erase(adUnit); }
  void UpdateMRecPosition(const std::string& adUnit, MaxAdViewPosition position) override;
  MaxViewState MRecState(const std::string& adUnit) const override { return StateOf(mrecs_, adUnit); }

  void LoadInterstitial(const std::string& adUnit) override { Load(AdFormat::Interstitial, adUnit); }
  bool IsInterstitialReady(const std::string& adUnit) const override {
    return Ready(AdFormat::Interstitial, adUnit);
  }
  void ShowInterstitial(const std::string& adUnit) override { Show(AdFormat::Interstitial, adUnit); }
  void LoadRewardedAd(const std::string& adUnit) override { Load(AdFormat::Rewarded, adUnit); }
  bool IsRewardedAdReady(const std::string& adUnit) const override {
    return Ready(AdFormat::Rewarded, adUnit);
  }
  void ShowRewardedAd(const std::string& adUnit) override { Show(AdFormat::Rewarded, adUnit); }
  void LoadAppOpenAd(const std::string& adUnit) override { Load(AdFormat::AppOpen, adUnit); }
  bool IsAppOpenAdReady(const std::string& adUnit) const override { return Ready(AdFormat::AppOpen, adUnit); }
  void ShowAppOpenAd(const std::string& adUnit) override { Show(AdFormat::AppOpen, adUnit); }

  // Everything on screen, for drawing.
  struct View {
    AdFormat format = AdFormat::Banner;
    MaxViewState state;
    // Compared by timers and posted events to see whether the view is still the one they were
    // started for.
    std::uint64_t generation = 0;
    // True once this load's revenue event has been posted; a new load clears it.
    bool impressed = false;
    // Filled by a successful load, so it has meaning once state.loaded is true.
    AdUnitProfile profile;
  };
  // Refers to the live map, so creating or destroying a banner while iterating changes what is
  // being walked.
  const std::map<std::string, View>& Banners() const { return banners_; }
  const std::map<std::string, View>& MRecs() const { return mrecs_; }

 private:
  // A unit is idle, loading or loaded; the two flags are never both true, because Load refuses to
  // start in either state and clears loading before it sets loaded.
  struct FullscreenUnit {
    bool loading = false;
    // Set by a filled load and cleared by Show, which uses the ad up.
    bool loaded = false;
    std::uint64_t generation = 0;
    AdUnitProfile profile;
  };
  using ViewMap = std::map<std::string, View>;

  // The map and callback set must belong to the same format and be members of this object, since
  // delayed calls keep references to both.
  void CreateView(ViewMap& views, MaxViewCallbacks& callbacks, AdFormat format, const std::string& adUnit,
                  MaxAdViewPosition position);
  void SetVisible(ViewMap& views, MaxViewCallbacks& callbacks, const std::string& adUnit, bool visible);
  void Impress(ViewMap& views, MaxViewCallbacks& callbacks, const std::string& adUnit);
  static MaxViewState StateOf(const ViewMap& views, const std::string& adUnit);
  void Load(AdFormat format, const std::string& adUnit);
  bool Ready(AdFormat format, const std::string& adUnit) const;
  void Show(AdFormat format, const std::string& adUnit);
  MaxFullscreenCallbacks& CallbacksOf(AdFormat format);
  MaxAdInfo Info(AdFormat format, const std::string& adUnit, const AdUnitProfile& profile) const;

  ServiceHub& hub_;
  LoadDecider decider_;
  bool consent_ = false;
  std::string sdkKey_;
  bool initializing_ = false;
  bool initialized_ = false;
  // Shared by banners, MRecs and full-screen units. It starts at 1, so an issued number never
  // equals the default 0 of a fresh entry.
  std::uint64_t nextGeneration_ = 1;
  ViewMap banners_;
  ViewMap mrecs_;
  // The format is part of the key, so one ad unit id used for two formats keeps separate ads.
  std::map<std::pair<AdFormat, std::string>, FullscreenUnit> fullscreen_;
};

// Unlike the MAX-like network, this one stores no ad state: banners and full-screen ads are
// objects owned by the caller, and the network supplies timing and fill decisions.
class LocalAdMobNetwork final : public AdMobNetwork {
 public:
  LocalAdMobNetwork(ServiceHub& hub, std::uint64_t seed) : hub_(hub), decider_(hub, seed) {}

  void Initialize(std::function<void(const AdMobInitStatus&)> onComplete) override;
  bool IsInitialized() const override { return initialized_; }
  std::shared_ptr<AdMobBannerView> CreateBannerView(const std::string& adUnit, AdMobSize size,
                                                    AdMobPosition position) override;
  void LoadInterstitialAd(const std::string& adUnit, const AdMobRequest& request,
                          AdMobLoadCompletion completion) override;
  void LoadAppOpenAd(const std::string& adUnit, const AdMobRequest& request,
                     AdMobLoadCompletion completion) override;

  // Live banner views, for drawing.
  std::vector<std::shared_ptr<AdMobBannerView>> Views();
  // Banners reach the hub and the fill draws through these accessors, so a banner must not be used
  // after its network is gone.
  ServiceHub& Hub() { return hub_; }
  LoadDecider& Decider() { return decider_; }

 private:
  void LoadFullscreen(AdFormat format, const std::string& adUnit, AdMobLoadCompletion completion);
  ServiceHub& hub_;
  LoadDecider decider_;
  bool initialized_ = false;
  // Weak, so listing a banner for drawing does not keep it alive after its owner lets go.
  std::vector<std::weak_ptr<AdMobBannerView>> views_;
};

// Keeps events in memory and appends them to a file. Whether an event is accepted depends on the
// collection switch and on the last completed dependency check.
class LocalAnalytics final : public AnalyticsService {
 public:
  LocalAnalytics(ServiceHub& hub, std::filesystem::path file, bool unavailable);

  bool CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onResult,
                                    std::string* error) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled_ = enabled; }
  // Forwards to the other overload, so the acceptance test sits in one place.
  void LogEvent(const std::string& name) override { LogEvent(name, {}); }
  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  const std::vector<AnalyticsEvent>& SentEvents() const override { return sent_; }

  // Read when a check's timer fires, so it also affects a check that is already waiting.
  void SetDependencyResult(DependencyStatus status) { result_ = status; }
  // While this text is not empty, checks fail to start and report it as their error.
  void SetStartError(std::string error) { startError_ = std::move(error); }

 private:
  ServiceHub& hub_;
  std::filesystem::path file_;
  // What the next check will report; it does not block events until a check has delivered it.
  DependencyStatus result_;
  std::string startError_;
  // Stays false until a check finishes, so events logged before that are accepted.
  bool knownUnavailable_ = false;
  bool collectionEnabled_ = true;
  std::vector<AnalyticsEvent> sent_;
};

// Values pass through two stages: a fetch fills fetched_, and activation moves them to active_.
// The getters look in active_ and then in defaults_, so fetched values stay unseen until
// ActivateAsync.
class LocalRemoteConfig final : public RemoteConfigService {
 public:
  LocalRemoteConfig(ServiceHub& hub, std::filesystem::path serverFile);

  void SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults,
                        std::function<void()> onDone) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void(const FetchTaskResult&)> onDone) override;
  void ActivateAsync(std::function<void(bool)> onDone) override;
  ConfigInfo Info() const override { return info_; }

  bool GetBoolean(const std::string& key) override;
  std::int64_t GetLong(const std::string& key) override;
  double GetDouble(const std::string& key) override;
  std::string GetString(const std::string& key) override;
  ConfigValueSource GetSource(const std::string& key) const override;

  // Applies to one FetchAsync call, after which the outcome returns to Serve.
  void SetNextFetchOutcome(FetchOutcome outcome) { outcome_ = outcome; }

 private:
  // Reads the server's file; false (with the reason Invalid) when it is malformed.
  bool ReadServer(std::map<std::string, std::string>& out) const;
  // Null when the key has no active value. The pointer leads into active_, so it must not be kept
  // across an activation.
  const std::string* RemoteText(const std::string& key) const;
  void ReportUnconverted(const std::string& key, const std::string& text, const char* type);

  ServiceHub& hub_;
  std::filesystem::path serverFile_;
  FetchOutcome outcome_ = FetchOutcome::Serve;
  std::map<std::string, RemoteDefault> defaults_;
  std::map<std::string, std::string> fetched_;
  // Kept apart from fetched_, because a successful fetch may hold no values and must still count
  // as one to activate.
  bool hasFetched_ = false;
  std::map<std::string, std::string> active_;
  ConfigInfo info_;
  // Pairs of key and type already logged, which keeps repeated reads from filling the log.
  std::set<std::pair<std::string, std::string>> reported_;
};

class LocalAdRevenue final : public AdRevenueService {
 public:
  explicit LocalAdRevenue(std::filesystem::path file) : file_(std::move(file)) {}
  void LogAdRevenue(const AdRevenueReport& report) override;
  const std::vector<AdRevenueReport>& Reports() const override { return reports_; }

 private:
  std::filesystem::path file_;
  // Kept even when writing the file fails.
  std::vector<AdRevenueReport> reports_;
};

// Appends one line to a file (creating its folder); false when it could not be written.
bool AppendLine(const std::filesystem::path& file, const std::string& line);

}  // namespace engine
