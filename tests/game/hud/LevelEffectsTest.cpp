// What the HUD and the camera play in the shipped levels, in process: the blink that covers a
// hiding place's camera switch closes over the whole view and opens again; a hit pulses blood
// at the edges of the view, not over its middle; a death by health throws the view to the floor.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"
#include "game/movement/Camera_Look.h"
#include "support/ShippedLevel.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using Varkhold::GameCanvas;

class LevelEffects : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    level = std::make_unique<testing_support::ShippedLevel>(GetParam());
    rt = &level->Rt();
    Seconds(0.5);
    if (PlayerLevelManager::Instance) PlayerLevelManager::Instance->CloseInstruction();
    Seconds(0.5);
  }
  void TearDown() override { level.reset(); }
  void Seconds(double s) { level->StepSeconds(s); }
  // The most opaque image drawn under `overlay` over this screen point.
  static float CoverAt(GameObject& overlay, Vector2 point) {
    float most = 0;
    for (auto* image : overlay.GetComponentsInChildren<engine::Image>()) {
      auto* rect = image->GetComponent<engine::RectTransform>();
      const engine::Vector3 scale = image->transform.LossyScale();
      if (!rect || scale.x < 0.05f || scale.y < 0.05f) continue;
      if (engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, point))
        most = std::max(most, image->color.a);
    }
    return most;
  }

  static constexpr double kFrame = testing_support::ShippedLevel::kFrame;
  std::unique_ptr<testing_support::ShippedLevel> level;
  engine::Runtime* rt = nullptr;
};

TEST_P(LevelEffects, TheBlinkClosesOverTheViewAndOpensAgain) {
  GameObject& blink = GameCanvas::Instance->image_Blinking->gameObject;
  const Vector2 middle{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
  const Vector2 top{engine::Screen::Width() / 2.0f, engine::Screen::Height() - 5.0f};
  EXPECT_LT(CoverAt(blink, middle), 0.05f) << "open before";
  GameCanvas::Instance->Blink();
  Seconds(0.14);
  EXPECT_GT(CoverAt(blink, middle), 0.95f) << "shut";
  EXPECT_GT(CoverAt(blink, top), 0.95f);
  Seconds(0.6);
  EXPECT_LT(CoverAt(blink, middle), 0.05f) << "open again";
  EXPECT_LT(CoverAt(blink, top), 0.05f);
}

TEST_P(LevelEffects, AHitPulsesBloodAtTheEdgesOfTheView) {
  GameCanvas& hud = *GameCanvas::Instance;
  GameObject& blood = hud.Image_Sprite_Blood->gameObject;
  hud.Show_Blood_Effect();
  auto* clips = blood.GetComponent<engine::Animation>();
  ASSERT_TRUE(clips) << "no clip player on the blood image";
  EXPECT_TRUE(clips->IsPlaying("BloodEffect"));
  Seconds(0.12);
  const float w = static_cast<float>(engine::Screen::Width()),
              h = static_cast<float>(engine::Screen::Height());
  EXPECT_GT(CoverAt(blood, {w / 2, 4}), 0.3f) << "blood at the bottom edge";
  EXPECT_GT(CoverAt(blood, {4, h / 2}), 0.3f) << "and at the left";
  EXPECT_LT(CoverAt(blood, {w / 2, h / 2}), 0.2f) << "the middle stays clear to see by";
  Seconds(1.0);
  EXPECT_FALSE(blood.ActiveSelf());
}

TEST_P(LevelEffects, ADeathByHealthThrowsTheViewToTheFloor) {
  Varkhold::GameManager::Instance->gameType = Varkhold::GameType::DieWhenYourHealthIsRunOut;
  const engine::Camera* view = engine::Camera::Main();
  ASSERT_TRUE(view);
  const float standing = view->transform.Position().y;
  Varkhold::HeroPlayer_Script::Instance->GetDamage(100);
  Seconds(1.5);
  EXPECT_LT(view->transform.Position().y, standing - 0.8f) << "down on the floor";
  const float roll = view->transform.EulerAngles().z;
  EXPECT_GT(std::min(roll, 360 - roll), 45) << "on its side";
}

// The overlays of a hit, a catch and a heal let taps through to the controls under them.
TEST_P(LevelEffects, ThePauseButtonTakesATapRightAfterAHitOrAHeal) {
  GameCanvas& hud = *GameCanvas::Instance;
  GameObject& pause = *hud.Button_Pause;
  pause.SetActive(true);
  auto tap = [&] {
    auto at = engine::Input::ResolveUiPoint(pause);
    ASSERT_TRUE(at);
    engine::InputFeed::TouchEvent(1, engine::TouchPhase::Began, *at);
    rt->Frame(kFrame);
    engine::InputFeed::TouchEvent(1, engine::TouchPhase::Ended, *at);
    rt->Frame(kFrame);
  };
  auto& hero = *Varkhold::HeroPlayer_Script::Instance;
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    if (step == 0) hero.GetDamage(10);
    if (step == 1) hero.Get_Health();
    if (step == 2) hero.GetCaught();
    Seconds(0.1);
    tap();
    EXPECT_TRUE(hud.isPaused) << "the overlay took the tap";
    hud.Click_Continue();
    Seconds(1.2);
    hero.isCaughtByEnemy = false;
  }
}

// What PC players expect of a mouse: a fraction of a degree for each pixel it moves, at the
// settings' sensitivity of 1.
TEST_P(LevelEffects, APixelOfMouseMotionTurnsTheViewAFractionOfADegree) {
  auto& look = *Varkhold::Camera_Look::Instance;
  const float before = look.h;
  engine::InputFeed::MouseDelta({100, 0});
  rt->Frame(kFrame);
  const float perPixel = (look.h - before) / 100;
  EXPECT_GT(perPixel, 0.05f);
  EXPECT_LT(perPixel, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelEffects, ::testing::Values("House", "TestLevel"));

}  // namespace
