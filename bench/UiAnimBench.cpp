// One headless frame of a busy menu canvas: 40 labelled buttons, each with a ButtonAnimator
// looping one of the endless attention animations, and 6 panels whose FullImageAnimators run an
// idle animation, a slideshow and the children's endless bounce (4 buttons each). And one
// headless frame of the shipped main menu with every panel it opens up at once and every
// animator on it running. Layout, tweens and the UI's draw batching all run; there is no window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EngineSetup.h"
#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/uianim/ButtonAnimator.h"
#include "game/uianim/FullImageAnimator.h"

using namespace engine;
using Varkhold::ButtonAnimator;
using Varkhold::FullImageAnimator;

namespace {

GameObject* Element(World& world, GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
  GameObject* go = world.CreateObject(name);
  go->SetActive(false);
  go->transform.SetParent(&parent.transform, false);
  auto* rect = go->AddComponent<RectTransform>();
  rect->sizeDelta = size;
  rect->SetAnchoredPosition(at);
  go->AddComponent<Image>()->color = {0.15f, 0.15f, 0.18f, 0.8f};
  return go;
}

void Label(World& world, GameObject& parent, const std::string& text) {
  GameObject* label = world.CreateObject("Label");
  label->transform.SetParent(&parent.transform, false);
  auto* rect = label->AddComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  auto* t = label->AddComponent<Text>();
  t->text = text;
  t->fontSize = 20;
  t->alignment = TextAnchor::MiddleCenter;
}

void BM_UiAnimatorsFrame(benchmark::State& state) {
  LogSink::SetStdout(false);
  RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench-uianim";
  config.fixedFrameTime = 1.0 / 60.0;
  config.seed = 5;
  Runtime rt(config);
  InstallEngineSystems(rt);
  World& world = rt.world;

  GameObject* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  std::vector<GameObject*> shown;

  // Every type that loops forever (the fade-in with raycast ends once it has grown in).
  std::vector<ButtonAnimator::AnimationType> endless;
  for (int t = 1; t <= 32; ++t)
    if (t != static_cast<int>(ButtonAnimator::AnimationType::FadeInWithRaycast))
      endless.push_back(static_cast<ButtonAnimator::AnimationType>(t));
  for (int i = 0; i < 40; ++i) {
    // Each button rests in a holder that places it, as the animator wants.
    GameObject* holder =
        Element(world, *canvas, "Holder", {-560.0f + 160 * (i % 8), 300.0f - 70 * (i / 8)}, {150, 60});
    GameObject* button = Element(world, *holder, "Button", {0, 0}, {150, 60});
    Label(world, *button, "BUTTON " + std::to_string(i));
    auto* animator = button->AddComponent<ButtonAnimator>();
    animator->animationType = endless[static_cast<std::size_t>(i) % endless.size()];
    animator->targetImage = button->GetComponent<Image>();
    button->SetActive(true);
    shown.push_back(holder);
  }

  const FullImageAnimator::AnimationType idle[] = {
      FullImageAnimator::AnimationType::Pulse,           FullImageAnimator::AnimationType::Breathing,
      FullImageAnimator::AnimationType::ElasticStretch2, FullImageAnimator::AnimationType::Hover,
      FullImageAnimator::AnimationType::GlowFade,        FullImageAnimator::AnimationType::DoubleTapRing};
  for (int p = 0; p < 6; ++p) {
    GameObject* panel = Element(world, *canvas, "Panel", {-450.0f + 180 * p, -200}, {170, 260});
    for (int c = 0; c < 4; ++c) {
      GameObject* child = Element(world, *panel, "Choice", {0, 90.0f - 60 * c}, {150, 50});
      Label(world, *child, "CHOICE");
      child->SetActive(true);
    }
    auto* animator = panel->AddComponent<FullImageAnimator>();
    animator->targetImage = panel->GetComponent<Image>();
    animator->sprites = {Sprite("menu_a.png"), Sprite("menu_b.png"), Sprite("menu_c.png")};
    animator->enableSwitch = true;
    animator->animationType = idle[p];
    animator->enablePanelPopup = true;
    animator->buttonPanel = &panel->transform;
    animator->panelOpenStyle = FullImageAnimator::PanelOpenAnimationStyle::ZoomIn;
    animator->useModernChildStyle = true;
    animator->childButtonStyle = FullImageAnimator::ChildButtonAnimationStyle::ScaleBounce;
    shown.push_back(panel);
  }
  for (GameObject* go : shown) go->SetActive(true);
  // Past the pop-ups and the first slideshow change.
  for (int i = 0; i < 180; ++i) rt.Frame();

  for (auto _ : state) rt.Frame();
  state.counters["tweens"] = static_cast<double>(TweenSystem::Get().CountActive());
}
BENCHMARK(BM_UiAnimatorsFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
  LogSink::SetStdout(false);
  RegisterEngineTypes();
  Varkhold::RegisterGameTypes();
  RuntimeConfig config;
  config.assetsDir = VARKHOLD_SOURCE_ASSETS;
  config.dataDir = std::filesystem::temp_directory_path() / "varkhold-bench-menu";
  std::filesystem::remove_all(config.dataDir);
  config.fixedFrameTime = 1.0 / 60.0;
  config.seed = 5;
  Runtime rt(config);
  InstallEngineSystems(rt);
  if (!rt.scenes.LoadNow(rt.content->SceneIndex("MainMenu")).empty()) {
    state.SkipWithError("the main menu did not load");
    return;
  }
  rt.Frame();
  // Every panel the menu opens, up together over the main panel, so that every pop-up, both
  // columns' entrances and the attention loops run in the same frames.
  std::vector<GameObject*> panels;
  for (GameObject* go : rt.world.Objects())
    for (const char* id : {"Panel_Story", "Panel_Chapter", "Panel_Settings", "Pannel_Exit", "Panel_Loading"})
      if (go->id == id) panels.push_back(go);
  if (panels.size() != 5) {
    state.SkipWithError("the main menu lacks one of its panels");
    return;
  }
  for (GameObject* panel : panels) panel->SetActive(true);
  GameObject* main = nullptr;
  for (GameObject* go : rt.world.Objects())
    if (go->id == "Panel_MainMenu") main = go;

  // Openings last half a second and the column's entrance a little more: every 30 frames all of
  // them start again, as if the player kept opening panels, and the restarts count in the time.
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) {
      for (GameObject* panel : panels) panel->SetActive(false);
      main->SetActive(false);
      main->SetActive(true);
      for (GameObject* panel : panels) panel->SetActive(true);
    }
    rt.Frame();
  }
  state.counters["tweens"] = static_cast<double>(TweenSystem::Get().CountActive());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
