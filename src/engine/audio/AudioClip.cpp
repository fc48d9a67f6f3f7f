/*
 * Turns clip names into decoded float samples, and clip fields into JSON and back. Find looks for
 * a file in the audio directory, LoadFile decodes it with stb_vorbis or the WAV reader here, and
 * Create builds the shared handle. A name without a decodable file falls through to the
 * synthesised library. Loaded clips and undecodable files are remembered in two process-wide
 * tables; cacheMutex guards both and is not held during decoding or synthesis.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/app/Runtime.h"
#include "engine/audio/ProceduralClips.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace engine {

// Create fills this in once and then shares it as const, so handles can read the samples without
// copying them. Channels is at least 1, which samples() relies on when it divides.
struct AudioClip::Data {
  std::string name;
  int sampleRate = 0;
  int channels = 1;
  std::vector<float> samples;
};

namespace {

std::filesystem::path AudioDir() {
  if (Runtime* rt = Runtime::TryCurrent(); rt && rt->content) return rt->content->AssetsDir() / "audio";
  return DefaultAssetsDir() / "audio";
}

// Guards both Cache() and Undecodable(). Find must release it before calling LoadFile or
// SynthesizeClip, or a slow decode would block every other lookup.
std::mutex cacheMutex;
// Keyed by the file the clip came from, or "builtin:NAME" for library clips.
std::map<std::string, AudioClip, std::less<>>& Cache() {
  static std::map<std::string, AudioClip, std::less<>> cache;
  return cache;
}

// Keys of files that failed to decode. Find skips them from then on, so a broken file is decoded
// and logged once, not on each lookup, and repairing it has no effect until the process restarts.
std::set<std::string>& Undecodable() {
  static std::set<std::string> files;
  return files;
}

// Reads little-endian bytes whatever the host order: 44 AC 00 00 (hex) gives 68 + 172 * 256 =
// 44100. The top byte is widened to unsigned first because shifting it as an int could reach the
// sign bit.
std::uint32_t U32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Walks the chunks after the 12-byte RIFF header, keeps the format from "fmt " and returns at the
// first "data" chunk. Chunks of other kinds are skipped. On failure the caller gets false with
// `error` set.
bool DecodeWav(const std::vector<unsigned char>& bytes, int& rate, int& channels, std::vector<float>& out,
               std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  int format = 0, bits = 0;
  std::size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    std::size_t size = U32(chunk + 4);
    // A size that runs past the end of the file is cut to the bytes present, so a truncated
    // recording still yields its samples and the reads below stay inside the buffer.
    if (pos + 8 + size > bytes.size()) size = bytes.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
      if (format == 0xFFFE && size >= 26) format = U16(chunk + 32);  // extensible: the sub-format
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (channels <= 0 || rate <= 0) {
        error = "the data chunk comes before a valid fmt chunk";
        return false;
      }
      const unsigned char* d = chunk + 8;
      if (format == 1 && bits == 16) {
        // The bound i + 1 < size drops an odd trailing byte. Dividing by 32768 maps -32768 to -1
        // and 16384 to 0.5.
        for (std::size_t i = 0; i + 1 < size; i += 2)
          out.push_back(static_cast<std::int16_t>(U16(d + i)) / 32768.0f);
      } else if (format == 1 && bits == 8) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 192 becomes 0.5.
        for (std::size_t i = 0; i < size; ++i) out.push_back((d[i] - 128) / 128.0f);
      } else if (format == 3 && bits == 32) {
        for (std::size_t i = 0; i + 3 < size; i += 4) {
          float f;
          std::memcpy(&f, d + i, 4);
          out.push_back(f);
        }
      } else {
        error = "unsupported WAV encoding (use 8/16-bit PCM or 32-bit float)";
        return false;
      }
      return true;
    }
    // RIFF pads chunks to an even length without counting the pad byte: a chunk of size 5 advances
    // 8 + 5 + 1 = 14 bytes. Without the pad, every later chunk header would be read one byte off.
    pos += 8 + size + (size & 1);
  }
  error = "no audio data in the file";
  return false;
}

}  // namespace

AudioClip AudioClip::Create(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  ENGINE_ASSERT(sampleRate > 0 && channels > 0,
                "an audio clip needs a positive sample rate and channel count");
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  data->sampleRate = sampleRate;
  data->channels = channels;
  data->samples = std::move(samples);
  AudioClip clip;
  clip.data_ = std::move(data);
  return clip;
}

AudioClip AudioClip::LoadFile(const std::filesystem::path& file, std::string& error) {
  std::string name = file.stem().string();
  if (file.extension() == ".ogg") {
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_filename(file.string().c_str(), &channels, &rate, &decoded);
    if (frames < 0 || !decoded || channels <= 0) {
      std::free(decoded);
      error = "cannot decode " + file.string() + " as Ogg Vorbis";
      return {};
    }
    // The decoder counts frames, not values, so a stereo file of 1000 frames needs 2000 floats.
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = decoded[i] / 32768.0f;
    std::free(decoded);
    return Create(std::move(name), rate, channels, std::move(samples));
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return {};
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int rate = 0, channels = 0;
  std::vector<float> samples;
  if (!DecodeWav(bytes, rate, channels, samples, error)) {
    error = file.string() + ": " + error;
    return {};
  }
  return Create(std::move(name), rate, channels, std::move(samples));
}

// Files are checked on disk before the built-in library, so a file added later wins even over a
// built-in clip that is already cached. A cached file clip keeps its first samples although the
// file changes.
AudioClip AudioClip::Find(std::string_view name) {
  if (name.empty()) return {};
  std::filesystem::path dir = AudioDir();
  for (const char* ext : {".ogg", ".wav"}) {
    std::filesystem::path file = dir / (std::string(name) + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::string key = file.lexically_normal().string();
    {
      std::lock_guard lock(cacheMutex);
      if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    }
    {
      std::lock_guard lock(cacheMutex);
      if (Undecodable().count(key)) continue;
    }
    std::string error;
    AudioClip clip = LoadFile(file, error);
    if (!clip) {
      // Said once; the name falls through to the next format or the library.
      std::lock_guard lock(cacheMutex);
      Undecodable().insert(key);
      Log("audio: " + error);
      continue;
    }
    std::lock_guard lock(cacheMutex);
    // If another thread stored the same key during decoding, emplace keeps that entry and this
    // copy is dropped. Both callers then hold the same asset and their handles compare equal.
    return Cache().emplace(key, clip).first->second;
  }
  if (!IsProceduralClip(name)) return {};
  std::string key = "builtin:" + std::string(name);
  {
    std::lock_guard lock(cacheMutex);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  }
  // Synthesised outside the lock: two callers racing on one name make equal samples anyway.
  AudioClip clip = Create(std::string(name), kProceduralSampleRate, 1, *SynthesizeClip(name));
  std::lock_guard lock(cacheMutex);
  return Cache().emplace(key, clip).first->second;
}

std::vector<std::string> AudioClip::KnownNames() {
  std::vector<std::string> names;
  for (auto n : ProceduralClipNames()) names.emplace_back(n);
  std::error_code ec;
  // With the error code, a missing audio directory gives an empty range and leaves just the
  // built-in names. A name can appear twice, for instance when both formats exist.
  for (const auto& entry : std::filesystem::directory_iterator(AudioDir(), ec)) {
    auto ext = entry.path().extension();
    if (ext == ".ogg" || ext == ".wav") names.push_back(entry.path().stem().string());
  }
  return names;
}

const std::string& AudioClip::name() const {
  static const std::string none;
  return data_ ? data_->name : none;
}
float AudioClip::length() const {
  if (!data_ || data_->sampleRate <= 0) return 0;
  return static_cast<float>(samples()) / static_cast<float>(data_->sampleRate);
}
int AudioClip::frequency() const {
  return data_ ? data_->sampleRate : 0;
}
int AudioClip::channels() const {
  return data_ ? data_->channels : 0;
}
int AudioClip::samples() const {
  // Counts frames: 88200 stereo values are 44100 frames, which length() turns into one second at
  // 44100 Hz.
  return data_ ? static_cast<int>(data_->samples.size() / static_cast<std::size_t>(data_->channels)) : 0;
}
const std::vector<float>& AudioClip::data() const {
  static const std::vector<float> none;
  return data_ ? data_->samples : none;
}

// Null clears the field without an error. A value of the wrong type or a malformed name leaves `v`
// as it was, while a well-formed but unknown name empties it and reports the closest known name.
void FieldCodec<AudioClip>::Read(const nlohmann::json& j, AudioClip& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) return ctx.Error("expected an audio clip name (string) or null, got " + JsonKind(j));
  std::string name = j.get<std::string>();
  if (std::string why = AssetNameProblem(name); !why.empty())
    return ctx.Error("audio clip \"" + name + "\" " + why);
  v = AudioClip::Find(name);
  if (v) return;
  std::string hint = ClosestName(name, AudioClip::KnownNames());
  ctx.Error("unknown audio clip \"" + name + "\"" +
            (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)") + "; add assets/audio/" + name +
            ".ogg or .wav, or name a built-in clip");
}

nlohmann::json FieldCodec<AudioClip>::Write(const AudioClip& v) {
  if (!v) return nullptr;
  return v.name();
}

}  // namespace engine
