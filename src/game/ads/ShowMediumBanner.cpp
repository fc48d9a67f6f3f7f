/*
 * Two components share one pair of helpers that look up the ad manager on each call, so enabling
 * or disabling without one does nothing.
 */
#include "game/ads/ShowMediumBanner.h"

#include "game/ads/Ads_Manager.h"

namespace Varkhold {

namespace {
void Show() {
  if (Ads_Manager::instance) Ads_Manager::instance->ShowMediumBanner();
}
void Hide() {
  if (Ads_Manager::instance) Ads_Manager::instance->HideMediumBanner();
}
}  // namespace

void ShowMediumBanner::OnEnable() {
  Show();
}
void ShowMediumBanner::OnDisable() {
  Hide();
}
void MrecShowandhide::OnEnable() {
  Show();
}
void MrecShowandhide::OnDisable() {
  Hide();
}

}  // namespace Varkhold
