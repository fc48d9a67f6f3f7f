// AudioSource: plays one clip (optionally looping) and any number of one-shots mixed over it.
//
// Rules of use:
// - Playback time is kept by the engine, identically with the OpenAL and the null back end:
//   a played clip runs for its length (divided by the pitch) of real time, then isPlaying() is
//   false; a looping one keeps playing. AudioListener::pause halts every source's time.
// - Play() starts the clip from the beginning; Pause() holds it, UnPause() resumes it.
// - PlayOneShot(clip, volumeScale) mixes a clip over whatever the source plays, without
//   touching its clip, time or isPlaying(). Stop() silences both.
// - Time advances in the audio system (InstallAudio); without it, sources keep the state their
//   last call gave them.
// - Disabling the component (or its object) stops it; enabling it plays the clip when
//   playOnAwake is set.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class AudioSource final : public Component {
 public:
  AudioClip clip;
  bool loop = false;
  float pitch = 1;
  float volume = 1;
  // 0 = 2D (heard the same everywhere), 1 = fully 3D (placed at the object).
  float spatialBlend = 0;
  bool playOnAwake = true;
  bool mute = false;
  // 3D attenuation: full volume within minDistance, rolling off towards maxDistance.
  float minDistance = 1;
  float maxDistance = 500;

  AudioSource();
  ~AudioSource() override;
  static void Register(TypeBuilder<AudioSource>& t);
  void OnEnable() override;
  void OnDisable() override;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);

  bool isPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }
  // Seconds into the clip.
  float time() const { return time_; }
  void SetTime(float seconds);
  // How many times Play() started the clip, and how many one-shots were started.
  int PlayCount() const { return playCount_; }
  int OneShotCount() const { return oneShotCount_; }
  // One-shots still sounding.
  int ActiveOneShots() const { return static_cast<int>(oneShots_.size()); }
  // The clip whose one-shot started last (empty before the first).
  const AudioClip& LastOneShot() const { return lastOneShot_; }

  // ---- Audio system ------------------------------------------------------------------------
  // Advances playback by `seconds` of real time.
  void Advance(double seconds);
  std::uint32_t Handle() const { return handle_; }
  struct OneShot {
    AudioClip clip;
    float volumeScale;
    double remaining;  // seconds of real time
  };
  // One-shots started since the last call (the back end starts their sound).
  std::vector<OneShot> TakeNewOneShots();
  // Bumped by Play/Stop/Pause/UnPause/SetTime so the back end follows each change.
  std::uint32_t Generation() const { return generation_; }
  // Bumped by Stop only: one-shots started before it are silenced.
  std::uint32_t StopCount() const { return stopCount_; }
  // The clip playback was started with (assigning another clip stops it).
  const AudioClip& PlayingClip() const { return playingClip_; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int playCount_ = 0;
  int oneShotCount_ = 0;
  std::uint32_t generation_ = 0;
  std::uint32_t stopCount_ = 0;
  std::uint32_t handle_ = 0;
  AudioClip playingClip_;
  AudioClip lastOneShot_;
  std::vector<OneShot> oneShots_;
  std::vector<OneShot> newOneShots_;
};

// Every live source, for the audio system.
const std::vector<AudioSource*>& AllAudioSources();

}  // namespace engine
