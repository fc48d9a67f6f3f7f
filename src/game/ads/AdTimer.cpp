/*
 * Runs the idle ad countdown as a sequence that lowers `currentTime` once a second and opens the
 * panel at zero. `timerRoutine` holds the running sequence, or 0 for none, and StartAdTimer stops
 * the old one first, so two countdowns never share the text.
 */
#include "game/ads/AdTimer.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"

namespace Varkhold {

void AdTimer::Register(engine::TypeBuilder<AdTimer>& t) {
  t.Field("adDelay", &AdTimer::adDelay)
      .Field("timerText", &AdTimer::timerText)
      .Field("adBreakPanel", &AdTimer::adBreakPanel)
      .Field("isTimerStopped", &AdTimer::isTimerStopped)
      .Field("currentTime", &AdTimer::currentTime)
      .Field("timerRoutine", &AdTimer::timerRoutine)
      .Op("StartAdTimer", &AdTimer::StartAdTimer)
      .Op("StopAdTimer", &AdTimer::StopAdTimer)
      .Op("OpenPanel", &AdTimer::OpenPanel)
      .Op("ClosePanel", &AdTimer::ClosePanel)
      .Op("ClosePanelWithOutAds", &AdTimer::ClosePanelWithOutAds)
      .Op("RestartTimerAfterAd", &AdTimer::RestartTimerAfterAd);
}

void AdTimer::Awake() {
  instance = this;
}

void AdTimer::Start() {
  // Replaces any adDelay loaded from content, so it must come before StartAdTimer reads it.
  adDelay = static_cast<float>(Tesk_AdIDs::idleAdTime);
  StartAdTimer();
  if (adBreakPanel) adBreakPanel->SetActive(false);
}

void AdTimer::StartAdTimer() {
  StopAdTimer();
  // Written as a negated test so that NaN is refused as well.
  if (!(adDelay > 0)) {
    if (!loggedNoCountdown_) engine::Log("Idle ad countdown not started: its length is not above zero");
    loggedNoCountdown_ = true;
    return;
  }
  currentTime = adDelay;
  timerRoutine = StartSequence(Countdown());
}

void AdTimer::StopAdTimer() {
  if (timerRoutine == 0) return;
  StopSequence(timerRoutine);
  timerRoutine = 0;
}

engine::Task AdTimer::Countdown() {
  while (true) {
    if (currentTime <= 0) {
      UpdateTimerText(0);
      // Refills `currentTime` and starts a new run, which OpenPanel then stops; in the reverse
      // order the count would run on behind the open panel.
      StartAdTimer();
      OpenPanel();
      co_return;
    }
    if (isTimerStopped) {
      co_await engine::NextFrame();
      continue;
    }
    UpdateTimerText(currentTime);
    co_await engine::Wait(1);
    // Setting isTimerStopped during the wait still lets this second count; the hold begins on the
    // next pass.
    currentTime -= 1;
  }
}

std::string AdTimer::FormatTime(float time) {
  int minutes = static_cast<int>(std::floor(time / 60));
  // Rounds down: 90.5 gives 1 minute and 30 seconds, "Ad in : 01:30".
  int seconds = static_cast<int>(std::floor(std::fmod(time, 60.0f)));
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "Ad in : %02d:%02d", minutes, seconds);
  return buffer;
}

void AdTimer::UpdateTimerText(float time) {
  if (timerText) timerText->SetText(FormatTime(time));
}

void AdTimer::OpenPanel() {
  StopAdTimer();
  if (adBreakPanel) adBreakPanel->SetActive(true);
}

void AdTimer::ClosePanel() {
  if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
  engine::Services::Analytics().LogEvent("ad_interstitial_show");
  if (adBreakPanel) adBreakPanel->SetActive(false);
  StartAdTimer();
}

void AdTimer::ClosePanelWithOutAds() {
  if (adBreakPanel) adBreakPanel->SetActive(false);
}

}  // namespace Varkhold
