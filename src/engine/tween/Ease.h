// Ease curves: how a tween's progress (0 to 1 in time) maps to progress in value.
//
// - The standard named curves; every one starts at 0 and ends at exactly 1. Back and Elastic
//   overshoot in between; Bounce stays inside [0, 1].
// - OutQuad is the default ease of a tween; sequences default to Linear.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of time fraction `t` (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

}  // namespace engine
