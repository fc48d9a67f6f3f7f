/*
 * Polls the network and reacts only to changes: CheckLoop compares each reading with isConnected
 * and passes a difference to HandleConnectionChange, which the try-again button also uses.
 */
#include "game/ads/InternetChecker.h"

#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"

namespace Varkhold {

void InternetChecker::Register(engine::TypeBuilder<InternetChecker>& t) {
  t.Field("noInternetPanel", &InternetChecker::noInternetPanel)
      .Field("tryAgainButton", &InternetChecker::tryAgainButton)
      .Field("checkInterval", &InternetChecker::checkInterval)
      .Field("isConnected", &InternetChecker::isConnected)
      .Op("OnTryAgainClicked", &InternetChecker::OnTryAgainClicked);
}

void InternetChecker::Awake() {
  engine::DontDestroyOnLoad(gameObject);
  if (tryAgainButton) {
    // The listener tests a Ref rather than using a bare this, so a click after the component is
    // gone does nothing.
    engine::Ref<InternetChecker> self(this);
    tryAgainButton->onClick.AddListener([self] {
      if (self) self->OnTryAgainClicked();
    });
  }
  if (noInternetPanel) noInternetPanel->SetActive(false);
  StartSequence(CheckLoop());
}

engine::Task InternetChecker::CheckLoop() {
  while (true) {
    bool connected = IsInternetAvailable();
    // isConnected starts true, so a launch that is already offline counts as a change on the first
    // pass.
    if (connected != isConnected) {
      isConnected = connected;
      HandleConnectionChange(connected);
    }
    co_await engine::Wait(checkInterval);
  }
}

bool InternetChecker::IsInternetAvailable() const {
  return engine::Services::Device().HasNetwork();
}

void InternetChecker::HandleConnectionChange(bool connected) {
  // Without a panel, game time is not stopped either.
  if (!noInternetPanel) return;
  noInternetPanel->SetActive(!connected);
  engine::Time::SetTimeScale(connected ? 1.0f : 0.0f);
}

void InternetChecker::OnTryAgainClicked() {
  if (!IsInternetAvailable()) return;
  // Recorded here so the loop does not handle the same reconnection again.
  isConnected = true;
  HandleConnectionChange(true);
}

}  // namespace Varkhold
