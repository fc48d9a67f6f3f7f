#include "game/GameTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/ads/AdTimer.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/ForAds.h"
#include "game/ads/InternetChecker.h"
#include "game/ads/ShowBannersOnStart.h"
#include "game/ads/ShowMediumBanner.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"
#include "game/core/AdEnums.h"

namespace Varkhold {

void RegisterGameTypes() {
  auto& registry = engine::TypeRegistry::Global();
  RegisterCoreTypes();
  registry.Add<Tesk_AdIDs>("Tesk_AdIDs");
  registry.Add<Ads_Manager>("Ads_Manager");
  registry.Add<ShowBannersOnStart>("ShowBannersOnStart");
  registry.Add<ForAds>("ForAds");
  registry.Add<AdTimer>("AdTimer");
  registry.Add<InternetChecker>("InternetChecker");
  registry.Add<ShowMediumBanner>("ShowMediumBanner");
  registry.Add<MrecShowandhide>("MrecShowandhide");
  registry.Add<Tesk_FirebaseHandler>("Tesk_FirebaseHandler");
}

}  // namespace Varkhold
