/*
 * Plays music, one-shot sounds and footsteps through the audio manager and reads the results back
 * from the counters on its audio sources. Launching scene A sets up the manager that the accessors
 * reach through its static instance, so it has to come first in each test. Music and one-shots
 * share one source, while footsteps have their own.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"
#include "game/level/LevelFixture.h"

namespace {

using level_testing::AudioManagerObject;
using level_testing::json;
using level_testing::LevelFixture;

class AudioManagerTest : public LevelFixture {
 protected:
  void LaunchAudio() {
    json walk = {{"id", "walk"},
                 {"name", "Walk"},
                 {"components",
                  json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "footstep_1"}}})}};
    json a = {{"name", "A"}, {"objects", json::array({AudioManagerObject("audio", "healing"), walk})}};
    // Keeps the manager's object alive when scene B replaces this one.
    a["objects"][0]["persistent"] = true;
    a["objects"][0]["components"][1]["audioSourceWalk"] = {{"ref", "walk"}};
    a["objects"][0]["components"][1]["audioSource"] = nullptr;  // taken from its own object
    world->WriteScene("A", a.dump());
    world->Load(0);
    world->Step();
  }
  Varkhold::AudioManager& Audio() { return *Varkhold::AudioManager::Instance; }
  engine::AudioSource& Music() { return *Audio().audioSource; }
};

TEST_F(AudioManagerTest, SurvivesASceneLoadAndALaterDuplicateRemovesItself) {
  LaunchAudio();
  Varkhold::AudioManager* first = &Audio();
  // The other clip name tells the two managers apart: hearing \"healing\" at the end shows that
  // the first one answered with its own settings.
  json b = {{"name", "B"}, {"objects", json::array({AudioManagerObject("audio2", "player_pain")})}};
  world->WriteScene("B", b.dump());
  world->Load(1);
  world->Step(2);
  ASSERT_TRUE(Varkhold::AudioManager::Instance);
  EXPECT_EQ(&Audio(), first);
  EXPECT_EQ(Object("audio2"), nullptr) << "the duplicate's whole object is gone";
  Audio().Play_Audio_Healing();
  EXPECT_EQ(Music().LastOneShot(), engine::AudioClip::Find("healing"));
}

TEST_F(AudioManagerTest, MusicSwitchesWithoutRestartingTheSameClip) {
  LaunchAudio();
  Audio().MainMenuBgm();
  Audio().MainMenuBgm();
  EXPECT_EQ(Music().PlayCount(), 1);
  EXPECT_TRUE(Music().loop);
  Audio().GameplayBgm();
  EXPECT_EQ(Music().clip, engine::AudioClip::Find("music_level"));
  EXPECT_EQ(Music().PlayCount(), 2);
  Music().Stop();
  // The clip is still the level's, so a check on the clip alone would leave the music silent here.
  Audio().GameplayBgm();
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_EQ(Music().PlayCount(), 3) << "a stopped level clip starts again";
  Audio().Play_Flashlight_Open();
  Audio().Play_Flashlight_Close();
  EXPECT_EQ(Music().OneShotCount(), 2);
  EXPECT_EQ(Music().LastOneShot(), engine::AudioClip::Find("flashlight_click"));
  Audio().Play_Door_Close();  // no clips set: silent
  EXPECT_EQ(Music().OneShotCount(), 2);
}

TEST_F(AudioManagerTest, FootstepsComeAtIrregularIntervalsNeverCloserThanTheMinimum) {
  LaunchAudio();
  auto& walk = *Audio().audioSourceWalk;
  std::vector<float> starts;
  for (int frame = 0; frame < 600; ++frame) {
    const int before = walk.PlayCount();
    // Asked for on every frame; the manager itself decides when a step is due, which shows as a
    // change in the play count.
    Audio().Play_Player_Walk();
    if (walk.PlayCount() != before) {
      starts.push_back(engine::Time::GameTime());
      EXPECT_GE(walk.pitch, 1.0f);
      EXPECT_LE(walk.pitch, 1.5f);
    }
    world->Step();
  }
  ASSERT_GT(starts.size(), 10u);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GE(starts[i] - starts[i - 1], 0.4f - 1e-3f);
    // A step can only start on a frame, so one due between two frames comes slightly late; the
    // lower bound needs slack for float rounding alone.
    EXPECT_LE(starts[i] - starts[i - 1], 0.75f + 0.03f);
  }
}

}  // namespace
