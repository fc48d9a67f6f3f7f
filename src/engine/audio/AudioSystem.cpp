/*
 * Runs the audio frame: OnRender gathers the listener, each source's position and its new
 * one-shots, passes them to the back end, then advances the logical clocks. InstallAudio chooses
 * the back end once at startup, and everything after that treats the real and the silent one
 * alike.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/app/Runtime.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {

class NullAudioBackend final : public AudioBackend {
 public:
  const char* Name() const override { return "null"; }
  void Sync(const std::vector<SourceSync>&, const ListenerState&) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() {
  return std::make_unique<NullAudioBackend>();
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}
AudioSystem::~AudioSystem() = default;

std::string AudioSystem::BackendName() const {
  return backend_->Name();
}

void AudioSystem::OnRender() {
  Runtime& rt = Runtime::Current();
  ListenerState listener;
  listener.paused = AudioListener::pause;
  listener.masterVolume = AudioListener::volume;
  if (AudioListener* ears = AudioListener::Active()) {
    listener.position = ears->transform.Position();
    listener.forward = ears->transform.Forward();
    listener.up = ears->transform.Up();
  }
  // Commands of this frame reach the back end first, so a one-shot shorter than a frame is heard.
  std::vector<SourceSync> sync;
  sync.reserve(AllAudioSources().size());
  // Taking the one-shots empties each source's queue, so this list is the single chance for the
  // back end to start them.
  for (AudioSource* source : AllAudioSources())
    sync.push_back({source, source->transform.Position(), source->TakeNewOneShots()});
  backend_->Sync(sync, listener);
  // Leaves after Sync, not before it, because the back end must still learn of the pause to hold
  // its voices.
  if (listener.paused) return;
  double seconds = rt.clock.unscaledDeltaTime;
  for (AudioSource* source : AllAudioSources()) source->Advance(seconds);
}

void RegisterAudioTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Add<AudioSource>("AudioSource");
  registry.Add<AudioListener>("AudioListener");
}

AudioSystem& InstallAudio(Runtime& runtime) {
  std::unique_ptr<AudioBackend> backend;
  if (runtime.Config().headless) {
    Log("audio: headless run, sound is off (null audio back end)");
  } else {
    std::string why;
    backend = OpenOpenALBackend(why);
    if (!backend) Log("audio: " + why + ", sound is off (null audio back end)");
  }
  // Covers both the headless run and a failed device. OnRender and BackendName use backend_
  // without a null check, so it must be set here.
  if (!backend) backend = MakeNullAudioBackend();
  return runtime.AddSystem<AudioSystem>(std::move(backend));
}

}  // namespace engine
