// The OpenAL Soft back end. It follows the engine's playback state: each AudioSource gets an
// AL source (made on its first play), each clip one AL buffer, and one-shots borrow voices from
// a small pool, the oldest being reused when all are busy.
#include <filesystem>
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {

// Upper limit on one-shots heard at once. With 24 sounding, the next one cuts off the one that
// started first.
constexpr int kOneShotVoices = 24;

// Follows the logical state by comparison instead of by commands. A source whose generation
// differs from the recorded one is set up again; otherwise just its placement, loop flag and play
// state are brought in line. Must be used with its context current, since the AL calls act on the
// current context.
class OpenALBackend final : public AudioBackend {
 public:
  // Takes ownership of the device and context. The context must already be current, because voices
  // are generated here.
  OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    voices_.resize(kOneShotVoices);
    for (auto& v : voices_) alGenSources(1, &v.source);
  }

  // Order matters: OpenAL refuses to delete a buffer still attached to a source, so sources go
  // first. The context is then released before it is destroyed, and the device is closed last.
  ~OpenALBackend() override {
    for (auto& v : voices_) alDeleteSources(1, &v.source);
    for (auto& [handle, s] : sources_) alDeleteSources(1, &s.source);
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* Name() const override { return "OpenAL"; }

  void Sync(const std::vector<SourceSync>& sources, const ListenerState& listener) override {
    alListenerf(AL_GAIN, std::clamp(listener.masterVolume, 0.0f, 1.0f));
    // OpenAL is right-handed; the world is left-handed, so Z flips on the way in.
    ALfloat orientation[6] = {listener.forward.x, listener.forward.y, -listener.forward.z,
                              listener.up.x,      listener.up.y,      -listener.up.z};
    alListener3f(AL_POSITION, listener.position.x, listener.position.y, -listener.position.z);
    alListenerfv(AL_ORIENTATION, orientation);

    // Stamps this frame's records. SyncSource copies the number into `seen`, so a record left with
    // an older number belongs to a source that was not in the list.
    ++frame_;
    for (const SourceSync& s : sources) SyncSource(s, listener.paused);
    // Sources destroyed since the last frame.
    for (auto it = sources_.begin(); it != sources_.end();) {
      if (it->second.seen != frame_) {
        alDeleteSources(1, &it->second.source);
        it = sources_.erase(it);
      } else {
        ++it;
      }
    }
    // Runs after the sources are synced so that each owner's stopCount is current. A voice ends
    // when its sound finishes, its owner is gone, or its owner was stopped after the voice began.
    for (auto& v : voices_) {
      if (!v.busy) continue;
      auto owner = sources_.find(v.owner);
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      bool silenced = owner == sources_.end() || owner->second.stopCount != v.stopCount;
      if (silenced || state == AL_STOPPED) {
        alSourceStop(v.source);
        // Detaches the buffer, since TrimBuffers no longer counts an idle voice as a user and
        // could not delete a buffer still attached.
        alSourcei(v.source, AL_BUFFER, 0);
        v.busy = false;
        v.clip = nullptr;
      } else if (listener.paused && state == AL_PLAYING) {
        alSourcePause(v.source);
      } else if (!listener.paused && state == AL_PAUSED) {
        alSourcePlay(v.source);
      }
    }
    TrimBuffers();
  }

 private:
  struct Source {
    ALuint source = 0;
    // Starts at a value a new source's counter does not have, so the first sync takes the full
    // set-up path.
    std::uint32_t generation = ~0u;
    std::uint32_t stopCount = 0;
    std::uint64_t seen = 0;
    const void* clip = nullptr;
  };
  struct Voice {
    ALuint source = 0;
    bool busy = false;
    std::uint32_t owner = 0;
    std::uint32_t stopCount = 0;
    // Start order taken from voiceCounter_, not a time; the smallest number marks the oldest
    // voice.
    std::uint64_t started = 0;
    const void* clip = nullptr;
  };
  struct Buffer {
    ALuint buffer = 0;
    AudioClip clip;  // keeps the asset (and so its Id) alive while the buffer exists
    std::uint64_t used = 0;
  };

  // Uploads a clip on first use and returns the same buffer afterwards. Each call marks the buffer
  // as used in this frame, which postpones its removal.
  ALuint BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.Id());
    if (it == buffers_.end()) {
      Buffer b;
      b.clip = clip;
      alGenBuffers(1, &b.buffer);
      const auto& data = clip.data();
      std::vector<std::int16_t> pcm(data.size());
      // Clamping first keeps out-of-range samples from overflowing the 16-bit type: 1.5 is stored
      // as 32767.
      for (std::size_t i = 0; i < data.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f);
      alBufferData(b.buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency());
      it = buffers_.emplace(clip.Id(), std::move(b)).first;
    }
    it->second.used = frame_;
    return it->second.buffer;
  }

  // Buffers of clips nothing has played for a while are freed (scenes come and go).
  void TrimBuffers() {
    constexpr std::uint64_t kIdleFrames = 600;
    // Checks on every 600th frame only. A buffer last requested at frame 100 survives the check at
    // 600, being 500 frames old, and is freed at 1200 if nothing holds it.
    if (frame_ % kIdleFrames != 0) return;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      bool inUse = frame_ - it->second.used < kIdleFrames;
      // `used` is refreshed when a sound starts, not while it plays, so a long loop would look
      // idle. A source also keeps its buffer attached after its clip ends, which is why its
      // recorded clip counts as use.
      for (auto& [h, s] : sources_) inUse = inUse || s.clip == it->first;
      for (auto& v : voices_) inUse = inUse || (v.busy && v.clip == it->first);
      if (inUse) {
        ++it;
        continue;
      }
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers_.erase(it);
    }
  }

  // Sets placement, gain and pitch for both main sources and one-shot voices. Blend is a switch,
  // not a mix: 0.5 and above is placed in the world, below that the source sits at the listener's
  // own position and sounds the same everywhere.
  void Place(ALuint al, const AudioSource& source, const Vector3& position, float gainScale) {
    bool spatial = source.spatialBlend >= 0.5f;
    alSourcei(al, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
    if (spatial)
      alSource3f(al, AL_POSITION, position.x, position.y, -position.z);
    else
      alSource3f(al, AL_POSITION, 0, 0, 0);
    alSourcef(al, AL_REFERENCE_DISTANCE, std::max(source.minDistance, 0.01f));
    // Keeps the far limit from falling below minDistance when content sets them the wrong way
    // round.
    alSourcef(al, AL_MAX_DISTANCE, std::max(source.maxDistance, source.minDistance));
    alSourcef(al, AL_GAIN, source.mute ? 0.0f : std::max(source.volume * gainScale, 0.0f));
    alSourcef(al, AL_PITCH, std::clamp(source.pitch, 0.01f, 4.0f));
  }

  void SyncSource(const SourceSync& s, bool listenerPaused) {
    const AudioSource& source = *s.source;
    Source& rec = sources_[source.Handle()];
    rec.seen = frame_;
    // Recorded before the early return, because the voice pass compares it even for a source that
    // has no AL source yet.
    rec.stopCount = source.StopCount();
    if (rec.source == 0) {
      if (!source.isPlaying() && !source.IsPaused() && s.newOneShots.empty()) return;
      // Clears any earlier error so that the check below reports on alGenSources alone.
      alGetError();
      alGenSources(1, &rec.source);
      // Out of hardware voices: this source stays silent until one frees up.
      if (alGetError() != AL_NO_ERROR) {
        rec.source = 0;
        return;
      }
    }
    Place(rec.source, source, s.position, 1);
    if (rec.generation != source.Generation()) {
      rec.generation = source.Generation();
      // OpenAL rejects a buffer change on a playing or paused source, so it is stopped before the
      // buffer is replaced.
      alSourceStop(rec.source);
      const AudioClip& clip = source.PlayingClip();
      if ((source.isPlaying() || source.IsPaused()) && clip) {
        rec.clip = clip.Id();
        alSourcei(rec.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
        alSourcei(rec.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
        // Starts from the engine's own time, so UnPause and SetTime continue at the right place
        // after the stop above.
        alSourcef(rec.source, AL_SEC_OFFSET, source.time());
        if (source.isPlaying() && !listenerPaused) alSourcePlay(rec.source);
      } else {
        alSourcei(rec.source, AL_BUFFER, 0);
        rec.clip = nullptr;
      }
    } else {
      ALint state = AL_STOPPED;
      alGetSourcei(rec.source, AL_SOURCE_STATE, &state);
      bool wanted = source.isPlaying() && !listenerPaused;
      // The engine's clock decides when a clip is over: if isPlaying() has turned false while
      // OpenAL is still sounding, the sound is cut here.
      if (!source.isPlaying() && !source.IsPaused() && state != AL_STOPPED)
        alSourceStop(rec.source);
      else if (wanted && state == AL_PAUSED)
        alSourcePlay(rec.source);
      else if (!wanted && state == AL_PLAYING)
        alSourcePause(rec.source);
      // `loop` is a plain field and changing it bumps no generation, so it is copied again each
      // frame.
      if (state != AL_STOPPED) alSourcei(rec.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    }
    for (const auto& shot : s.newOneShots) StartOneShot(source, s.position, shot, listenerPaused);
  }

  // Takes the first idle voice, or else the busy one with the lowest start number. Position,
  // volume and pitch are set once here, so a one-shot does not follow its owner afterwards.
  void StartOneShot(const AudioSource& owner, const Vector3& position, const AudioSource::OneShot& shot,
                    bool listenerPaused) {
    Voice* voice = nullptr;
    for (auto& v : voices_)
      if (!v.busy) {
        voice = &v;
        break;
      }
    if (!voice)
      voice = &*std::min_element(voices_.begin(), voices_.end(),
                                 [](const Voice& a, const Voice& b) { return a.started < b.started; });
    alSourceStop(voice->source);
    voice->busy = true;
    voice->owner = owner.Handle();
    // A later Stop() on the owner raises its count, and the mismatch silences this voice. A
    // one-shot started after that Stop() carries the new count and keeps playing.
    voice->stopCount = owner.StopCount();
    voice->started = ++voiceCounter_;
    voice->clip = shot.clip.Id();
    alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(BufferFor(shot.clip)));
    alSourcei(voice->source, AL_LOOPING, AL_FALSE);
    Place(voice->source, owner, position, shot.volumeScale);
    alSourcePlay(voice->source);
    // Playing and then pausing leaves the voice in AL_PAUSED, the state Sync looks for when it
    // resumes voices after the pause.
    if (listenerPaused) alSourcePause(voice->source);
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::uint64_t frame_ = 0;
  std::uint64_t voiceCounter_ = 0;
  // Keyed by handle, not by address, so a new source allocated where a destroyed one lived does
  // not inherit its record or its one-shots.
  std::unordered_map<std::uint32_t, Source> sources_;
  std::map<const void*, Buffer> buffers_;
  std::vector<Voice> voices_;
};

}  // namespace

// Returns a back end that owns the device and context. The environment variables must be set
// before alcOpenDevice, and the final 0 leaves values already set by the user in place.
std::unique_ptr<AudioBackend> OpenOpenALBackend(std::string& why) {
  // The library's own error chatter would say again what our one line says (unless asked for).
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // Without sound hardware the ALSA and OSS drivers can only fail, and ALSA prints its failure
  // to stderr; sound servers (PulseAudio, PipeWire) are still tried.
  std::error_code ec;
  if (!std::filesystem::exists("/dev/snd", ec) && !std::filesystem::exists("/dev/dsp", ec))
    setenv("ALSOFT_DRIVERS", "-alsa,-oss", 0);
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "no sound device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    // Reached with a null context when creation failed, or a valid one that could not be made
    // current. It must be destroyed before the device is closed.
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    why = "the sound device refused an OpenAL context";
    return nullptr;
  }
  return std::make_unique<OpenALBackend>(device, context);
}

}  // namespace engine
