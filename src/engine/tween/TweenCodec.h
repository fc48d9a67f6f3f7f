// Field codecs for tween and sequence handles, so a component can register the handles of its
// running tweens as fields: --dump shows each as null (nothing running) or its progress.
//
// A handle is run-time state: a scene may only write null for it (or leave it out).
#pragma once

#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace detail {

template <class H>
struct TweenHandleCodec {
  static void Read(const nlohmann::json& j, H& v, LoadContext& ctx) {
    if (j.is_null())
      v = H{};
    else
      ctx.Error("a running " + FieldCodec<H>::TypeName() +
                " is kept at run time; write null or leave it out");
  }
  static nlohmann::json Write(const H& v) {
    if (!v.IsActive()) return nullptr;
    return {{"elapsed", v.Elapsed()}, {"duration", v.Duration()}, {"loopsDone", v.CompletedLoops()}};
  }
};

}  // namespace detail

template <>
struct FieldCodec<Tween> : detail::TweenHandleCodec<Tween> {
  static std::string TypeName() { return "Tween"; }
};

template <>
struct FieldCodec<Sequence> : detail::TweenHandleCodec<Sequence> {
  static std::string TypeName() { return "Sequence"; }
};

}  // namespace engine
