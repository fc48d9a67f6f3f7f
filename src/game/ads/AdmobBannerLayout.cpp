/*
 * Converts the banner position and size settings into AdMob values; Ads_Manager uses it in Awake
 * and again when the game changes a slot's position.
 */
#include "game/ads/AdmobBannerLayout.h"

#include <algorithm>

#include "engine/render/Overlay2D.h"

namespace Varkhold {

bool ToAdmobPosition(BannerPos pos, engine::AdMobPosition& target) {
  // Indexed by the BannerPos number because the two enumerations are ordered differently: 1
  // becomes 2, 2 becomes 3 and 3 becomes 1.
  static constexpr int kTable[] = {0, 2, 3, 1, 4, 5};
  int v = static_cast<int>(pos);
  if (v < 0 || v > 5) return false;
  target = static_cast<engine::AdMobPosition>(kTable[v]);
  return true;
}

bool ToAdmobSize(BannerSize size, engine::AdMobSize& target) {
  switch (size) {
    case BannerSize::Small:
      target = engine::AdMobSize::Banner();
      return true;
    case BannerSize::Smart:
      target = engine::AdMobSize::SmartBanner();
      return true;
    case BannerSize::LeaderBoard:
      target = engine::AdMobSize::Leaderboard();
      return true;
    case BannerSize::Adaptive: {
      // The network measures in density-independent pixels; a phone is about 360 of them high.
      float dpPerPixel = 360.0f / static_cast<float>(std::max(1, engine::Screen::Height()));
      // On a 1920 by 1080 screen the factor is 360 / 1080, which makes the width about 640.
      target = engine::AdMobSize::AnchoredAdaptive(static_cast<int>(engine::Screen::Width() * dpPerPixel));
      return true;
    }
  }
  return false;
}

}  // namespace Varkhold
