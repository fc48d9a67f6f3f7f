/*
 * Checks how an audio source plays, pauses, loops and stops as frames advance, and how clips are
 * found by name. The fixture installs the audio system in a test world and gives one speaker a
 * one-second tone; a test starts playback, steps the world by a known time and reads the source's
 * state back. The content tests build their own world and put sound files or scenes in its assets
 * folder before anything looks them up. The last test runs similar steps through the OpenAL back
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ProceduralClips.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// One second of a quiet tone at a low rate: the playback logic only needs its length.
AudioClip Tone(float seconds, const char* name = "tone") {
  int rate = 1000;
  // The length is seconds times rate, cut to a whole sample: 0.3 s at 1000 Hz gives about 300 mono
  // samples.
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.2f * static_cast<float>(i));
  return AudioClip::Create(name, rate, 1, std::move(samples));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    // Capture has to start before InstallAudio, or the line logged while the back end is chosen
    // would be missed.
    LogSink::StartCapture();
    InstallAudio(world.Rt());
    source = world.World().CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(1.0f);
  }
  ~AudioSourceTest() override {
    // Pause and volume are static members of AudioListener, so a value left behind would reach the
    // next test.
    AudioListener::pause = false;
    AudioListener::volume = 1;
    LogSink::StopCapture();
  }
  testing_support::TestWorld world;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, HeadlessRunUsesTheNullBackEndAndSaysSoOnce) {
  EXPECT_EQ(world.Rt().GetSystem<AudioSystem>()->BackendName(), "null");
  int lines = 0;
  // rfind with position 0 matches only at the start of the line, and the bool adds 0 or 1 to the
  // count.
  for (const auto& line : LogSink::Captured()) lines += line.rfind("audio: ", 0) == 0;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(LogSink::CountCaptured("audio: headless run, sound is off (null audio back end)"), 1);
}

TEST_F(AudioSourceTest, PlayLastsTheClipLengthThenStops) {
  source->Play();
  world.StepSeconds(0.9);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.9f, 0.02f);
  // 0.9 + 0.15 = 1.05 s, just past the end of the 1 s clip. A finished source also goes back to
  // time 0.
  world.StepSeconds(0.15);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, PitchScalesHowLongTheClipPlays) {
  source->pitch = 2;
  source->Play();
  // At pitch 2 the 1 s clip lasts 0.5 s, so 0.45 s falls inside it and 0.55 s beyond it.
  world.StepSeconds(0.45);
  EXPECT_TRUE(source->isPlaying());
  world.StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopedClipKeepsPlayingAndWrapsItsTime) {
  source->loop = true;
  source->Play();
  world.StepSeconds(2.5);
  EXPECT_TRUE(source->isPlaying());
  // 2.5 s into a 1 s loop is two full passes and a half.
  EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

TEST_F(AudioSourceTest, OneShotsAreCountedAndMixedOverTheClip) {
  source->Play();
  world.StepSeconds(0.2);
  AudioClip shot = Tone(0.3f, "shot");
  source->PlayOneShot(shot, 0.3f);
  source->PlayOneShot(shot);
  EXPECT_EQ(source->OneShotCount(), 2);
  EXPECT_EQ(source->ActiveOneShots(), 2);
  EXPECT_TRUE(source->LastOneShot() == shot);
  EXPECT_EQ(source->clip.name(), "tone");
  // 0.4 s outlasts both 0.3 s shots, while the clip moves on undisturbed from 0.2 to 0.6 s.
  // PlayCount stays at 1 because one-shots are counted apart from Play.
  world.StepSeconds(0.4);
  EXPECT_EQ(source->ActiveOneShots(), 0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.6f, 0.02f);
  EXPECT_EQ(source->PlayCount(), 1);
}

TEST_F(AudioSourceTest, StopSilencesClipAndOneShots) {
  source->Play();
  source->PlayOneShot(Tone(2.0f, "long"));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->ActiveOneShots(), 0);
  // OneShotCount counts shots started, so Stop does not lower it; ActiveOneShots is the one that
  // drops to 0.
  EXPECT_EQ(source->OneShotCount(), 1);
}

TEST_F(AudioSourceTest, ListenerPauseHaltsPlaybackTime) {
  source->Play();
  source->PlayOneShot(Tone(0.5f, "shot"));
  world.StepSeconds(0.25);
  AudioListener::pause = true;
  // Two seconds would outlast both clips if the pause did not hold their time. The source still
  // counts as playing meanwhile, unlike after its own Pause.
  world.StepSeconds(2.0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 0.02f);
  EXPECT_EQ(source->ActiveOneShots(), 1);
  AudioListener::pause = false;
  world.StepSeconds(0.5);
  EXPECT_NEAR(source->time(), 0.75f, 0.02f);
  // The shot had 0.25 s of its 0.5 s left, so it ends within this half second, while the clip
  // reaches 0.75 s.
  EXPECT_EQ(source->ActiveOneShots(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsAndUnPauseResumes) {
  source->Play();
  world.StepSeconds(0.3);
  source->Pause();
  world.StepSeconds(1.0);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->IsPaused());
  source->UnPause();
  world.StepSeconds(0.3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.6f, 0.02f);
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowAudio) {
  Time::SetTimeScale(0);
  source->Play();
  // With the time scale at 0 no game time passes, yet the 1 s clip ends, so playback must follow
  // unscaled time.
  world.StepSeconds(1.1);
  EXPECT_FALSE(source->isPlaying());
  Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, AssigningAnotherClipStopsPlayback) {
  source->Play();
  source->clip = Tone(1.0f, "other");
  // The check comes a frame after the assignment, so the test does not ask the assignment itself
  // to stop playback.
  world.Step();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DisablingTheObjectStopsTheSource) {
  source->loop = true;
  source->Play();
  source->gameObject.SetActive(false);
  // No frame is stepped in between: the source must already have stopped when SetActive returns.
  EXPECT_FALSE(source->isPlaying());
}

// ---- Content ---------------------------------------------------------------------------------

void WriteWav(const std::filesystem::path& file, int rate, int frames) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size covers what follows this field: 36 bytes of header plus two bytes per frame, so
  // 4000 frames give 8036.
  u32(36 + frames * 2);
  out.write("WAVEfmt ", 8);
  // In order: format chunk size 16, PCM, one channel, sample rate, bytes per second, bytes per
  // frame and bits per sample. With one 16-bit channel the byte rate is twice the sample rate.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out.write("data", 4);
  u32(frames * 2);
  for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(i % 100 * 100)));
}

TEST(AudioContent, ClipsAreNamedAndFilesOverrideTheLibrary) {
  testing_support::TestWorld world;
  // The file takes the name of a library clip. The 8000 Hz rate and the length of 4000 / 8000 =
  // 0.5 s checked below show that the file was used.
  WriteWav(world.Assets().Path() / "audio" / "ui_click.wav", 8000, 4000);
  world.WriteScene("A", R"({"name": "A", "objects": [
    {"id": "radio", "components": [{"type": "AudioSource", "clip": "door_creak", "loop": true}]},
    {"id": "button", "components": [{"type": "AudioSource", "clip": "ui_click", "playOnAwake": false}]}]})");
  world.Load(0);
  auto* radio = FindObject("radio")->GetComponent<AudioSource>();
  auto* button = FindObject("button")->GetComponent<AudioSource>();
  // The radio gives no playOnAwake and plays after loading, so the default is on; the button
  // switches it off.
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_EQ(radio->clip.name(), "door_creak");
  EXPECT_TRUE(radio->clip == AudioClip::Find("door_creak"));
  EXPECT_FALSE(button->isPlaying());
  EXPECT_EQ(button->clip.frequency(), 8000);
  EXPECT_FLOAT_EQ(button->clip.length(), 0.5f);
}

TEST(AudioContent, AnUndecodableFileIsReportedAndTheLibraryClipServes) {
  testing_support::TestWorld world;
  world.Assets().Write("audio/gunshot.ogg", "not really vorbis");
  LogSink::StartCapture();
  AudioClip clip = AudioClip::Find("gunshot");
  // The second lookup must return the same clip without reporting the file again, which is why
  // just one line is expected below.
  EXPECT_TRUE(AudioClip::Find("gunshot") == clip);
  LogSink::StopCapture();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip.frequency(), kProceduralSampleRate);
  auto lines = LogSink::Captured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "audio: cannot decode " + (world.Assets().Path() / "audio" / "gunshot.ogg").string() +
                          " as Ogg Vorbis");
}

TEST(AudioContent, UnknownClipIsAnErrorWithASuggestion) {
  testing_support::TestWorld world;
  world.WriteScene("A", R"({"name": "A", "objects": [
    {"id": "radio", "components": [{"type": "AudioSource", "clip": "door_creek"}]}]})");
  // LoadNow returns content errors as a list, so a misspelt clip can be examined here without
  // ending the test.
  auto errors = world.Rt().scenes.LoadNow(0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Message().find("unknown audio clip \"door_creek\" (did you mean \"door_creak\"?)"),
            std::string::npos)
      << errors[0].Message();
  EXPECT_NE(errors[0].path.find("clip"), std::string::npos);
}

// OpenAL Soft's silent "null" driver stands in for a sound card, so the real back end runs.
TEST(OpenALBackEnd, FollowsPlaybackLikeTheNullBackEnd) {
  // The variable must be set before the back end is opened, since OpenAL Soft reads it when
  // choosing a driver.
  setenv("ALSOFT_DRIVERS", "null", 1);
  testing_support::TestWorld world;
  std::string why;
  auto backend = OpenOpenALBackend(why);
  if (!backend) GTEST_SKIP() << "no OpenAL device: " << why;
  // Ownership moves to the audio system, so backend must not be used after this.
  auto& system = world.Rt().AddSystem<AudioSystem>(std::move(backend));
  EXPECT_EQ(system.BackendName(), "OpenAL");
  GameObject* go = world.World().CreateObject("Speaker");
  go->AddComponent<AudioListener>();
  auto* music = go->AddComponent<AudioSource>();
  music->clip = AudioClip::Find("ui_click");
  music->spatialBlend = 1;
  music->Play();
  music->PlayOneShot(AudioClip::Find("dry_fire"));
  world.Step();
  AudioListener::pause = true;
  // ui_click is far shorter than half a second, so it can still be playing only if the pause
  // reached the back end.
  world.StepSeconds(0.5);
  EXPECT_TRUE(music->isPlaying());
  AudioListener::pause = false;
  world.StepSeconds(0.5);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->ActiveOneShots(), 0);
  music->loop = true;
  music->Play();
  world.Step(3);
  // The object goes away while its clip is looping, taking the listener with it. The two steps
  // after it make the system run frames with both gone.
  Destroy(go);
  world.Step(2);
}

}  // namespace
