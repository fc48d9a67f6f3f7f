/*
 * Turns the ad manager's run-time values into JSON for display and reports an error when content
 * tries to supply one.
 */
#include "game/ads/AdFieldCodecs.h"

#include <fmt/chrono.h>

#include "engine/services/Services.h"

namespace Varkhold::detail {
void RejectRuntimeValue(const nlohmann::json& j, engine::LoadContext& ctx) {
  // Only reports; the codecs' Read functions leave the target field untouched either way.
  if (!j.is_null()) ctx.Error("this is run-time state made by the ad manager; leave it out or write null");
}
}  // namespace Varkhold::detail

namespace engine {

nlohmann::json FieldCodec<std::shared_ptr<AdMobBannerView>>::Write(
    const std::shared_ptr<AdMobBannerView>& v) {
  if (!v) return nullptr;
  return {{"adUnit", MaskSecret(v->AdUnitId())},
          {"position", AdMobPositionName(v->Position())},
          {"loaded", v->IsLoaded()},
          {"visible", v->IsVisible()}};
}

nlohmann::json FieldCodec<std::shared_ptr<AdMobFullScreenAd>>::Write(
    const std::shared_ptr<AdMobFullScreenAd>& v) {
  if (!v) return nullptr;
  return {{"adUnit", MaskSecret(v->AdUnitId())}, {"canShow", v->CanShowAd()}};
}

nlohmann::json FieldCodec<AdMobSize>::Write(const AdMobSize& v) {
  // Indexed by the enum's number, so the names must follow the order of the kinds, and a new kind
  // needs an entry here.
  static const char* kinds[] = {"Banner", "SmartBanner", "Leaderboard", "AnchoredAdaptive"};
  return {{"kind", kinds[static_cast<int>(v.kind)]}, {"width", v.width}, {"height", v.height}};
}

nlohmann::json FieldCodec<std::chrono::system_clock::time_point>::Write(
    const std::chrono::system_clock::time_point& v) {
  // A default time point, the clock's epoch, counts as not set and becomes null.
  if (v == std::chrono::system_clock::time_point{}) return nullptr;
  // Floored to whole seconds so that no fraction is printed before the Z.
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", std::chrono::floor<std::chrono::seconds>(v));
}

}  // namespace engine
