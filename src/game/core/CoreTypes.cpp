#include "engine/content/FieldCodec.h"
#include "game/core/AdEnums.h"

namespace Varkhold {

void RegisterCoreTypes() {
  engine::RegisterEnum<AdLoadingStatus>(
      "AdLoadingStatus", {{0, "NotLoaded"}, {1, "Loading"}, {2, "Loaded"}, {3, "NoInventory"}});
  engine::RegisterEnum<AdType>("AdType", {{0, "NoAds"}, {1, "Ads"}});
  engine::RegisterEnum<BannerSize>("BannerSize",
                                   {{0, "Small"}, {1, "Smart"}, {2, "LeaderBoard"}, {3, "Adaptive"}});
  engine::RegisterEnum<BannerPos>(
      "BannerPos",
      {{0, "Top"}, {1, "TopLeft"}, {2, "TopRight"}, {3, "Bottom"}, {4, "BottomLeft"}, {5, "BottomRight"}});
}

}  // namespace Varkhold
