/*
 * Simulates two ad networks on the hub's timers and main-thread queue, drawing every answer from
 * the hub's ad profile. Each load waits for the profile's latency and then asks LoadDecider
 * whether it fills, so the network state and profile that count are those at the due time. The
 * MAX-like half keeps its state in maps keyed by ad unit and reports through shared callback sets,
 * while the AdMob-like half hands out ad objects that carry their own state and events. Generation
 * numbers let a late timer notice that its request was replaced. Full-screen ads of both halves go
 * through the hub, which allows one at a time.
 */
#include <algorithm>

#include "engine/services/LocalServices.h"

namespace engine {

namespace {
constexpr int kMaxNoFill = 204;
constexpr int kMaxNoNetwork = -1009;
constexpr int kMaxNotReady = -23;
constexpr int kAdMobNetworkError = 2;
constexpr int kAdMobNoFill = 3;
constexpr const char* kAdMobAdapter = "com.google.ads.mediation.admob.AdMobAdapter";

const char* MaxFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::MRec:
      return "MREC";
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
      return "REWARDED";
    case AdFormat::AppOpen:
      return "APPOPEN";
  }
  return "BANNER";
}

// Converts dollars to millionths, rounding to the nearest by adding 0.5 before the cast truncates:
// 0.0025 becomes 2500.5 and then 2500. The negated test also sends NaN to 0, and the cap comes
// before the multiplication so the product stays bounded.
std::int64_t Micros(double dollars) {
  if (!(dollars > 0)) return 0;
  return static_cast<std::int64_t>(std::min(dollars, AdsProfile::kMaxRevenue) * 1'000'000.0 + 0.5);
}
}  // namespace

// The enum value is the index, so the table must follow the enum's order and grow with it.
const char* MaxAdViewPositionName(MaxAdViewPosition position) {
  static const char* names[] = {"TopLeft",     "TopCenter",  "TopRight",     "Centered",   "CenterLeft",
                                "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
  return names[static_cast<int>(position)];
}

const char* AdMobPositionName(AdMobPosition position) {
  static const char* names[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                "BottomLeft", "BottomRight", "Center"};
  return names[static_cast<int>(position)];
}

// The division is in whole units: width 320 gives 40 and is raised to 50, 600 gives 75, and 800
// gives 100 and is lowered to 90.
AdMobSize AdMobSize::AnchoredAdaptive(int width) {
  // Anchored adaptive banners take about an eighth of the width, within the network's bounds.
  int height = std::clamp(width / 8, 50, 90);
  return {Kind::AnchoredAdaptive, width, height};
}

LoadOutcome LoadDecider::Decide(const NetworkProfile& network, AdFormat format, const std::string& adUnit) {
  LoadOutcome out;
  // Copied before any early return, because callers take the failure text from this profile when
  // the load does not fill.
  out.profile = network.For(format, adUnit);
  // Offline is tested before the draw, so an offline load uses up no random number.
  if (!hub_.Device().HasNetwork()) {
    out.offline = true;
    return out;
  }
  double fill = out.profile.fill;
  // A fill of 1 or more succeeds and one of 0 or less fails, both without a draw. Between them the
  // draw must fall below fill: with 0.25, a draw of 0.1 fills and 0.6 does not.
  if (fill >= 1)
    out.filled = true;
  else if (fill > 0)
    out.filled = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < fill;
  return out;
}

// ---- MAX-like network -----------------------------------------------------------------------

void LocalMaxNetwork::InitializeSdk(const std::vector<std::string>& adUnitIds) {
  (void)adUnitIds;
  // A repeated call after start-up still gets its event, through the queue rather than from inside
  // this call.
  if (initialized_) {
    hub_.Post([this] { OnSdkInitializedEvent.Raise(); });
    return;
  }
  // A call made while start-up is pending adds no second timer; the one event already due answers
  // both calls.
  if (initializing_) return;
  initializing_ = true;
  hub_.After(hub_.Profile().max.initSeconds, [this] {
    // The flags change before the event is raised, so a handler that asks IsInitialized() gets
    // true.
    initialized_ = true;
    initializing_ = false;
    OnSdkInitializedEvent.Raise();
  });
}

MaxAdInfo LocalMaxNetwork::Info(AdFormat format, const std::string& adUnit,
                                const AdUnitProfile& profile) const {
  return {adUnit, MaxFormatName(format), profile.network, profile.revenue};
}

// Creates the view and starts its one load; views have no separate load call here. The timer holds
// this, the map and the callback set by reference, so the network must outlive the hub's pending
// calls.
void LocalMaxNetwork::CreateView(ViewMap& views, MaxViewCallbacks& callbacks, AdFormat format,
                                 const std::string& adUnit, MaxAdViewPosition position) {
  View& view = views[adUnit];
  // Creating an ad unit that already exists resets it completely, including its loaded flag,
  // background and visibility.
  view = View{};
  view.format = format;
  view.state.exists = true;
  view.state.position = position;
  // If a unit is created as generation 5, destroyed and created again as 6, the timer of 5 finds 6
  // in the map and stops. Looking up by ad unit alone would let the old timer complete the new
  // view.
  view.generation = nextGeneration_++;
  std::uint64_t generation = view.generation;
  hub_.After(
      hub_.Profile().max.For(format, adUnit).latency, [this, &views, &callbacks, format, adUnit, generation] {
        auto it = views.find(adUnit);
        if (it == views.end() || it->second.generation != generation) return;
        LoadOutcome outcome = decider_.Decide(hub_.Profile().max, format, adUnit);
        if (!outcome.filled) {
          MaxErrorInfo error = outcome.offline
                                   ? MaxErrorInfo{kMaxNoNetwork, "NoNetwork", "No network connection"}
                                   : MaxErrorInfo{kMaxNoFill, outcome.profile.error, outcome.profile.message};
          callbacks.OnAdLoadFailedEvent.Raise(adUnit, error);
          return;
        }
        // The state is stored before the event, so a handler that queries the view already sees it
        // loaded.
        it->second.state.loaded = true;
        it->second.impressed = false;
        it->second.profile = outcome.profile;
        callbacks.OnAdLoadedEvent.Raise(adUnit, Info(format, adUnit, outcome.profile));
        // Impress looks the unit up again instead of using the iterator, since the loaded handler
        // may have hidden or destroyed the view.
        Impress(views, callbacks, adUnit);
      });
}

// Reports revenue once per load, when the view is both loaded and visible. Load completion and
// SetVisible both call it, so whichever condition is met last triggers the report.
void LocalMaxNetwork::Impress(ViewMap& views, MaxViewCallbacks& callbacks, const std::string& adUnit) {
  auto it = views.find(adUnit);
  if (it == views.end()) return;
  View& view = it->second;
  if (!view.state.loaded || !view.state.visible || view.impressed) return;
  // Set before the event is posted; otherwise hiding and showing again before the queue runs would
  // post the revenue twice.
  view.impressed = true;
  MaxAdInfo info = Info(view.format, adUnit, view.profile);
  std::uint64_t generation = view.generation;
  hub_.Post([&views, &callbacks, adUnit, info, generation] {
    auto found = views.find(adUnit);
    // A view destroyed or recreated while the event waited is not paid. One that was merely hidden
    // still is, because visibility is not tested again.
    if (found == views.end() || found->second.generation != generation) return;
    callbacks.OnAdRevenuePaidEvent.Raise(adUnit, info);
  });
}

void LocalMaxNetwork::SetVisible(ViewMap& views, MaxViewCallbacks& callbacks, const std::string& adUnit,
                                 bool visible) {
  auto it = views.find(adUnit);
  // Showing or hiding an unknown ad unit does nothing and is not remembered for a later create.
  if (it == views.end()) return;
  it->second.state.visible = visible;
  if (visible) Impress(views, callbacks, adUnit);
}

MaxViewState LocalMaxNetwork::StateOf(const ViewMap& views, const std::string& adUnit) {
  auto it = views.find(adUnit);
  // An ad unit without a view reads as a default-constructed state.
  return it == views.end() ? MaxViewState{} : it->second.state;
}

void LocalMaxNetwork::CreateBanner(const std::string& adUnit, const MaxBannerConfig& config) {
  CreateView(banners_, Banner, AdFormat::Banner, adUnit, config.position);
}

void LocalMaxNetwork::SetBannerBackgroundColor(const std::string& adUnit, Color color) {
  if (auto it = banners_.find(adUnit); it != banners_.end()) it->second.state.background = color;
}

void LocalMaxNetwork::UpdateBannerPosition(const std::string& adUnit, MaxAdViewPosition position) {
  if (auto it = banners_.find(adUnit); it != banners_.end()) it->second.state.position = position;
}

void LocalMaxNetwork::CreateMRec(const std::string& adUnit, MaxAdViewPosition position) {
  CreateView(mrecs_, MRec, AdFormat::MRec, adUnit, position);
}

void LocalMaxNetwork::UpdateMRecPosition(const std::string& adUnit, MaxAdViewPosition position) {
  if (auto it = mrecs_.find(adUnit); it != mrecs_.end()) it->second.state.position = position;
}

// Any format other than Rewarded and AppOpen gets the Interstitial set.
MaxFullscreenCallbacks& LocalMaxNetwork::CallbacksOf(AdFormat format) {
  if (format == AdFormat::Rewarded) return Rewarded;
  if (format == AdFormat::AppOpen) return AppOpen;
  return Interstitial;
}

// Starts a load for one full-screen unit, or answers from the ad already held. The map entry is
// created on first use and stays, so later loads and shows reuse it.
void LocalMaxNetwork::Load(AdFormat format, const std::string& adUnit) {
  FullscreenUnit& unit = fullscreen_[{format, adUnit}];
  // A second request during a load is dropped; the caller hears the outcome of the first.
  if (unit.loading) return;
  // An ad that is still unused is announced again with its stored profile, without a new wait or
  // draw.
  if (unit.loaded) {
    MaxAdInfo info = Info(format, adUnit, unit.profile);
    hub_.Post([this, format, adUnit, info] { CallbacksOf(format).OnAdLoadedEvent.Raise(adUnit, info); });
    return;
  }
  unit.loading = true;
  unit.generation = nextGeneration_++;
  std::uint64_t generation = unit.generation;
  hub_.After(hub_.Profile().max.For(format, adUnit).latency, [this, format, adUnit, generation] {
    FullscreenUnit& u = fullscreen_[{format, adUnit}];
    if (u.generation != generation) return;
    // Cleared before either event is raised, so a failure handler can call Load again at once
    // instead of being ignored as a duplicate.
    u.loading = false;
    LoadOutcome outcome = decider_.Decide(hub_.Profile().max, format, adUnit);
    if (!outcome.filled) {
      MaxErrorInfo error = outcome.offline
                               ? MaxErrorInfo{kMaxNoNetwork, "NoNetwork", "No network connection"}
                               : MaxErrorInfo{kMaxNoFill, outcome.profile.error, outcome.profile.message};
      CallbacksOf(format).OnAdLoadFailedEvent.Raise(adUnit, error);
      return;
    }
    u.loaded = true;
    u.profile = outcome.profile;
    CallbacksOf(format).OnAdLoadedEvent.Raise(adUnit, Info(format, adUnit, outcome.profile));
  });
}

bool LocalMaxNetwork::Ready(AdFormat format, const std::string& adUnit) const {
  // Uses find so that asking about an unknown unit adds no entry to the map.
  auto it = fullscreen_.find({format, adUnit});
  return it != fullscreen_.end() && it->second.loaded;
}

// Shows a loaded ad through the hub and ties the hub's shown, completed and closed steps to this
// format's events. Both refusals are reported by event, not by a return value.
void LocalMaxNetwork::Show(AdFormat format, const std::string& adUnit) {
  MaxFullscreenCallbacks& callbacks = CallbacksOf(format);
  auto failDisplay = [this, &callbacks, format, adUnit](const char* codeName, const char* message) {
    // The info comes from the configured profile, because a unit that never loaded has no stored
    // one.
    MaxAdInfo info = Info(format, adUnit, hub_.Profile().max.For(format, adUnit));
    MaxErrorInfo error{kMaxNotReady, codeName, message};
    hub_.Post(
        [&callbacks, adUnit, error, info] { callbacks.OnAdDisplayFailedEvent.Raise(adUnit, error, info); });
  };
  if (!Ready(format, adUnit)) return failDisplay("FullscreenAdNotReady", "The ad is not ready");
  // Checked before the ad is used up, so a unit refused here stays loaded and can be shown later.
  if (hub_.FullscreenShowing()) return failDisplay("FullscreenAdAlreadyShowing", "Another ad is showing");
  FullscreenUnit& unit = fullscreen_[{format, adUnit}];
  // Showing consumes the ad. Since loaded is cleared already here, the next Load may start while
  // this ad is still on screen.
  unit.loaded = false;
  // Copied now because such a load can overwrite unit.profile before the closing event is raised.
  MaxAdInfo info = Info(format, adUnit, unit.profile);
  // Indexed by AdFormat, so the order must match that enum. The public methods pass just
  // Interstitial, Rewarded and AppOpen.
  static const char* labels[] = {"", "", "MAX Interstitial", "MAX Rewarded", "MAX App Open"};
  ServiceHub::Fullscreen ad;
  ad.label = labels[static_cast<int>(format)];
  // Displayed is raised before revenue, and both carry the same info as the later hidden event.
  ad.onShown = [&callbacks, adUnit, info] {
    callbacks.OnAdDisplayedEvent.Raise(adUnit, info);
    callbacks.OnAdRevenuePaidEvent.Raise(adUnit, info);
  };
  if (format == AdFormat::Rewarded)
    ad.onCompleted = [this, adUnit, info] {
      // The reward hangs on completion, not on closing, so OnAdHiddenEvent alone does not mean
      // that a reward was earned.
      Rewarded.OnAdReceivedRewardEvent.Raise(adUnit, MaxReward{"coins", 1}, info);
    };
  ad.onClosed = [&callbacks, adUnit, info] { callbacks.OnAdHiddenEvent.Raise(adUnit, info); };
  hub_.ShowFullscreen(std::move(ad));
}

// ---- AdMob-like network ---------------------------------------------------------------------

namespace {

AdMobError OutcomeError(const LoadOutcome& outcome) {
  if (outcome.offline) return {kAdMobNetworkError, "Network error."};
  return {kAdMobNoFill, outcome.profile.message};
}

// The serial becomes the id, so 3 gives "local-3". Banners pass their own load count, full-screen
// ads the shared nextResponse counter.
AdMobResponseInfo ResponseFor(const AdUnitProfile& profile, std::uint64_t serial) {
  return {"local-" + std::to_string(serial), AdMobAdapterResponseInfo{profile.network, kAdMobAdapter}};
}

// A banner must be owned by a shared_ptr, because LoadAd and Impress call shared_from_this. Their
// delayed calls hold weak pointers, so dropping the last owner quietly ends pending work.
class LocalAdMobBanner final : public AdMobBannerView, public std::enable_shared_from_this<LocalAdMobBanner> {
 public:
  LocalAdMobBanner(LocalAdMobNetwork& network, std::string adUnit, AdMobSize size, AdMobPosition position)
      : network_(network), adUnit_(std::move(adUnit)), size_(size), position_(position) {}

  void LoadAd(const AdMobRequest&) override {
    if (destroyed_) return;
    // The newest request wins: after two calls in a row the timer of generation 1 finds 2 and
    // returns, so just the second load reports.
    std::uint64_t generation = ++generation_;
    std::weak_ptr<LocalAdMobBanner> weak = shared_from_this();
    ServiceHub& hub = network_.Hub();
    hub.After(hub.Profile().admob.For(AdFormat::Banner, adUnit_).latency, [weak, generation] {
      auto self = weak.lock();
      if (!self || self->destroyed_ || self->generation_ != generation) return;
      LoadOutcome outcome = self->network_.Decider().Decide(self->network_.Hub().Profile().admob,
                                                            AdFormat::Banner, self->adUnit_);
      if (!outcome.filled) {
        // A failed reload marks the banner unloaded but leaves the response info of the last
        // successful load in place.
        self->loaded_ = false;
        self->OnBannerAdLoadFailed.Raise(OutcomeError(outcome));
        return;
      }
      self->loaded_ = true;
      // Each successful load may record one new impression.
      self->impressed_ = false;
      self->profile_ = outcome.profile;
      self->response_ = ResponseFor(outcome.profile, generation);
      self->OnBannerAdLoaded.Raise();
      // Runs after the loaded event and tests destroyed_ itself, so a handler that destroys the
      // banner prevents the impression.
      self->Impress();
    });
  }
  void Show() override {
    if (destroyed_) return;
    visible_ = true;
    Impress();
  }
  void Hide() override { visible_ = false; }
  void SetPosition(AdMobPosition position) override { position_ = position; }
  // Final: no method clears destroyed_, and pending timers and posted events test it before
  // raising anything.
  void Destroy() override {
    destroyed_ = true;
    visible_ = false;
    loaded_ = false;
  }
  std::optional<AdMobResponseInfo> GetResponseInfo() const override { return response_; }
  const std::string& AdUnitId() const override { return adUnit_; }
  AdMobSize Size() const override { return size_; }
  AdMobPosition Position() const override { return position_; }
  bool IsVisible() const override { return visible_; }
  bool IsLoaded() const override { return loaded_; }
  bool IsDestroyed() const override { return destroyed_; }

 private:
  // Records the impression and payment of the current load once. It is reached from Show and from
  // load completion, so the order of the two does not matter.
  void Impress() {
    if (!visible_ || !loaded_ || impressed_ || destroyed_) return;
    impressed_ = true;
    AdMobValue value{Micros(profile_.revenue), "USD"};
    std::weak_ptr<LocalAdMobBanner> weak = shared_from_this();
    // The value is captured now, so a reload before the queue runs cannot change the amount paid.
    network_.Hub().Post([weak, value] {
      auto self = weak.lock();
      if (!self || self->destroyed_) return;
      self->OnAdImpressionRecorded.Raise();
      // Tested again because the impression handler may have destroyed the banner.
      if (!self->destroyed_) self->OnAdPaid.Raise(value);
    });
  }

  LocalAdMobNetwork& network_;
  std::string adUnit_;
  AdMobSize size_;
  AdMobPosition position_;
  // Starts visible, so a banner that loads without a Show call still records its impression.
  bool visible_ = true;
  bool loaded_ = false;
  bool destroyed_ = false;
  bool impressed_ = false;
  std::uint64_t generation_ = 0;
  AdUnitProfile profile_;
  std::optional<AdMobResponseInfo> response_;
};

// A single-use ad, created once its load has filled, so it has no loading state. Like the banner
// it must be owned by a shared_ptr.
class LocalAdMobFullScreen final : public AdMobFullScreenAd,
                                   public std::enable_shared_from_this<LocalAdMobFullScreen> {
 public:
  LocalAdMobFullScreen(ServiceHub& hub, AdFormat format, std::string adUnit, AdUnitProfile profile,
                       AdMobResponseInfo response)
      : hub_(hub),
        format_(format),
        adUnit_(std::move(adUnit)),
        profile_(std::move(profile)),
        response_(response) {}

  bool CanShowAd() const override { return !shown_ && !destroyed_; }
  void Show() override {
    std::weak_ptr<LocalAdMobFullScreen> weak = shared_from_this();
    auto fail = [&](const char* message) {
      AdMobError error{1, message};
      // The queued call copies the weak pointer and error, since the outer lambda's references end
      // with Show. A destroyed ad raises no failure.
      hub_.Post([weak, error] {
        if (auto self = weak.lock(); self && !self->destroyed_)
          self->OnAdFullScreenContentFailed.Raise(error);
      });
    };
    if (!CanShowAd()) return fail("The ad has already been shown or destroyed.");
    if (hub_.FullscreenShowing()) return fail("Another full-screen ad is showing.");
    // Set after both refusals, so an ad turned away because another is showing can be tried again.
    shown_ = true;
    AdMobValue value{Micros(profile_.revenue), "USD"};
    ServiceHub::Fullscreen ad;
    ad.label = format_ == AdFormat::AppOpen ? "AdMob App Open" : "AdMob Interstitial";
    ad.onShown = [weak, value] {
      auto self = weak.lock();
      if (!self || self->destroyed_) return;
      self->OnAdFullScreenContentOpened.Raise();
      // Each handler may destroy the ad, so the flag is tested before every further event.
      if (!self->destroyed_) self->OnAdImpressionRecorded.Raise();
      if (!self->destroyed_) self->OnAdPaid.Raise(value);
    };
    ad.onClosed = [weak] {
      if (auto self = weak.lock(); self && !self->destroyed_) self->OnAdFullScreenContentClosed.Raise();
    };
    hub_.ShowFullscreen(std::move(ad));
  }
  void Destroy() override { destroyed_ = true; }
  std::optional<AdMobResponseInfo> GetResponseInfo() const override { return response_; }
  const std::string& AdUnitId() const override { return adUnit_; }

 private:
  ServiceHub& hub_;
  AdFormat format_;
  std::string adUnit_;
  AdUnitProfile profile_;
  AdMobResponseInfo response_;
  bool shown_ = false;
  bool destroyed_ = false;
};

// Shared by every LocalAdMobNetwork in the process, so full-screen response ids do not repeat
// between instances.
std::uint64_t nextResponse = 1;

}  // namespace

// Each call waits on its own timer and gets its own callback. The adapter states are read from the
// profile when that timer is due.
void LocalAdMobNetwork::Initialize(std::function<void(const AdMobInitStatus&)> onComplete) {
  hub_.After(hub_.Profile().admob.initSeconds, [this, onComplete = std::move(onComplete)] {
    initialized_ = true;
    AdMobInitStatus status;
    for (const auto& [name, adapter] : hub_.Profile().admob.adapters)
      status[name] = {adapter.ready ? AdMobAdapterState::Ready : AdMobAdapterState::NotReady,
                      adapter.description, 0};
    if (onComplete) onComplete(status);
  });
}

std::shared_ptr<AdMobBannerView> LocalAdMobNetwork::CreateBannerView(const std::string& adUnit,
                                                                     AdMobSize size, AdMobPosition position) {
  auto view = std::make_shared<LocalAdMobBanner>(*this, adUnit, size, position);
  // Entries of released views are dropped here, so the list does not grow with every banner ever
  // made.
  std::erase_if(views_, [](const auto& weak) { return weak.expired(); });
  views_.push_back(view);
  return view;
}

// Returns owning pointers in creation order, which keeps the views alive while the caller draws
// them. Destroyed views are skipped even if someone still holds them.
std::vector<std::shared_ptr<AdMobBannerView>> LocalAdMobNetwork::Views() {
  std::vector<std::shared_ptr<AdMobBannerView>> out;
  for (const auto& weak : views_)
    if (auto view = weak.lock(); view && !view->IsDestroyed()) out.push_back(view);
  return out;
}

// The completion gets either an ad and a null error, or a null ad and an error. The error is a
// local variable, so the pointer must not be kept after the call.
void LocalAdMobNetwork::LoadFullscreen(AdFormat format, const std::string& adUnit,
                                       AdMobLoadCompletion completion) {
  hub_.After(hub_.Profile().admob.For(format, adUnit).latency, [this, format, adUnit, completion] {
    LoadOutcome outcome = decider_.Decide(hub_.Profile().admob, format, adUnit);
    if (!outcome.filled) {
      AdMobError error = OutcomeError(outcome);
      if (completion) completion(nullptr, &error);
      return;
    }
    auto ad = std::make_shared<LocalAdMobFullScreen>(hub_, format, adUnit, outcome.profile,
                                                     ResponseFor(outcome.profile, nextResponse++));
    // The network keeps no reference, so the ad lives just as long as the completion's receiver
    // holds it.
    if (completion) completion(ad, nullptr);
  });
}

void LocalAdMobNetwork::LoadInterstitialAd(const std::string& adUnit, const AdMobRequest&,
                                           AdMobLoadCompletion completion) {
  LoadFullscreen(AdFormat::Interstitial, adUnit, std::move(completion));
}

void LocalAdMobNetwork::LoadAppOpenAd(const std::string& adUnit, const AdMobRequest&,
                                      AdMobLoadCompletion completion) {
  LoadFullscreen(AdFormat::AppOpen, adUnit, std::move(completion));
}

}  // namespace engine
