// The ad system's small shared vocabulary: the load status of an AdMob slot, the master
// switch, and the designer's choice of AdMob banner size and position. Values are stored as
// 32-bit integers and their numbers are fixed.
#pragma once

#include <cstdint>

namespace Varkhold {

enum class AdLoadingStatus : std::int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };
enum class AdType : std::int32_t { NoAds = 0, Ads = 1 };
enum class BannerSize : std::int32_t { Small = 0, Smart = 1, LeaderBoard = 2, Adaptive = 3 };
enum class BannerPos : std::int32_t {
  Top = 0,
  TopLeft = 1,
  TopRight = 2,
  Bottom = 3,
  BottomLeft = 4,
  BottomRight = 5
};

// Registers the names of the core enumerations for content.
void RegisterCoreTypes();

}  // namespace Varkhold
