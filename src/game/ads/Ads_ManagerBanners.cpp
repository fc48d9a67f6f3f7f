// The banner slots and the medium rectangle of the ad manager.
#include <algorithm>

#include "engine/base/Log.h"
#include "engine/services/Services.h"
#include "game/ads/AdmobBannerLayout.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"

namespace Varkhold {

using engine::Log;

namespace {

// The log lines, event name and timer name that differ between the two slots. kSlot1 and kSlot2
// fill it by position and every member is a const char*, so a swapped pair would still compile;
// keep the three lists in the same order.
struct SlotTexts {
  const char* initialized;
  const char* loaded;
  const char* show;
  const char* hide;
  // Ends in a space because the error's code name is appended directly.
  const char* failed;
  const char* forceRetry;
  const char* newPosition;
  // A prefix: the AdMob methods append endings such as ":LoadRequest" or " : Click." to it.
  const char* admob;  // "QX >> Admob:smallBanner" and its twin
  const char* designEvent;
  // Passed to Invoke and CancelInvoke; it has to stay equal to the operation name given in
  // Ads_Manager::Register.
  const char* retryName;
  const char* restoreMax;
  const char* restoreAdmob;
  const char* reload;
};

const SlotTexts kSlot1{"Initialized Banner",
                       "MaxBanner1 ad loaded",
                       "Show Banner",
                       "Hide Banner",
                       "MaxBanner1 ad failed to load with error code: ",
                       "Force retry MAX Banner1...",
                       "Show Banner on New Position",
                       "QX >> Admob:smallBanner",
                       "banner_shown_right_dw",
                       "ForceRetryMaxBanner1",
                       "Restore Banner1 via MAX",
                       "Restore Banner1 via AdMob",
                       "Reload Banner1"};
const SlotTexts kSlot2{"Initialized Banner2",
                       "MaxBanner2 ad loaded",
                       "Show Banner2",
                       "Hide Banner2",
                       "MaxBanner2 ad failed to load with error code: ",
                       "Force retry MAX Banner2...",
                       "Show Banner2 on New Position",
                       "QX >> Admob:smallBanner2",
                       "banner_shown_left_dw",
                       "ForceRetryMaxBanner2",
                       "Restore Banner2 via MAX",
                       "Restore Banner2 via AdMob",
                       "Reload Banner2"};

// Has a twin in Ads_Manager.cpp; both sit in unnamed namespaces, so they do not clash when linked.
void DesignEvent(const std::string& name) {
  if (Tesk_FirebaseHandler::Instance) Tesk_FirebaseHandler::Instance->DesignEvent(name);
}

bool HasNetwork() {
  return engine::Services::Device().HasNetwork();
}

// One operand has to be a std::string, since two C strings cannot be joined with +.
std::string Text(const char* a, const char* b) {
  return std::string(a) + b;
}

}  // namespace

// One banner slot's fields and texts, so both slots share one implementation.
struct Ads_Manager::Slot {
  // Callbacks keep this number instead of the Slot and rebuild the Slot when they run.
  int number;
  const SlotTexts& text;
  const std::string& maxUnit;
  // Refers to the designer setting itself, so a position set at run time is also used by later
  // re-creations.
  engine::MaxAdViewPosition& maxPosition;
  // Set and cleared together with `ready`. It means that MAX has delivered a banner, not that one
  // is visible: HideSmallBannerIn leaves it alone.
  bool& isShowing;
  // Tells the AdMob side that MAX holds the slot.
  bool& ready;
  // Failures in a row; a successful load sets it back to 0.
  int& retryAttempt;
  // Turns true at the first real show and is not cleared again by the banner code.
  bool& everShown;
  bool& shouldShowAdmob;
  // The last show or hide wish, kept so that a re-created or resumed banner can be hidden again.
  bool& wantVisible;
  std::shared_ptr<engine::AdMobBannerView>& view;
  engine::AdMobSize& size;
  engine::AdMobPosition& admobPosition;
  AdLoadingStatus& status;
  bool& loaded;
  const std::string& admobUnit;

  // Both parts are needed: after a failed load the view still exists but has no ad.
  bool AdmobReady() const { return loaded && view != nullptr; }
};

// The Slot consists of references into this manager and its statics, so it can be passed by value
// and writes still reach the real fields. It must not outlive the manager. The values are matched
// to the members by position, with several neighbouring bools, so the order here must follow the
// struct. Any number other than 1 gives slot 2.
Ads_Manager::Slot Ads_Manager::SlotOf(int number) {
  if (number == 1)
    return {1,
            kSlot1,
            LovinBanner,
            _BannerPosition,
            isBannerShowing,
            maxBanner1Ready,
            banner1RetryAttempt,
            maxBanner1EverShown,
            shouldShowAdmobBanner1,
            wantBanner1Visible,
            banner,
            bannerSize,
            AdmobBannerPos,
            smallBannerStatus,
            isSmallBannerLoaded,
            ADMOB_ID.ADMOB_BANNER_AD_ID};
  return {2,
          kSlot2,
          LovinBanner2,
          _BannerPosition2,
          isBanner2Showing,
          maxBanner2Ready,
          banner2RetryAttempt,
          maxBanner2EverShown,
          shouldShowAdmobBanner2,
          wantBanner2Visible,
          banner2,
          banner2Size,
          AdmobBanner2Pos,
          smallBanner_2Status,
          isSmallBanner_2Loaded,
          ADMOB_ID.ADMOB_BANNER2_AD_ID};
}

// ---- Operations -----------------------------------------------------------------------------

void Ads_Manager::ShowSmallBanner() {
  // The public methods from here on only choose the slot; the private methods ending in In do the
  // work for both.
  ShowSmallBannerIn(SlotOf(1));
}
void Ads_Manager::ShowSmallBanner2() {
  ShowSmallBannerIn(SlotOf(2));
}
void Ads_Manager::HideSmallBanner() {
  HideSmallBannerIn(SlotOf(1));
}
void Ads_Manager::HideSmallBanner2() {
  HideSmallBannerIn(SlotOf(2));
}
void Ads_Manager::LoadSmallBanner() {
  LoadSmallBannerIn(SlotOf(1));
}
void Ads_Manager::LoadSmallBanner2() {
  LoadSmallBannerIn(SlotOf(2));
}
void Ads_Manager::ForceRetryMaxBanner1() {
  ForceRetryIn(SlotOf(1));
}
void Ads_Manager::ForceRetryMaxBanner2() {
  ForceRetryIn(SlotOf(2));
}
void Ads_Manager::ResetBannerPos(engine::MaxAdViewPosition pos) {
  ResetBannerPosIn(SlotOf(1), pos);
}
void Ads_Manager::ResetBanner2Pos(engine::MaxAdViewPosition pos) {
  ResetBannerPosIn(SlotOf(2), pos);
}
void Ads_Manager::LoadAdmobSmallBanner() {
  LoadAdmobSmallBannerIn(SlotOf(1));
}
void Ads_Manager::LoadAdmobSmallBanner2() {
  LoadAdmobSmallBannerIn(SlotOf(2));
}
void Ads_Manager::LoadAdmobBannerAd(const std::string& ID) {
  LoadAdmobBannerAdIn(SlotOf(1), ID);
}
void Ads_Manager::LoadAdmobBanner_2Ad(const std::string& ID) {
  LoadAdmobBannerAdIn(SlotOf(2), ID);
}
void Ads_Manager::ShowAdmobSmallBanner() {
  ShowAdmobSmallBannerIn(SlotOf(1));
}
void Ads_Manager::ShowAdmobSmallBanner2() {
  ShowAdmobSmallBannerIn(SlotOf(2));
}
void Ads_Manager::HideAdmobSmallBanner() {
  HideAdmobSmallBannerIn(SlotOf(1));
}
void Ads_Manager::HideAdmobSmallBanner2() {
  HideAdmobSmallBannerIn(SlotOf(2));
}
void Ads_Manager::DestroyBannerAd() {
  DestroyBannerAdIn(SlotOf(1));
}
void Ads_Manager::DestroyBannerAd2() {
  DestroyBannerAdIn(SlotOf(2));
}
void Ads_Manager::SetBannerPos(BannerPos pos) {
  // Changes only the stored position. An existing view moves at its next ShowAdmobSmallBannerIn or
  // RestoreSlot, and a new one is created there.
  ToAdmobPosition(pos, AdmobBannerPos);
}
void Ads_Manager::SetBanner2Pos(BannerPos pos) {
  ToAdmobPosition(pos, AdmobBanner2Pos);
}

// ---- MAX banners ----------------------------------------------------------------------------

void Ads_Manager::InitializeSmallBanner() {
  engine::MaxViewCallbacks& banners = engine::Services::Max().Banner;
  engine::Ref<Ads_Manager> self(this);
  // Removing the named handler before adding it keeps a repeated initialization from handling each
  // event twice.
  banners.OnAdLoadedEvent.Remove(this, "OnBannerAdLoaded");
  banners.OnAdLoadedEvent.Add(this, "OnBannerAdLoaded",
                              [self](const std::string& unit, const engine::MaxAdInfo&) {
                                if (!self) return;
                                // One event serves all MAX banners, so the unit identifier selects
                                // the slot; an identifier that matches neither is ignored.
                                if (unit == self->LovinBanner)
                                  self->OnMaxBannerLoaded(self->SlotOf(1));
                                else if (unit == self->LovinBanner2)
                                  self->OnMaxBannerLoaded(self->SlotOf(2));
                              });
  banners.OnAdLoadFailedEvent.Remove(this, "OnBannerAdLoadFailed");
  banners.OnAdLoadFailedEvent.Add(this, "OnBannerAdLoadFailed",
                                  [self](const std::string& unit, const engine::MaxErrorInfo& error) {
                                    if (!self) return;
                                    if (unit == self->LovinBanner)
                                      self->OnMaxBannerFailed(self->SlotOf(1), error);
                                    else if (unit == self->LovinBanner2)
                                      self->OnMaxBannerFailed(self->SlotOf(2), error);
                                  });
  banners.OnAdClickedEvent.Remove(this, "OnBannerAdClicked");
  banners.OnAdClickedEvent.Add(this, "OnBannerAdClicked",
                               [self](const std::string& unit, const engine::MaxAdInfo&) {
                                 if (self) self->OnMaxViewClicked(unit);
                               });
  banners.OnAdRevenuePaidEvent.Remove(this, "OnAdRevenuePaidEventBanner");
  banners.OnAdRevenuePaidEvent.Add(this, "OnAdRevenuePaidEventBanner",
                                   [self](const std::string& unit, const engine::MaxAdInfo& info) {
                                     if (self) self->OnAdRevenuePaidEventBanner(unit, info);
                                   });
  // Loading starts only after the handlers are attached, so the first result reaches them.
  LoadSmallBanner();
  LoadSmallBanner2();
}

void Ads_Manager::LoadSmallBannerIn(Slot s) {
  if (!Tesk_AdIDs::IfUseSmallBanner) return;
  Log(s.text.initialized);
  engine::MaxNetwork& max = engine::Services::Max();
  max.CreateBanner(s.maxUnit, {s.maxPosition, false});
  max.SetBannerBackgroundColor(s.maxUnit, engine::Color{0, 0, 0, 1});
  // Called without waiting for the load; the outcome arrives later in OnMaxBannerLoaded or
  // OnMaxBannerFailed.
  max.ShowBanner(s.maxUnit);
}

void Ads_Manager::OnMaxBannerLoaded(Slot s) {
  Log(s.text.loaded);
  s.retryAttempt = 0;
  // Has to come before ShowSmallBannerIn, which returns early while isShowing is false.
  s.isShowing = s.ready = true;
  s.shouldShowAdmob = false;
  // MAX takes the slot back. The AdMob view is hidden and not destroyed, so it can stand in again
  // without a new request.
  HideAdmobSmallBannerIn(s);
  ShowSmallBannerIn(s);
  DesignEvent(s.text.designEvent);
}

void Ads_Manager::ShowSmallBannerIn(Slot s) {
  // The wish is stored before the checks, so it survives a call made offline or before a banner
  // has loaded.
  s.wantVisible = true;
  if (!Tesk_AdIDs::IfUseSmallBanner || !HasNetwork() || !s.isShowing) return;
  engine::Services::Max().ShowBanner(s.maxUnit);
  Log(s.text.show);
  s.everShown = true;
}

void Ads_Manager::HideSmallBannerIn(Slot s) {
  s.wantVisible = false;
  engine::Services::Max().HideBanner(s.maxUnit);
  Log(s.text.hide);
}

void Ads_Manager::OnMaxBannerFailed(Slot s, const engine::MaxErrorInfo& error) {
  Log(s.text.failed + error.codeName);
  s.isShowing = s.ready = false;
  // Counted before the decision, so n is 1 on the first failure. A slot that MAX never filled goes
  // to AdMob at once; one that was shown before waits for n = 2.
  int n = ++s.retryAttempt;
  if (!s.everShown || n >= MaxFailsBeforeFallback) {
    s.shouldShowAdmob = true;
    // Loading first gives ShowAdmobSmallBannerIn a view to show. If an ad is already held, the
    // load makes no request and the standby is simply shown.
    LoadAdmobSmallBannerIn(s);
    ShowAdmobSmallBannerIn(s);
  } else if (s.shouldShowAdmob) {
    LoadAdmobSmallBannerIn(s);
    ShowAdmobSmallBannerIn(s);
  }
  // Leaves at most one retry pending for the slot when failures come close together.
  CancelInvoke(s.text.retryName);
  // The delay doubles with each failure: n = 3 gives 1 << 3 = 8 seconds. Capping n at 6 holds it
  // at 64 and keeps the shift in range.
  Invoke(s.text.retryName, static_cast<float>(1 << std::min(6, n)));
}

void Ads_Manager::ForceRetryIn(Slot s) {
  if (!Tesk_AdIDs::IfUseSmallBanner) return;
  Log(s.text.forceRetry);
  engine::MaxNetwork& max = engine::Services::Max();
  // The failed banner is removed before LoadSmallBannerIn creates another under the same unit
  // identifier.
  max.HideBanner(s.maxUnit);
  max.DestroyBanner(s.maxUnit);
  LoadSmallBannerIn(s);
  // LoadSmallBannerIn ends with ShowBanner, so a slot the game has hidden must be hidden again
  // here.
  if (!s.wantVisible) max.HideBanner(s.maxUnit);
}

void Ads_Manager::OnMaxViewClicked(const std::string& adUnit) {
  (void)adUnit;
  Log("Banner ad clicked");
  // A click can take the player out of the app; this marks the coming return as one that should
  // not open with an app-open ad.
  OppenApp_Not_Shown = true;
}

void Ads_Manager::ResetBannerPosIn(Slot s, engine::MaxAdViewPosition pos) {
  engine::MaxNetwork& max = engine::Services::Max();
  max.HideBanner(s.maxUnit);
  max.DestroyBanner(s.maxUnit);
  // Stored before the load because CreateBanner reads the position from the slot. With small
  // banners switched off, the old banner is gone and no new one is made.
  s.maxPosition = pos;
  LoadSmallBannerIn(s);
  Log(s.text.newPosition);
}

// ---- AdMob banners --------------------------------------------------------------------------

void Ads_Manager::LoadAdmobSmallBannerIn(Slot s) {
  // A request needs AdMob ready, ads enabled and small banners switched on, and it is refused when
  // the slot already holds an ad or is marked as loading.
  bool canRequest = isAdmobInitialized && !s.AdmobReady() && s.status != AdLoadingStatus::Loading &&
                    adsStatus == AdType::Ads && Tesk_AdIDs::IfUseSmallBanner;
  if (!canRequest) {
    Log(Text(s.text.admob, ": No Request Generated"));
    return;
  }
  // Checked before the status changes, so an offline call does not leave the slot marked as
  // loading.
  if (!HasNetwork()) return;
  Log(Text(s.text.admob, ":LoadRequest"));
  s.status = AdLoadingStatus::Loading;
  LoadAdmobBannerAdIn(s, s.admobUnit);
}

void Ads_Manager::LoadAdmobBannerAdIn(Slot s, const std::string& ID) {
  // A view left from an earlier attempt is destroyed first; merely replacing the pointer would
  // skip its Destroy call.
  if (s.view) DestroyBannerAdIn(s);
  s.view = engine::Services::AdMob().CreateBannerView(ID, s.size, s.admobPosition);
  engine::AdMobBannerView& view = *s.view;
  engine::Ref<Ads_Manager> self(this);
  // The handlers capture the number and a copy of the tag, not `s`, whose references would dangle
  // once the manager is destroyed.
  int number = s.number;
  std::string tag = s.text.admob;
  view.OnBannerAdLoaded.Add(this, "loaded", [self, number, tag] {
    if (!self) return;
    Slot slot = self->SlotOf(number);
    Log(tag + ":Loaded.");
    slot.status = AdLoadingStatus::Loaded;
    slot.loaded = true;
    // The slot is looked up afresh, so the view may have been released by now.
    if (!slot.view) return;
    // The load may finish after MAX has recovered. If MAX fails, AdMob starts loading and MAX then
    // delivers, `ready` is true and the late AdMob banner stays hidden as a standby.
    if (slot.shouldShowAdmob && !slot.ready)
      slot.view->Show();
    else
      slot.view->Hide();
  });
  view.OnBannerAdLoadFailed.Add(this, "failed", [self, number, tag](const engine::AdMobError& error) {
    if (!self) return;
    Slot slot = self->SlotOf(number);
    Log(tag + ":NoInventory :: " + error.GetMessage());
    // The view is kept, but this status lets a later call request again, and that call destroys
    // the old view.
    slot.status = AdLoadingStatus::NoInventory;
    slot.loaded = false;
  });
  // This handler and the three log-only ones after it use just the tag, so they need no check of
  // the manager.
  view.OnAdImpressionRecorded.Add(this, "impression", [tag] {
    Log(tag + ":Displayed");
    Log(tag + ":Displayed recorded an impression");
  });
  view.OnAdClicked.Add(this, "clicked", [tag] { Log(tag + " : Click."); });
  view.OnAdFullScreenContentOpened.Add(this, "opened", [tag] { Log(tag + " : Opening."); });
  view.OnAdFullScreenContentClosed.Add(this, "closed", [tag] { Log(tag + " : Closed."); });
  // A plain pointer is enough, as the handler belongs to the view it points to; capturing the
  // shared_ptr would make the view keep itself alive.
  engine::AdMobBannerView* raw = s.view.get();
  std::string label = number == 1 ? "Banner ad received a paid event." : "Banner2 ad received a paid event.";
  view.OnAdPaid.Add(this, "paid", [self, raw, label, ID](const engine::AdMobValue& value) {
    if (self) self->ReportAdmobPaid(value, raw->GetResponseInfo(), label, ID, "Banner");
  });
  // Comes last so that every handler is attached before a result can arrive.
  view.LoadAd(CreateAdRequest());
}

void Ads_Manager::DestroyBannerAdIn(Slot s) {
  if (s.view) {
    Log(Text(s.text.admob, " : Destroyed"));
    s.view->Destroy();
    s.view.reset();
  }
  // Reset even when there was no view, so the slot always ends up empty and open to a new request.
  s.loaded = false;
  s.status = AdLoadingStatus::NotLoaded;
}

void Ads_Manager::ShowAdmobSmallBannerIn(Slot s) {
  // MAX has priority: while it holds a banner, AdMob is not shown over it.
  if (s.ready) return;
  if (!Tesk_AdIDs::IfUseSmallBanner || !isAdmobBannerInitialized || !isAdmobInitialized ||
      adsStatus != AdType::Ads || !HasNetwork())
    return;
  Log(Text(s.text.admob, ":ShowCall"));
  if (s.view) {
    Log(Text(s.text.admob, ":Hide Previous"));
    s.view->Hide();
    Log(Text(s.text.admob, ":WillDisplay"));
    // Shown whether or not its load has finished: it draws as soon as it has an ad.
    s.view->Show();
    // Applies a position that SetBannerPos or SetBanner2Pos stored after the view was created.
    s.view->SetPosition(s.admobPosition);
  } else {
    Log(Text(s.text.admob, ": No Ad Loaded"));
    // Nothing appears from this call itself; the loaded handler shows the banner later if AdMob is
    // still meant to serve the slot.
    LoadAdmobSmallBannerIn(s);
  }
}

void Ads_Manager::HideAdmobSmallBannerIn(Slot s) {
  if (!s.view) return;
  Log(Text(s.text.admob, ":Hide"));
  // Only visibility changes. The view and its loaded flag remain, so the ad can be shown again
  // without a request.
  s.view->Hide();
}

// ---- Medium rectangle -----------------------------------------------------------------------

void Ads_Manager::InitializeMediumBanner() {
  // Follows the same remove-then-add pattern as the small banners, but does not load;
  // OnMaxInitialized calls LoadMediumBanner afterwards.
  engine::MaxViewCallbacks& mrec = engine::Services::Max().MRec;
  engine::Ref<Ads_Manager> self(this);
  mrec.OnAdLoadedEvent.Remove(this, "OnMRecAdLoaded");
  mrec.OnAdLoadedEvent.Add(this, "OnMRecAdLoaded", [self](const std::string& unit, const engine::MaxAdInfo&) {
    if (self) self->OnMaxMRecLoaded(unit);
  });
  mrec.OnAdLoadFailedEvent.Remove(this, "OnMRecAdLoadFailed");
  mrec.OnAdLoadFailedEvent.Add(this, "OnMRecAdLoadFailed",
                               [self](const std::string& unit, const engine::MaxErrorInfo& error) {
                                 if (self) self->OnMaxMRecFailed(unit, error);
                               });
  mrec.OnAdClickedEvent.Remove(this, "OnMRecAdClicked");
  // Captures nothing, because the flag it sets is static.
  mrec.OnAdClickedEvent.Add(this, "OnMRecAdClicked", [](const std::string&, const engine::MaxAdInfo&) {
    Log("MRec ad clicked");
    OppenApp_Not_Shown = true;
  });
  mrec.OnAdRevenuePaidEvent.Remove(this, "OnAdRevenuePaidEventBannerMRec");
  mrec.OnAdRevenuePaidEvent.Add(this, "OnAdRevenuePaidEventBannerMRec",
                                [self](const std::string& unit, const engine::MaxAdInfo& info) {
                                  if (self) self->OnAdRevenuePaidEventBannerMRec(unit, info);
                                });
}

void Ads_Manager::LoadMediumBanner() {
  Log("Initial MRec AppLovin");
  // Only creates the rectangle, at a fixed starting corner; ShowMediumBanner makes it visible and
  // ResetMediumBannerPos moves it.
  engine::Services::Max().CreateMRec(LovinMRec, engine::MaxAdViewPosition::BottomLeft);
}

void Ads_Manager::OnMaxMRecLoaded(const std::string& adUnit) {
  if (adUnit != LovinMRec) return;
  Log("MRec ad loaded");
  // Means loaded, not visible: hiding the rectangle leaves it true, so ShowMediumBanner can bring
  // it back.
  isMRecShowing = true;
  DesignEvent("medium_banner_shown_dw");
}

void Ads_Manager::OnMaxMRecFailed(const std::string& adUnit, const engine::MaxErrorInfo& error) {
  if (adUnit != LovinMRec) return;
  Log("MRec ad failed to load with error code: " + error.codeName);
  isMRecShowing = false;
}

void Ads_Manager::ShowMediumBanner() {
  // A call made before the rectangle has loaded is dropped and not remembered, so the game has to
  // call again.
  if (!Tesk_AdIDs::IfUseMRec || !HasNetwork() || !isMRecShowing) return;
  Log("Show MRec AppLovin");
  engine::Services::Max().ShowMRec(LovinMRec);
}

void Ads_Manager::HideMediumBanner() {
  Log("Hide MRec AppLovin");
  engine::Services::Max().HideMRec(LovinMRec);
}

void Ads_Manager::ResetMediumBannerPos(engine::MaxAdViewPosition pos) {
  engine::MaxNetwork& max = engine::Services::Max();
  max.HideMRec(LovinMRec);
  // The rectangle is moved in place, which keeps its loaded ad, whereas the small banners are
  // destroyed and created anew.
  max.UpdateMRecPosition(LovinMRec, pos);
  max.ShowMRec(LovinMRec);
  Log("Show MRec on New Position");
}

// ---- Resume ---------------------------------------------------------------------------------

void Ads_Manager::RestoreBannersAfterResume() {
  // Offline, both slots are left exactly as they are.
  if (!Tesk_AdIDs::IfUseSmallBanner || !HasNetwork()) return;
  RestoreSlot(SlotOf(1));
  RestoreSlot(SlotOf(2));
}

void Ads_Manager::RestoreSlot(Slot s) {
  engine::MaxNetwork& max = engine::Services::Max();
  // The cases are in order of priority: the game's wish to hide, then MAX, then a loaded AdMob
  // banner, and last a reload. Hiding covers both networks, since either may have a banner in the
  // slot.
  if (!s.wantVisible) {
    max.HideBanner(s.maxUnit);
    if (s.view) s.view->Hide();
  } else if (s.ready) {
    Log(s.text.restoreMax);
    max.ShowBanner(s.maxUnit);
  } else if (s.AdmobReady()) {
    Log(s.text.restoreAdmob);
    s.view->Show();
    s.view->SetPosition(s.admobPosition);
  } else {
    Log(s.text.reload);
    // Neither network has an ad, so both are asked; OnMaxBannerLoaded hides the AdMob view if MAX
    // delivers.
    LoadSmallBannerIn(s);
    LoadAdmobSmallBannerIn(s);
  }
}

}  // namespace Varkhold
