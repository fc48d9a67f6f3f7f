// The audio system: advances every source's playback each frame (real time, halted by
// AudioListener::pause), places 3D sources at their objects and hands the state to the back end.
//
// InstallAudio picks OpenAL when a sound device opens and the run is not headless; otherwise
// the null back end, logging exactly one line that says why.
#pragma once

#include <memory>
#include <string>

#include "engine/app/System.h"

namespace engine {

class Runtime;
class AudioBackend;

class AudioSystem final : public System {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  // "OpenAL" or "null".
  std::string BackendName() const;
  void OnRender() override;

 private:
  std::unique_ptr<AudioBackend> backend_;
};

void RegisterAudioTypes();
AudioSystem& InstallAudio(Runtime& runtime);

}  // namespace engine
