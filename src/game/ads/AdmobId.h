// AdmobId: the AdMob ad unit identifiers of the ad manager, set per scene as one object
// ({"ADMOB_BANNER_AD_ID": "...", ...}). In --dump the identifiers are shown masked.
#pragma once

#include <string>

#include "engine/content/FieldCodec.h"

namespace Varkhold {

struct AdmobId {
  std::string ADMOB_APP_ID;
  std::string ADMOB_BANNER_AD_ID;
  std::string ADMOB_BANNER2_AD_ID;
  std::string ADMOB_INTERTITIAL_AD_ID;
  std::string ADMOB_AppOpen_AD_ID;
  std::string ADMOB_AppOpen_AD_ID2;
  std::string ADMOB_AppOpen_AD_ID3;
};

}  // namespace Varkhold

template <>
struct engine::FieldCodec<Varkhold::AdmobId> {
  static std::string TypeName() { return "AdmobId"; }
  static void Read(const nlohmann::json& j, Varkhold::AdmobId& v, LoadContext& ctx);
  static nlohmann::json Write(const Varkhold::AdmobId& v);
};
