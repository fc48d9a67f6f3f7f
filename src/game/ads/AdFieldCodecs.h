// How the ad manager's run-time handles appear in content: AdMob views and ads, sizes,
// positions, moments and callbacks are state the game makes at run time, so a scene may only
// leave them out or write null; --dump shows what they hold (ad units masked).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "engine/content/FieldCodec.h"
#include "engine/services/AdMobNetwork.h"

namespace Varkhold::detail {
void RejectRuntimeValue(const nlohmann::json& j, engine::LoadContext& ctx);
}

template <>
struct engine::FieldCodec<std::shared_ptr<engine::AdMobBannerView>> {
  static std::string TypeName() { return "AdMobBannerView"; }
  static void Read(const nlohmann::json& j, std::shared_ptr<AdMobBannerView>&, LoadContext& ctx) {
    Varkhold::detail::RejectRuntimeValue(j, ctx);
  }
  static nlohmann::json Write(const std::shared_ptr<AdMobBannerView>& v);
};

template <>
struct engine::FieldCodec<std::shared_ptr<engine::AdMobFullScreenAd>> {
  static std::string TypeName() { return "AdMobFullScreenAd"; }
  static void Read(const nlohmann::json& j, std::shared_ptr<AdMobFullScreenAd>&, LoadContext& ctx) {
    Varkhold::detail::RejectRuntimeValue(j, ctx);
  }
  static nlohmann::json Write(const std::shared_ptr<AdMobFullScreenAd>& v);
};

template <>
struct engine::FieldCodec<engine::AdMobSize> {
  static std::string TypeName() { return "AdMobSize"; }
  static void Read(const nlohmann::json& j, AdMobSize&, LoadContext& ctx) {
    Varkhold::detail::RejectRuntimeValue(j, ctx);
  }
  static nlohmann::json Write(const AdMobSize& v);
};

template <>
struct engine::FieldCodec<std::chrono::system_clock::time_point> {
  static std::string TypeName() { return "DateTime"; }
  static void Read(const nlohmann::json& j, std::chrono::system_clock::time_point&, LoadContext& ctx) {
    Varkhold::detail::RejectRuntimeValue(j, ctx);
  }
  static nlohmann::json Write(const std::chrono::system_clock::time_point& v);
};

template <>
struct engine::FieldCodec<std::function<void()>> {
  static std::string TypeName() { return "Callback"; }
  static void Read(const nlohmann::json& j, std::function<void()>&, LoadContext& ctx) {
    Varkhold::detail::RejectRuntimeValue(j, ctx);
  }
  static nlohmann::json Write(const std::function<void()>& v) {
    return v ? nlohmann::json("set") : nlohmann::json();
  }
};
