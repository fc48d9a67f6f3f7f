/*
 * Reads and writes the AdMob identifiers through one table that pairs each JSON key with a string
 * member. Read looks up every key of the object in that table, and Write walks the same table.
 */
#include "game/ads/AdmobId.h"

#include <algorithm>

#include "engine/services/Services.h"

namespace Varkhold {
namespace {
using Member = std::string AdmobId::*;
// A new AdmobId member needs a row here, or Read rejects its key and Write omits it. Keys must
// match letter for letter: ADMOB_INTERSTITIAL_AD_ID is unknown, because the table spells it
// INTERTITIAL.
const std::pair<const char*, Member> kFields[] = {
    {"ADMOB_APP_ID", &AdmobId::ADMOB_APP_ID},
    {"ADMOB_BANNER_AD_ID", &AdmobId::ADMOB_BANNER_AD_ID},
    {"ADMOB_BANNER2_AD_ID", &AdmobId::ADMOB_BANNER2_AD_ID},
    {"ADMOB_INTERTITIAL_AD_ID", &AdmobId::ADMOB_INTERTITIAL_AD_ID},
    {"ADMOB_AppOpen_AD_ID", &AdmobId::ADMOB_AppOpen_AD_ID},
    {"ADMOB_AppOpen_AD_ID2", &AdmobId::ADMOB_AppOpen_AD_ID2},
    {"ADMOB_AppOpen_AD_ID3", &AdmobId::ADMOB_AppOpen_AD_ID3},
};
}  // namespace
}  // namespace Varkhold

namespace engine {

void FieldCodec<Varkhold::AdmobId>::Read(const nlohmann::json& j, Varkhold::AdmobId& v, LoadContext& ctx) {
  if (!j.is_object()) return ctx.Error("expected an object of AdMob ad unit identifiers, got " + JsonKind(j));
  std::vector<std::string> names;
  for (const auto& [name, member] : Varkhold::kFields) names.push_back(name);
  for (const auto& [key, value] : j.items()) {
    LoadContext::Segment seg(ctx, key);
    auto it = std::find_if(std::begin(Varkhold::kFields), std::end(Varkhold::kFields),
                           [&key = key](const auto& f) { return key == f.first; });
    if (it == std::end(Varkhold::kFields)) {
      std::string hint = ClosestName(key, names);
      ctx.Error("unknown AdmobId field \"" + key + "\"" +
                (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
      // One bad key does not stop the rest from being read.
      continue;
    }
    // Only members named in the object are written; the others keep their value.
    FieldCodec<std::string>::Read(value, v.*(it->second), ctx);
  }
}

nlohmann::json FieldCodec<Varkhold::AdmobId>::Write(const Varkhold::AdmobId& v) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, member] : Varkhold::kFields) out[name] = MaskSecret(v.*member);
  return out;
}

}  // namespace engine
