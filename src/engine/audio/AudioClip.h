// AudioClip: a shared, immutable piece of sound (mono or interleaved samples in [-1, 1]).
//
// - A clip is a cheap handle: copies share the samples; an empty handle means "no clip".
//   Two handles compare equal when they share the same asset.
// - AudioClip::Find(name) resolves a clip named in content: assets/audio/NAME.ogg, then
//   assets/audio/NAME.wav, then the built-in procedural library (ProceduralClips.h). Results are
//   cached, so every caller naming "door_open" gets the same asset.
// - In content a clip field is the clip's name ("door_creak") or null; an unknown name is a
//   content error that suggests the closest known name.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"

namespace engine {

class AudioClip {
 public:
  AudioClip() = default;

  // A clip made from samples (interleaved when channels > 1).
  static AudioClip Create(std::string name, int sampleRate, int channels, std::vector<float> samples);
  // Resolves a clip by name (files first, then the procedural library); empty when unknown.
  static AudioClip Find(std::string_view name);
  // Every name Find would resolve: the files in assets/audio and the procedural library.
  static std::vector<std::string> KnownNames();
  // Decodes an .ogg (Vorbis) or .wav (PCM 8/16-bit or float) file; empty with `error` set on failure.
  static AudioClip LoadFile(const std::filesystem::path& file, std::string& error);

  explicit operator bool() const { return data_ != nullptr; }
  const std::string& name() const;
  // Seconds of sound.
  float length() const;
  int frequency() const;
  int channels() const;
  // Sample frames (one sample per channel each).
  int samples() const;
  const std::vector<float>& data() const;

  friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.data_ == b.data_; }
  // Identity of the shared asset (back ends key their buffers on it).
  const void* Id() const { return data_.get(); }

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

template <>
struct FieldCodec<AudioClip> {
  static std::string TypeName() { return "AudioClip"; }
  static void Read(const nlohmann::json& j, AudioClip& v, LoadContext& ctx);
  static nlohmann::json Write(const AudioClip& v);
};

}  // namespace engine
