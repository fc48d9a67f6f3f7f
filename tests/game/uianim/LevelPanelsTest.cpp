// The animated panels and the fire button of the shipped levels, played in process: the pause
// panel fades in and its buttons pop in while time is stopped, and a tap on them works; the
// game-over and note panels open to where the scene placed them; the fire button flashes where
// it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/GameCanvas.h"
#include "support/ShippedLevel.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using Varkhold::GameCanvas;

class LevelPanels : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    level = std::make_unique<testing_support::ShippedLevel>(GetParam());
    rt = &level->Rt();
    Seconds(0.5);
    if (GameObject* ok = Find("InstructionOk")) Tap(*ok);  // the level's instruction covers the HUD
  }
  void TearDown() override { level.reset(); }

  void Seconds(double s) { level->StepSeconds(s); }
  GameObject* Find(const std::string& id) {
    GameObject* go = level->Find(id);
    if (!go) ADD_FAILURE() << "no object " << id;
    return go;
  }
  // A finger's tap on the element, through the input phase of two frames.
  void Tap(GameObject& go) {
    auto at = engine::Input::ResolveUiPoint(go);
    ASSERT_TRUE(at) << "not on screen";
    engine::InputFeed::TouchEvent(1, engine::TouchPhase::Began, *at);
    rt->Frame(kFrame);
    engine::InputFeed::TouchEvent(1, engine::TouchPhase::Ended, *at);
    rt->Frame(kFrame);
  }
  static float Alpha(const GameObject& go) {
    auto* group = go.GetComponent<engine::CanvasGroup>();
    return group ? group->alpha : 1.0f;
  }

  static constexpr double kFrame = testing_support::ShippedLevel::kFrame;
  std::unique_ptr<testing_support::ShippedLevel> level;
  engine::Runtime* rt = nullptr;
};

TEST_P(LevelPanels, PausePanelOpensWhileTimeIsStoppedAndItsButtonsTakeTaps) {
  GameCanvas& hud = *GameCanvas::Instance;
  GameObject* panel = Find("Panel_Pause");
  GameObject* resume = Find("PauseContinue");
  hud.Click_Pause();
  ASSERT_EQ(engine::Time::TimeScale(), 0);
  rt->Frame(kFrame);
  EXPECT_LT(Alpha(*panel), 0.1f);
  EXPECT_LT(resume->transform.LocalScale().x, 0.1f) << "the buttons come in one by one";
  Seconds(2.5);
  EXPECT_NEAR(Alpha(*panel), 1, 1e-3f);
  EXPECT_NEAR(resume->transform.LocalScale().x, 1, 1e-3f);
  Tap(*resume);
  EXPECT_FALSE(hud.isPaused) << "the continue button took the tap";
  EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_P(LevelPanels, GameOverAndNotePanelsOpenToWhereTheSceneHasThem) {
  GameCanvas& hud = *GameCanvas::Instance;
  for (const char* id : {"Panel_GameOver", "Panel_Note"}) {
    SCOPED_TRACE(id);
    GameObject* panel = Find(id);
    const Vector2 rest = panel->GetComponent<engine::RectTransform>()->AnchoredPosition();
    if (std::string(id) == "Panel_Note")
      hud.Show_Note("A note");
    else
      hud.Show_GameOverPanel();
    Seconds(4);  // the game over waits up to 3 s of game time, then stops time
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_NEAR(Alpha(*panel), 1, 1e-3f);
    EXPECT_NEAR(panel->transform.LocalScale().x, 1, 1e-3f);
    const Vector2 at = panel->GetComponent<engine::RectTransform>()->AnchoredPosition();
    EXPECT_NEAR(at.x, rest.x, 1e-2f);
    EXPECT_NEAR(at.y, rest.y, 1e-2f);
    panel->SetActive(false);
    engine::Time::SetTimeScale(1);
  }
}

TEST_P(LevelPanels, FireButtonFlashesOnEveryPressWhereItStands) {
  GameObject* fire = Find("Button_Hit");
  GameObject* face = Find("Button_HitFace");
  fire->SetActive(true);
  rt->Frame(kFrame);
  // Where the scene placed it: in the bottom-right cluster of the touch controls.
  const Vector2 placed = fire->GetComponent<engine::RectTransform>()->AnchoredPosition();
  EXPECT_LT(placed.x, 0);
  EXPECT_GT(placed.y, 0);
  for (int shot = 0; shot < 2; ++shot) {
    fire->GetComponent<engine::Button>()->onClick.Invoke();
    Seconds(0.1);
    EXPECT_NEAR(face->transform.LocalScale().x, 1.3f, 0.03f);
    Seconds(0.2);
    EXPECT_LT(Alpha(*face), 0.5f);
    Seconds(0.4);
    EXPECT_NEAR(face->transform.LocalScale().x, 1, 1e-3f);
    EXPECT_NEAR(Alpha(*face), 1, 1e-3f);
  }
  EXPECT_NEAR(fire->GetComponent<engine::RectTransform>()->AnchoredPosition().x, placed.x, 1e-3f);
  EXPECT_NEAR(fire->GetComponent<engine::RectTransform>()->AnchoredPosition().y, placed.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPanels, ::testing::Values("House", "TestLevel"));

}  // namespace
