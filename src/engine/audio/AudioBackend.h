// The audio back end: what turns the engine's playback state into sound. Internal to the audio
// module; the logical state (time, isPlaying, one-shots) lives in AudioSource, so every back end
// behaves the same to the game. The OpenAL back end renders it; the null one discards it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/base/Math.h"

namespace engine {

struct ListenerState {
  Vector3 position{0, 0, 0};
  Vector3 forward = kForward;
  Vector3 up = kUp;
  float masterVolume = 1;
  bool paused = false;
};

struct SourceSync {
  AudioSource* source;
  Vector3 position;
  std::vector<AudioSource::OneShot> newOneShots;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* Name() const = 0;
  // Once a frame: every live source (with the one-shots started since the last call) and the
  // listener. Sources missing from the list were destroyed.
  virtual void Sync(const std::vector<SourceSync>& sources, const ListenerState& listener) = 0;
};

std::unique_ptr<AudioBackend> MakeNullAudioBackend();
// Opens the default OpenAL device; nullptr with `why` set when there is none.
std::unique_ptr<AudioBackend> OpenOpenALBackend(std::string& why);

}  // namespace engine
