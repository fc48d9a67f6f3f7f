/*
 * Keeps the logical playback state of each source, independent of real sound output. Sources join
 * a global list on construction, which the audio system walks each frame, first taking the new
 * one-shots and then calling Advance. The main clip and the one-shots run on separate clocks.
 * Calls that change playback bump generation_, which tells the back end to apply the state again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldCodec.h"

namespace engine {

namespace {
std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> sources;
  return sources;
}
std::uint32_t nextHandle = 1;

// A field the dump shows but content may not set (it is playback state).
template <class T, class Get>
void ReadOnlyField(TypeBuilder<T>& t, const char* name, const char* typeName, Get get) {
  // Builds the field by hand so that writing works as usual while reading content into it reports
  // an error and leaves the component untouched.
  FieldInfo field;
  field.name = name;
  field.typeName = [typeName] { return std::string(typeName); };
  field.read = [name](Component&, const nlohmann::json&, LoadContext& ctx) {
    ctx.Error(std::string(name) + " is playback state and cannot be set; call Play() or set playOnAwake");
  };
  field.write = [get](const Component& c) -> nlohmann::json { return get(static_cast<const T&>(c)); };
  t.Info().fields.push_back(std::move(field));
}
}  // namespace

const std::vector<AudioSource*>& AllAudioSources() {
  return Sources();
}

AudioSource::AudioSource() : handle_(nextHandle++) {
  Sources().push_back(this);
}

AudioSource::~AudioSource() {
  auto& all = Sources();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AudioSource::Register(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("pitch", &AudioSource::pitch)
      .Field("volume", &AudioSource::volume)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance);
  ReadOnlyField(t, "isPlaying", "bool", [](const AudioSource& s) { return s.isPlaying(); });
  ReadOnlyField(t, "time", "float", [](const AudioSource& s) { return s.time(); });
  ReadOnlyField(t, "playCount", "int", [](const AudioSource& s) { return s.PlayCount(); });
  ReadOnlyField(t, "oneShotCount", "int", [](const AudioSource& s) { return s.OneShotCount(); });
  t.Op("Play", &AudioSource::Play).Op("Stop", &AudioSource::Stop).Op("Pause", &AudioSource::Pause);
  t.Op("UnPause", &AudioSource::UnPause);
  // Designer events name the clip of a one-shot.
  t.OpFn("PlayOneShot", ArgKind::String, [](AudioSource& s, const OpArg& arg) {
    if (const auto* name = std::get_if<std::string>(&arg)) s.PlayOneShot(AudioClip::Find(*name));
  });
  t.Validate([](const AudioSource& s, ValidationReport& report) {
    if (!(s.pitch > 0)) report.Error(s, "pitch must be above 0 (1 is normal speed)");
    if (s.spatialBlend < 0 || s.spatialBlend > 1) report.Error(s, "spatialBlend must be 0 (2D) to 1 (3D)");
  });
}

void AudioSource::OnEnable() {
  // Runs on each enable, not just the first, so switching an object off and on restarts its clip
  // from zero.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

// Calling this on a playing source restarts it: the bumped generation makes the back end seek to
// zero. Without a clip it does nothing, and whatever was playing is left alone.
void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  playingClip_ = clip;
  ++playCount_;
  ++generation_;
}

void AudioSource::Stop() {
  // Must be read before the state is cleared. Stopping a silent source then bumps no counter and
  // causes no work in the back end.
  bool wasSounding = playing_ || !oneShots_.empty() || !newOneShots_.empty();
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
  newOneShots_.clear();
  if (wasSounding) {
    ++generation_;
    ++stopCount_;
  }
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  ++generation_;
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  ++generation_;
}

void AudioSource::SetTime(float seconds) {
  float length = clip ? clip.length() : 0;
  time_ = std::clamp(seconds, 0.0f, length);
  ++generation_;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (!oneShot) return;
  ++oneShotCount_;
  lastOneShot_ = oneShot;
  // Real duration is fixed here from the current pitch: a 3 s clip at pitch 1.5 lasts 2 s, and
  // later pitch changes don't alter it. The floor of 0.01 prevents division by zero.
  double seconds = oneShot.length() / std::max(pitch, 0.01f);
  OneShot shot{oneShot, volumeScale, seconds};
  oneShots_.push_back(shot);
  // Kept in two lists: oneShots_ counts down what is still sounding, while newOneShots_ waits for
  // the audio system to collect it.
  newOneShots_.push_back(shot);
}

std::vector<AudioSource::OneShot> AudioSource::TakeNewOneShots() {
  std::vector<OneShot> taken;
  taken.swap(newOneShots_);
  return taken;
}

void AudioSource::Advance(double seconds) {
  // One-shots count down before the early returns below, so they run out even when the main clip
  // is stopped or paused.
  for (auto& shot : oneShots_) shot.remaining -= seconds;
  std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 1e-9; });
  if (!playing_) return;
  if (!(clip == playingClip_)) {
    // A new clip assigned under a playing source silences it, as it would a real one.
    Stop();
    return;
  }
  if (paused_) return;
  float length = clip.length();
  time_ += static_cast<float>(seconds) * std::max(pitch, 0.0f);
  // The small tolerance lets a clip end on the frame that reaches its length despite float
  // rounding.
  if (time_ + 1e-6f < length) return;
  if (loop && length > 0) {
    // Keeps the overshoot so loops don't drift: 2.1 s into a 2 s clip becomes 0.1 s. Neither this
    // wrap nor the natural end below bumps generation_, so the back end is not told to restart.
    time_ = std::fmod(time_, length);
  } else {
    playing_ = false;
    time_ = 0;
  }
}

}  // namespace engine
