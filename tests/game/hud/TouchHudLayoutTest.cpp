// Pictures of the House's touch HUD at three screen shapes (16:9, 4:3 and a tall phone's
// 19.5:9), every control and gauge it can show on screen at once, drawn by the real renderer
// offscreen. Nothing may overlap or leave the screen, the look pad must not show over the
// scene, and every gauge carries a label. Set VARKHOLD_KEEP_PICTURES to a folder to keep the
// pictures. Skipped without OpenGL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/app/EngineSetup.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/hud/GameCanvas.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"
#include "support/ShippedLevel.h"

namespace {

using engine::GameObject;
using engine::Vector2;

struct Shape {
  const char* name;
  int width;
  int height;
};

void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

struct Box {
  std::string id;
  Vector2 min, max;  // screen pixels, y up
};

// What the touch HUD shows on screen at most at once, in play.
const char* const kControls[] = {
    "Controller_Joystick", "UseButton",     "Button_Hit",         "Button_Jump",
    "Button_Crouch",       "Button_Sprint", "Button_Flashlight",  "Button_Pause",
    "Button_Inventory",    "Panel_Health",  "Slider_Stamina",     "Image_BlueLight",
    "Indicator_BlueLight", "Panel_Ammo",    "Panel_WarningPanel", "Crosshair"};
// The gauges, each of which must say what it shows.
const char* const kGauges[] = {"Panel_Health", "Slider_Stamina", "Image_BlueLight", "Indicator_BlueLight",
                               "Panel_Ammo"};

class TouchHudLayout : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    std::string why;
    renderer = engine::GlRenderer::CreateOffscreen(GetParam().width, GetParam().height, &why);
    if (!renderer) GTEST_SKIP() << "no OpenGL: " << why;
    world = std::make_unique<testing_support::ShippedLevel>("House", "mobile");
    Frames(1);
    PlayerLevelManager::Instance->CloseInstruction();
  }
  void TearDown() override {
    world.reset();
    renderer.reset();
    engine::Screen::SetSize(1280, 720);
  }

  GameObject* Object(const std::string& id) const { return world->Find(id); }
  // Every control shown, the way a player could see them all at once.
  void ShowEverything(bool pad) {
    for (const char* id : kControls) Object(id)->SetActive(true);
    Varkhold::GameCanvas::Instance->ShowWarningPanel("Locked. Find the key!");
    Object("Controller_Touchpad")->SetActive(pad);
    Varkhold::HeroPlayer_Script::Instance->isHoldingBox = true;  // the use button stays up
    Frames(50);
  }
  // Frames drawn one by one, as the window would: the HUD is drawn anew each frame.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      world->Step();
      renderer->RenderFrame();
    }
  }
  // The last frame drawn (kept when asked); returns how many HUD triangles it drew.
  int Picture(const std::string& name) {
    if (const char* keep = std::getenv("VARKHOLD_KEEP_PICTURES"))
      renderer->SavePng(std::filesystem::path(keep) /
                        ("touch-hud-" + std::string(GetParam().name) + name + ".png"));
    return renderer->LastFrame().overlayTriangles;
  }
  // The element and everything drawn under it, on screen.
  static Box ScreenBox(GameObject& go) {
    Box box{go.id, {1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (auto* rect : go.GetComponentsInChildren<engine::RectTransform>()) {
      auto* graphic = rect->GetComponent<engine::Graphic>();
      if (!graphic && !rect->GetComponent<engine::Text>()) continue;
      const engine::UiRect r = rect->Rect();
      for (Vector2 corner : {r.Min(), r.Max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)}) {
        const Vector2 p = engine::RectTransformUtility::LocalPointToScreenPoint(*rect, corner);
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
      }
    }
    return box;
  }

  std::unique_ptr<engine::GlRenderer> renderer;
  std::unique_ptr<testing_support::ShippedLevel> world;
};

TEST_P(TouchHudLayout, NothingOverlapsTheLookPadIsUnseenAndEveryGaugeIsLabelled) {
  const Shape& shape = GetParam();
  ShowEverything(false);
  const int withoutPad = Picture("-nopad");
  ShowEverything(true);
  const int withPad = Picture("");

  std::vector<Box> boxes;
  for (const char* id : kControls) boxes.push_back(ScreenBox(*Object(id)));
  for (const Box& b : boxes) {
    EXPECT_GE(b.min.x, 0) << b.id << " leaves the screen";
    EXPECT_GE(b.min.y, 0) << b.id << " leaves the screen";
    EXPECT_LE(b.max.x, shape.width) << b.id << " leaves the screen";
    EXPECT_LE(b.max.y, shape.height) << b.id << " leaves the screen";
  }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      const bool apart = a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
      EXPECT_TRUE(apart) << a.id << " overlaps " << b.id;
    }

  // The pad is where the right thumb looks around; drawn, it would show as a square over the
  // view. (The pictures themselves differ from frame to frame: the lights flicker.)
  EXPECT_EQ(withPad, withoutPad) << "the look pad draws over the scene";
  const Box pad = ScreenBox(*Object("Controller_Touchpad"));
  EXPECT_GT((pad.max.x - pad.min.x) * (pad.max.y - pad.min.y), 0.15f * shape.width * shape.height)
      << "the look pad covers a good part of the screen";

  for (const char* id : kGauges) {
    bool labelled = false;
    for (auto* text : Object(id)->GetComponentsInChildren<engine::Text>())
      labelled |= text->text.find_first_not_of("0123456789/ ") != std::string::npos;
    EXPECT_TRUE(labelled) << id << " says nothing of what it shows";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TouchHudLayout,
                         ::testing::Values(Shape{"16x9", 1280, 720}, Shape{"4x3", 960, 720},
                                           Shape{"19_5x9", 1280, 591}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
