/*
 * Requests both small banners at Start, or does nothing without an ad manager.
 */
#include "game/ads/ShowBannersOnStart.h"

#include "game/ads/Ads_Manager.h"

namespace Varkhold {

void ShowBannersOnStart::Start() {
  if (!Ads_Manager::instance) return;
  Ads_Manager::instance->ShowSmallBanner();
  Ads_Manager::instance->ShowSmallBanner2();
}

}  // namespace Varkhold
