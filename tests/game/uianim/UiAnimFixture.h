// Probes that read an element's animated properties, and a canvas for the animator tests:
// elements made in code (inactive until a test has set the animator's fields, so the first
// enable sees them) and 0.05 s frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace uianim_testing {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

inline Vector2 Place(const GameObject& go) {
  return go.GetComponent<engine::RectTransform>()->AnchoredPosition();
}
// The rotation about z in (-180, 180].
inline float AngleZ(const GameObject& go) {
  float z = go.transform.LocalEulerAngles().z;
  return z > 180 ? z - 360 : z;
}
// How far the element is turned from no rotation at all, in degrees (0 to 180).
inline float Turned(const GameObject& go) {
  float w = std::min(1.0f, std::abs(go.transform.LocalRotation().w));
  return glm::degrees(2 * std::acos(w));
}
inline float Alpha(const GameObject& go) {
  auto* group = go.GetComponent<engine::CanvasGroup>();
  return group ? group->alpha : 1.0f;
}
// The value an eased tween from `from` to `to` shows at `fraction` of its time.
inline float Along(engine::Ease ease, float from, float to, float fraction) {
  return from + (to - from) * engine::EaseValue(ease, fraction);
}

class UiAnim : public ::testing::Test {
 protected:
  UiAnim() {
    engine::LogSink::SetStdout(false);
    engine::InstallTweens(world.Rt());
    canvas = world.World().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
  }
  ~UiAnim() override {
    engine::Time::SetTimeScale(1);
    engine::LogSink::SetStdout(true);
  }

  // An inactive element with a rectangle and an image, placed at `at` in `parent`.
  GameObject* Element(const std::string& name, Vector2 at = {0, 0}, GameObject* parent = nullptr) {
    GameObject* go = world.World().CreateObject(name);
    go->SetActive(false);
    go->transform.SetParent(&(parent ? parent : canvas)->transform, false);
    auto* rect = go->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {200, 80};
    rect->SetAnchoredPosition(at);
    go->AddComponent<engine::Image>();
    return go;
  }

  // Steps frames until `seconds` of real time have passed since the last Restart().
  void At(double seconds) {
    const double target = start_ + seconds;
    while (world.Rt().clock.unscaledTime < target - 1e-6) world.Step();
  }
  void Restart() { start_ = world.Rt().clock.unscaledTime; }
  static int LiveTweens() { return engine::TweenSystem::Get().CountActive(); }

  testing_support::TestWorld world{"", 0.05};
  GameObject* canvas = nullptr;

 private:
  double start_ = 0;
};

}  // namespace uianim_testing
