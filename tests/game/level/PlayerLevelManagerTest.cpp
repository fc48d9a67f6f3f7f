/*
 * Drives a short sequence of levels inside one scene: the player is placed at a start point, an
 * instruction is shown, an exit completes the level, and NextLevel moves on or reloads the scene
 * after the last one. The shared fixture adds the sequence's objects to the small level and wires
 * them by id. The tests then call the exit's trigger handler and the manager directly, without
 * walking the player there, and step the world where a removal or a reload has to take effect.
 */
#include <gtest/gtest.h>

#include "game/level/LevelCompleteTrigger.h"
#include "game/level/LevelFixture.h"

namespace {

using level_testing::json;
using level_testing::LevelFixture;
using level_testing::LevelSetup;

class LevelSequence : public LevelFixture {
 protected:
  // Two start points but only one instruction are given on purpose: level 0 shows "Find the exit",
  // while level 1 has no text of its own and must fall back to the default. Start1 is turned 90
  // degrees so that the test can tell whether rotation is applied along with position.
  void LaunchSequence() {
    LevelSetup setup;
    setup.extraObjects = {
        {{"id", "lp0"}, {"name", "Start0"}, {"position", {1, 1, 1}}},
        {{"id", "lp1"}, {"name", "Start1"}, {"position", {2, 1, 2}}, {"rotation", {0, 90, 0}}},
        {{"id", "complete"}, {"name", "CompletePannel"}, {"active", false}},
        {{"id", "instruction"}, {"name", "InstructionPanel"}, {"active", false}},
        {{"id", "instructionText"},
         {"name", "InstructionText"},
         {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
        {{"id", "win"},
         {"name", "Win"},
         {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "task_done"}}}}},
        {{"id", "exit"},
         {"name", "Exit"},
         {"components",
          {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "LevelCompleteTrigger"}}}}},
        {{"id", "sequence"},
         {"name", "Levels"},
         {"components",
          {{{"type", "PlayerLevelManager"},
            {"CompletePannel", {{"ref", "complete"}}},
            {"InstructionPanel", {{"ref", "instruction"}}},
            {"InstructionText", {{"ref", "instructionText"}}},
            {"player", {{"ref", "player"}}},
            {"levelPositions", {{{"ref", "lp0"}}, {{"ref", "lp1"}}}},
            {"levelInstructions", {"Find the exit"}},
            {"WinAudio", {{"ref", "win"}}}}}}}};
    Launch(setup);
  }
  // Instance is read on each call, so after the reload this reaches the new manager and not the
  // one from the old scene.
  PlayerLevelManager& Levels() { return *PlayerLevelManager::Instance; }
  std::string Instruction() { return Object("instructionText")->GetComponent<engine::Text>()->text; }
};

TEST_F(LevelSequence, RunsPastItsInstructionsAndWrapsWithAReload) {
  LaunchSequence();
  EXPECT_VEC3_NEAR(Object("player")->transform.Position(), engine::Vector3(1, 1, 1), 1e-4);
  EXPECT_EQ(Instruction(), "Find the exit");
  EXPECT_TRUE(Shown("instruction"));
  EXPECT_EQ(engine::LogSink::CountCaptured("Current Level Index: 0"), 1);
  Levels().CloseInstruction();
  EXPECT_FALSE(Shown("instruction"));

  // The handler gets the player's collider as if the player had walked into the exit. The panel
  // and the sound react at once, but the exit's removal is checked only after a step.
  Object("exit")->GetComponent<LevelCompleteTrigger>()->OnTriggerEnter(
      *Object("player")->GetComponent<engine::Collider>());
  EXPECT_TRUE(Shown("complete"));
  EXPECT_TRUE(Object("win")->GetComponent<engine::AudioSource>()->isPlaying());
  world->Step();
  EXPECT_EQ(Object("exit"), nullptr) << "an exit fires once";

  // Moves from index 0 to 1: the completion panel and sound stop, and the player takes both the
  // place and the 90 degree yaw of Start1.
  Levels().NextLevel();
  EXPECT_FALSE(Shown("complete"));
  EXPECT_FALSE(Object("win")->GetComponent<engine::AudioSource>()->isPlaying());
  EXPECT_EQ(Levels().currentLevel, 1);
  EXPECT_VEC3_NEAR(Object("player")->transform.Position(), engine::Vector3(2, 1, 2), 1e-4);
  EXPECT_NEAR(Object("player")->transform.EulerAngles().y, 90, 1e-3);
  EXPECT_EQ(Instruction(), "Complete this level!");
  EXPECT_EQ(engine::LogSink::CountCaptured("Current Level Index: 1"), 1);

  // Kept only to compare addresses after the reload. It must not be dereferenced then, as its
  // scene is gone.
  engine::GameObject* before = Object("sequence");
  // Index 1 + 1 = 2 is past the two start points, so the index wraps to 0 at once, while the scene
  // itself is replaced during the following steps.
  Levels().NextLevel();
  EXPECT_EQ(Levels().currentLevel, 0);
  world->Step(2);
  EXPECT_NE(Object("sequence"), before) << "the scene was loaded again";
  EXPECT_EQ(engine::SceneManager::ActiveSceneIndex(), 0);
  EXPECT_EQ(Levels().currentLevel, 0);
  EXPECT_VEC3_NEAR(Object("player")->transform.Position(), engine::Vector3(1, 1, 1), 1e-4);
  // The exit fired and vanished earlier, so finding it again shows that the reload restored the
  // scene's objects.
  EXPECT_NE(Object("exit"), nullptr);
}

TEST_F(LevelSequence, OnlyThePlayerCompletesALevel) {
  LaunchSequence();
  // Only the tag changes. The collider and the call are the same as in the test above, so the tag
  // alone decides whether the level completes and the exit is used up.
  Object("player")->tag = "Untagged";
  Object("exit")->GetComponent<LevelCompleteTrigger>()->OnTriggerEnter(
      *Object("player")->GetComponent<engine::Collider>());
  world->Step();
  EXPECT_FALSE(Shown("complete"));
  EXPECT_NE(Object("exit"), nullptr);
}

}  // namespace
