/*
 * Runs the local ad, analytics, remote configuration and revenue services behind one hub and gives
 * them a clock, delayed callbacks and a single full-screen ad slot. Callbacks go to the runtime's
 * queue: Post puts them there directly, while After parks them in a timer list that OnInput
 * empties as they fall due. ShowFullscreen fills the slot, and OnInput or CloseFullscreenAd frees
 * it once the countdown is over. OnRender reads the same state to draw banners, rectangles and the
 * full-screen ad. The hub is a system of the runtime, found or added through the functions at the
 * end.
 */
#include "engine/services/Services.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/render/Overlay2D.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// A full-screen ad in a window waits this long for its close button before closing itself.
constexpr double kWindowCloseGrace = 5.0;

// The due time is in the hub's unscaled seconds; order is a running number that settles ties
// between timers due at the same moment.
struct Timer {
  double due;
  std::uint64_t order;
  std::function<void()> callback;
};

std::filesystem::path ChooseFile(const std::string& option, const std::filesystem::path& dataDir,
                                 const char* name) {
  // A path given as an option is used as it stands, not resolved against the data directory.
  return option.empty() ? dataDir / name : std::filesystem::path(option);
}

}  // namespace

struct ServiceHub::Impl {
  // The hub reference is handed on while the hub's own impl_ is still unset, so service
  // constructors may store it but must not call hub methods that use impl_. Each network mixes the
  // run's seed, or 0 without one, with a different constant, so the two start from different
  // seeds.
  Impl(ServiceHub& hub, Runtime& rt)
      : runtime(rt),
        max(hub, rt.Config().seed.value_or(0) ^ 0x4d4158ULL),
        admob(hub, rt.Config().seed.value_or(0) ^ 0x41444d4fULL),
        analytics(hub, rt.Config().dataDir / "analytics.jsonl", rt.Config().app.analyticsUnavailable),
        remote(hub, ChooseFile(rt.Config().app.remoteConfigFile, rt.Config().dataDir, "remote_config.json")),
        revenue(rt.Config().dataDir / "adrevenue.jsonl") {
    auto profileFile = ChooseFile(rt.Config().app.adsProfile, rt.Config().dataDir, "ads.json");
    std::error_code ec;
    // A profile named by option is read even when the file is missing, so the failure reaches the
    // log; the default file is optional and is skipped silently when absent. Passing ec keeps the
    // existence check from throwing.
    if (!rt.Config().app.adsProfile.empty() || std::filesystem::exists(profileFile, ec)) {
      std::string error;
      if (!profile.ReadFile(profileFile.string(), error)) Log(error);
    }
  }

  Runtime& runtime;
  ServiceDevice device;
  AdsProfile profile;
  LocalMaxNetwork max;
  LocalAdMobNetwork admob;
  LocalAnalytics analytics;
  LocalRemoteConfig remote;
  LocalAdRevenue revenue;

  std::vector<Timer> timers;
  std::uint64_t order = 0;

  bool fullscreenActive = false;
  Fullscreen fullscreen;
  double fullscreenShownAt = 0;
  double fullscreenClosesAt = 0;

  // Frees the slot before posting the ad's callbacks, so onCompleted or onClosed may already show
  // the next ad. Completion is reported before closing, and focus returns last; the next ad's
  // focus loss is queued separately and follows it. Callers check that an ad is showing, since a
  // call on an empty slot would still broadcast focus.
  void CloseFullscreen() {
    fullscreenActive = false;
    Fullscreen ad = std::move(fullscreen);
    fullscreen = {};
    Runtime* rt = &runtime;
    runtime.queue.Post([ad = std::move(ad), rt] {
      if (ad.onCompleted) ad.onCompleted();
      if (ad.onClosed) ad.onClosed();
      rt->world.BroadcastFocus(true);
    });
  }
};

ServiceHub::ServiceHub(Runtime& runtime) : impl_(std::make_unique<Impl>(*this, runtime)) {}
ServiceHub::~ServiceHub() = default;

MaxNetwork& ServiceHub::Max() {
  return impl_->max;
}
AdMobNetwork& ServiceHub::AdMob() {
  return impl_->admob;
}
AnalyticsService& ServiceHub::Analytics() {
  return impl_->analytics;
}
RemoteConfigService& ServiceHub::RemoteConfig() {
  return impl_->remote;
}
AdRevenueService& ServiceHub::AdRevenue() {
  return impl_->revenue;
}
ServiceDevice& ServiceHub::Device() {
  return impl_->device;
}
AdsProfile& ServiceHub::Profile() {
  return impl_->profile;
}

void ServiceHub::SetAnalyticsDependencyResult(DependencyStatus status) {
  impl_->analytics.SetDependencyResult(status);
}
void ServiceHub::SetAnalyticsStartError(std::string error) {
  impl_->analytics.SetStartError(std::move(error));
}
void ServiceHub::SetNextFetchOutcome(FetchOutcome outcome) {
  impl_->remote.SetNextFetchOutcome(outcome);
}

// Timers and ad countdowns are both measured on this unscaled clock, so times from another clock
// must not be compared with them.
double ServiceHub::Now() const {
  return impl_->runtime.clock.unscaledTime;
}

void ServiceHub::Post(std::function<void()> callback) {
  impl_->runtime.queue.Post(std::move(callback));
}

void ServiceHub::After(double seconds, std::function<void()> callback) {
  // Zero and negative delays skip the timer list and go straight to the queue; any other delay is
  // looked at only in OnInput, so it ends on the first frame at or after its due time.
  if (seconds <= 0) return Post(std::move(callback));
  impl_->timers.push_back({Now() + seconds, impl_->order++, std::move(callback)});
}

// While another ad holds the slot this returns false and drops the new ad without running any of
// its callbacks. An ad shown at 10 s with a 5 s profile may close from 15 s on.
bool ServiceHub::ShowFullscreen(Fullscreen ad) {
  if (impl_->fullscreenActive) return false;
  impl_->fullscreenActive = true;
  impl_->fullscreenShownAt = Now();
  impl_->fullscreenClosesAt = Now() + impl_->profile.FullscreenSeconds();
  Runtime* rt = &impl_->runtime;
  // Copied before the move below, because the slot takes over the whole ad while the posted
  // callback still needs this function.
  auto onShown = ad.onShown;
  impl_->fullscreen = std::move(ad);
  Post([rt, onShown] {
    rt->world.BroadcastFocus(false);
    if (onShown) onShown();
  });
  return true;
}

bool ServiceHub::FullscreenShowing() const {
  return impl_->fullscreenActive;
}

bool ServiceHub::CloseFullscreenAd() {
  // The small tolerance absorbs floating-point rounding, so a close at exactly the end of the
  // countdown is accepted.
  if (!impl_->fullscreenActive || Now() + 1e-9 < impl_->fullscreenClosesAt) return false;
  impl_->CloseFullscreen();
  return true;
}

namespace {

struct Rect {
  Vector2 min, max;
};

float DpScale() {
  // One unit is one pixel up to a height of 360; a screen 1080 pixels high gives 3, and one of 240
  // stays at 1.
  return std::max(1.0f, static_cast<float>(Screen::Height()) / 360.0f);
}

// The full-screen ad's close button (overlay pixels, top-left origin).
Rect CloseButton() {
  // On a 1920 x 1080 screen the side is 72 pixels, so the button spans x 1836 to 1908 and y 12 to
  // 84.
  float b = 24 * DpScale();
  float sw = static_cast<float>(Screen::Width());
  return {{sw - b - 12, 12}, {sw - 12, 12 + b}};
}

// Whether the player pressed inside `r` this frame, with the mouse or a finger.
bool PressedInside(const Rect& r) {
  auto inside = [&](Vector2 yUp) {
    // Input positions count y up from the bottom but the rectangles count down from the top: at
    // height 1080 a press at y 1060 becomes 20.
    Vector2 p{yUp.x, static_cast<float>(Screen::Height()) - yUp.y};
    return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
  };
  if (Input::GetMouseButtonDown(0) && inside(Input::MousePosition())) return true;
  for (int i = 0; i < Input::TouchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    // Only a touch that begins inside counts, so a finger sliding onto the button does not close
    // the ad.
    if (t.phase == TouchPhase::Began && inside(t.position)) return true;
  }
  return false;
}

// A label centred on a strip, drawn with the UI font when the UI is running.
void Label(const std::string& text, const Rect& r, float size) {
  Runtime* rt = Runtime::TryCurrent();
  auto* ui = rt ? rt->GetSystem<UiSystem>() : nullptr;
  if (!ui) return;
  // Turns the rectangle's centre back into the upward y that the UI text call takes.
  Vector2 centre{(r.min.x + r.max.x) / 2, static_cast<float>(Screen::Height()) - (r.min.y + r.max.y) / 2};
  ui->DrawScreenText(text, centre, static_cast<int>(size), Color{1, 1, 1, 1});
}

}  // namespace

void ServiceHub::OnInput() {
  double now = Now();
  auto& timers = impl_->timers;
  // Timers still waiting move to the front and due ones to the tail, which is then moved out and
  // erased. At 5 s, timers due at 7, 4 and 5 leave only the 7 behind.
  auto firstDue = std::stable_partition(timers.begin(), timers.end(),
                                        [now](const Timer& t) { return t.due > now + 1e-9; });
  std::vector<Timer> due(std::make_move_iterator(firstDue), std::make_move_iterator(timers.end()));
  timers.erase(firstDue, timers.end());
  // A long frame can make several timers due together, and they stand in the order they were
  // added. Sorting by due time makes a 1 s timer run before a 2 s one created just ahead of it.
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& t : due) Post(std::move(t.callback));

  if (impl_->fullscreenActive) {
    // Past its countdown the ad has a close button, as on a phone.
    if (now + 1e-9 >= impl_->fullscreenClosesAt && PressedInside(CloseButton())) {
      impl_->CloseFullscreen();
      // Without this return a headless run could close the ad a second time below and post another
      // focus change.
      return;
    }
    // Headless runs have nobody to press the button, so the ad ends with its countdown; in a
    // window an ad whose countdown ends at 15 s stays until 20 s.
    double closeAt = impl_->fullscreenClosesAt + (impl_->runtime.Config().headless ? 0.0 : kWindowCloseGrace);
    if (now + 1e-9 >= closeAt) impl_->CloseFullscreen();
  }
}

namespace {

// Places a w x h rectangle on the screen by a horizontal (0 left, 1 centre, 2 right) and a
// vertical (0 top, 1 centre, 2 bottom) anchor.
Rect Place(float w, float h, int horizontal, int vertical) {
  float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
  // A 960 x 150 strip at bottom centre of a 1920 x 1080 screen gets x 480 and y 930.
  float x = horizontal == 0 ? 0 : horizontal == 1 ? (sw - w) / 2 : sw - w;
  float y = vertical == 0 ? 0 : vertical == 1 ? (sh - h) / 2 : sh - h;
  return {{x, y}, {x + w, y + h}};
}

Rect PlaceMax(MaxAdViewPosition p, float w, float h) {
  switch (p) {
    case MaxAdViewPosition::TopLeft:
      return Place(w, h, 0, 0);
    case MaxAdViewPosition::TopCenter:
      return Place(w, h, 1, 0);
    case MaxAdViewPosition::TopRight:
      return Place(w, h, 2, 0);
    case MaxAdViewPosition::Centered:
      return Place(w, h, 1, 1);
    case MaxAdViewPosition::CenterLeft:
      return Place(w, h, 0, 1);
    case MaxAdViewPosition::CenterRight:
      return Place(w, h, 2, 1);
    case MaxAdViewPosition::BottomLeft:
      return Place(w, h, 0, 2);
    case MaxAdViewPosition::BottomCenter:
      return Place(w, h, 1, 2);
    case MaxAdViewPosition::BottomRight:
      return Place(w, h, 2, 2);
  }
  // Reached only by a value outside the enum, which is placed at bottom centre.
  return Place(w, h, 1, 2);
}

Rect PlaceAdMob(AdMobPosition p, float w, float h) {
  switch (p) {
    case AdMobPosition::Top:
      return Place(w, h, 1, 0);
    case AdMobPosition::Bottom:
      return Place(w, h, 1, 2);
    case AdMobPosition::TopLeft:
      return Place(w, h, 0, 0);
    case AdMobPosition::TopRight:
      return Place(w, h, 2, 0);
    case AdMobPosition::BottomLeft:
      return Place(w, h, 0, 2);
    case AdMobPosition::BottomRight:
      return Place(w, h, 2, 2);
    case AdMobPosition::Center:
      return Place(w, h, 1, 1);
  }
  return Place(w, h, 1, 2);
}

// A strip with a darker frame, so the stand-in's ads are plainly ads.
void DrawStrip(const Rect& r, Color fill) {
  // The dark quad covers the full rectangle and the fill goes over it, 3 pixels smaller on each
  // side, so the submission order is what leaves a frame visible.
  Overlay2D::SubmitQuad(0, r.min, r.max, Color{fill.r * 0.4f, fill.g * 0.4f, fill.b * 0.4f, 1});
  Vector2 inset{3, 3};
  Overlay2D::SubmitQuad(0, r.min + inset, r.max - inset, fill);
}

}  // namespace

// Banners and rectangles are submitted first and the full-screen ad last, so that it lies over
// them.
void ServiceHub::OnRender() {
  float s = DpScale();
  const Color maxColor{0.16f, 0.42f, 0.85f, 1}, admobColor{0.20f, 0.65f, 0.32f, 1};
  auto strip = [&](const Rect& r, Color fill, const char* label) {
    DrawStrip(r, fill);
    Label(label, r, 16 * s);
  };
  for (const auto& [unit, view] : impl_->max.Banners())
    if (view.state.loaded && view.state.visible)
      strip(PlaceMax(view.state.position, 320 * s, 50 * s), maxColor, "MAX banner");
  for (const auto& [unit, view] : impl_->max.MRecs())
    if (view.state.loaded && view.state.visible)
      strip(PlaceMax(view.state.position, 300 * s, 250 * s), maxColor, "MAX medium rectangle");
  for (const auto& view : impl_->admob.Views()) {
    if (!view->IsLoaded() || !view->IsVisible()) continue;
    AdMobSize size = view->Size();
    // A negative width stands for the full screen width; the height is scaled in either case.
    float w = size.width < 0 ? static_cast<float>(Screen::Width()) : size.width * s;
    strip(PlaceAdMob(view->Position(), w, size.height * s), admobColor, "AdMob banner");
  }
  if (impl_->fullscreenActive) {
    float sw = static_cast<float>(Screen::Width()), sh = static_cast<float>(Screen::Height());
    // Tests whether the label starts with "MAX", so the card's colour depends on the label text
    // the network supplies.
    bool isMax = impl_->fullscreen.label.rfind("MAX", 0) == 0;
    Overlay2D::SubmitQuad(0, {0, 0}, {sw, sh}, Color{0.05f, 0.05f, 0.07f, 0.96f});
    Rect card{{sw * 0.15f, sh * 0.2f}, {sw * 0.85f, sh * 0.75f}};
    DrawStrip(card, isMax ? maxColor : admobColor);
    Label(impl_->fullscreen.label, card, 28 * s);
    // The lower bound prevents a division by zero when the profile gives a duration of 0.
    double total = std::max(1e-6, impl_->fullscreenClosesAt - impl_->fullscreenShownAt);
    double secondsLeft = impl_->fullscreenClosesAt - Now();
    // With 2 s left of 5 this is 0.4, so the bar ends at 0.15 + 0.7 x 0.4 = 0.43 of the screen
    // width; once the time is up it stays at 0 and the close button replaces the text.
    double left = std::clamp(secondsLeft / total, 0.0, 1.0);
    Overlay2D::SubmitQuad(0, {sw * 0.15f, sh * 0.8f},
                          {sw * (0.15f + 0.7f * static_cast<float>(left)), sh * 0.82f},
                          Color{0.9f, 0.9f, 0.9f, 1});
    if (left > 0) {
      // Rounding up shows 5 for 4.2 s left and keeps the text from reading 0 while the countdown
      // still runs.
      Label("Ad ends in " + std::to_string(static_cast<int>(std::ceil(secondsLeft))) + " s",
            {{sw * 0.15f, sh * 0.83f}, {sw * 0.85f, sh * 0.9f}}, 14 * s);
    } else {
      Rect close = CloseButton();
      Overlay2D::SubmitQuad(0, close.min, close.max, Color{0.85f, 0.85f, 0.85f, 1});
      Runtime* rt = Runtime::TryCurrent();
      if (auto* ui = rt ? rt->GetSystem<UiSystem>() : nullptr)
        ui->DrawScreenText("X", {(close.min.x + close.max.x) / 2, sh - (close.min.y + close.max.y) / 2},
                           static_cast<int>(18 * s), Color{0.1f, 0.1f, 0.1f, 1});
    }
  }
}

ServiceHub* Services::TryHub() {
  // Yields null both without a current runtime and when the runtime has no hub yet; unlike Hub, it
  // adds nothing.
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? runtime->GetSystem<ServiceHub>() : nullptr;
}

ServiceHub& Services::Hub() {
  Runtime& runtime = Runtime::Current();
  // The first use adds the hub to the current runtime, so callers need not have run
  // InstallServices.
  if (auto* hub = runtime.GetSystem<ServiceHub>()) return *hub;
  return runtime.AddSystem<ServiceHub>(runtime);
}

void InstallServices(Runtime& runtime) {
  // An existing hub is kept, so calling this again does not lose its timers or service state.
  if (!runtime.GetSystem<ServiceHub>()) runtime.AddSystem<ServiceHub>(runtime);
}

// Each loop counts from 0 to the enumerator named as its last, so the enums must stay contiguous
// and a value added after that one needs the loop bound moved.
void RegisterServiceTypes() {
  std::vector<std::pair<int, std::string>> names;
  for (int i = 0; i <= static_cast<int>(MaxAdViewPosition::BottomRight); ++i)
    names.push_back({i, MaxAdViewPositionName(static_cast<MaxAdViewPosition>(i))});
  RegisterEnum<MaxAdViewPosition>("MaxAdViewPosition", std::move(names));
  std::vector<std::pair<int, std::string>> positions;
  for (int i = 0; i <= static_cast<int>(AdMobPosition::Center); ++i)
    positions.push_back({i, AdMobPositionName(static_cast<AdMobPosition>(i))});
  RegisterEnum<AdMobPosition>("AdMobPosition", std::move(positions));
  std::vector<std::pair<int, std::string>> statuses;
  for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i)
    statuses.push_back({i, DependencyStatusName(static_cast<DependencyStatus>(i))});
  RegisterEnum<DependencyStatus>("DependencyStatus", std::move(statuses));
}

std::string MaskSecret(std::string_view secret) {
  // Four characters or fewer are masked completely, since showing the last four would reveal
  // everything; a longer "abcdef" becomes "**cdef". The length is kept.
  if (secret.size() <= 4) return std::string(secret.size(), '*');
  return std::string(secret.size() - 4, '*') + std::string(secret.substr(secret.size() - 4));
}

}  // namespace engine
