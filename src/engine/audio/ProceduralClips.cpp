/*
 * Renders sound effects and two music loops from arithmetic alone, as plain float samples at
 * kProceduralSampleRate. SynthesizeClip is the way in: it checks the name against the list, has
 * Synthesize build the clip, scales the result with Normalize and tapers the end of clips that are
 * not loops. Synthesize picks a recipe by name, sizes a silent buffer and layers helper sounds
 * onto it, each helper adding to what is already there. Layers with a random part draw from one
 * Noise passed by reference, so adding, removing or reordering them changes the sound of the later
 * ones.
 */
#include "engine/audio/ProceduralClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace engine {

namespace {

constexpr float kSr = static_cast<float>(kProceduralSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

// A small generator of its own: the library must not draw from the run's seeded one.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // SplitMix64: the state advances by a fixed step and a mix of it is returned, so a draw depends
  // only on the seed and how many draws came before.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [-1, 1].
  float White() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 23) - 1.0f; }
  // Maps White's [-1, 1] onto [a, b]: Range(900, 3200) gives 900 for -1 and 2050 for 0.
  float Range(float a, float b) { return a + (b - a) * (White() * 0.5f + 0.5f); }

 private:
  std::uint64_t state_;
};

// RBJ biquad; the cookbook's forms are what sound designers tune by ear.
class Biquad {
 public:
  enum Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, float hz, float q) { Set(kind, hz, q); }
  // Replaces the coefficients but keeps the sample history, which lets Voice and Whoosh sweep a
  // filter while it is sounding. q must not be zero, as alpha divides by it.
  void Set(Kind kind, float hz, float q) {
    // Keeps the frequency under half the sample rate, where the formulas stop describing a usable
    // filter, and above zero, where alpha would vanish.
    hz = std::clamp(hz, 10.0f, kSr * 0.45f);
    float w = kTwoPi * hz / kSr, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
    float b0, b1, b2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    switch (kind) {
      case LowPass:
        // These weights pass a constant input unchanged: the b terms sum to 2(1 - c), and so do a0
        // + a1 + a2.
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        break;
      case HighPass:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        break;
      default:
        // This band-pass form has a gain of 1 at its centre whatever q is, so q narrows the band
        // without raising the peak.
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    // Dividing by a0 makes the output's own coefficient 1, which is why operator() has no a0 term.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
  }
  // Filters one sample using the last two inputs and outputs. Call it exactly once per sample, in
  // order; a skipped or repeated call changes all the output that follows.
  float operator()(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value has to be shifted before the newer one overwrites it.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Rounds down to whole samples, so a span may come out up to one sample short.
int Frames(float seconds) {
  return static_cast<int>(seconds * kSr);
}
float T(int i) {
  return static_cast<float>(i) / kSr;
}

// Rises in `attack` seconds, then falls with time constant `decay`.
float Env(float t, float attack, float decay) {
  if (t < 0) return 0;
  // An attack of zero never gets here, so the division has no zero case. After the attack, one
  // `decay` brings the level to 37%, and six bring it to about 0.25%, which is why callers stop at
  // decay * 6 or so.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}
// A smooth hump over [0, length].
float Hump(float t, float length) {
  if (t < 0 || t > length) return 0;
  return std::sin(kPi * t / length);
}

// Adds `gen(t)` from `at` seconds for `seconds`.
void Add(Buffer& out, float at, float seconds, const std::function<float(float)>& gen) {
  // `gen` sees time from its own start, not the clip's, and runs once per sample in rising order,
  // so it may hold filters and phases. A sound reaching past the buffer is cut off there. With a
  // negative `at`, the samples before zero are skipped without calling `gen`.
  int start = Frames(at), n = Frames(seconds);
  for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i)
    if (start + i >= 0) out[start + i] += gen(T(i));
}

// A struck resonance: filtered noise burst, like a knock or a click.
void Knock(Buffer& out, Noise& rng, float at, float hz, float q, float decay, float gain) {
  Biquad bp(Biquad::BandPass, hz, q);
  // The envelope shapes the noise before the filter, so the resonance rings on by itself after the
  // burst fades; a higher q rings longer. Burst does the opposite and shapes the filter's output.
  Add(out, at, decay * 7, [&](float t) { return gain * bp(rng.White() * Env(t, 0.0008f, decay)) * 3; });
}

// A metallic ping: a few inharmonic partials, each a decaying phasor (no sin/exp per sample).
void Ping(Buffer& out, float at, float hz, float decay, float gain) {
  const float ratios[] = {1.0f, 1.52f, 2.41f, 3.37f};
  int start = Frames(at), n = Frames(decay * 6);
  for (int k = 0; k < 4; ++k) {
    // The pair (re, im) is a point on the unit circle, turned by w for each sample; im is then the
    // sine. Doubles keep the rounding small over many thousands of turns.
    double w = kTwoPi * hz * ratios[k] / kSr, c = std::cos(w), s = std::sin(w);
    // Higher partials start quieter and die sooner: partial k has 1/(k + 1) of the gain and of the
    // decay time. With a decay of 0.06 s the fourth partial falls in 0.015 s.
    double fall = std::exp(-(k + 1) / (decay * kSr));
    double re = 1, im = 0, amp = gain / (k + 1);
    for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
      if (start + i >= 0) out[start + i] += static_cast<float>(amp * im);
      // Both new values need the old re, hence the temporary.
      double nre = re * c - im * s;
      im = re * s + im * c;
      re = nre;
      amp *= fall;
    }
  }
}

// One sustained pad note: two detuned saws through a low-pass, faded in and out.
void PadNote(Buffer& out, float at, float seconds, float hz, float cutoff, float gain, float phaseA,
             float phaseB) {
  Biquad lp(Biquad::LowPass, cutoff, 0.9f);
  // The three extra seconds hold the release. With its time constant of 0.8 s the tail is down to
  // about 2% by then.
  int start = Frames(at), n = Frames(seconds + 3);
  // The saws sit 0.3% to either side of hz: a 110 Hz note gets 109.67 and 110.33 Hz, which beat
  // slowly about 0.66 times a second.
  float stepA = hz * 0.997f / kSr, stepB = hz * 1.003f / kSr;
  float fadeIn = 1.0f / Frames(2.5f), release = std::exp(-1.0f / (0.8f * kSr)), level = 0, tail = 1;
  int sustain = Frames(seconds);
  for (int i = 0; i < n && start + i < static_cast<int>(out.size()); ++i) {
    phaseA += stepA;
    // One subtraction is enough to wrap because a step is far below 1 for pad notes; the starting
    // phases are expected in [0, 1].
    if (phaseA >= 1) phaseA -= 1;
    phaseB += stepB;
    if (phaseB >= 1) phaseB -= 1;
    level = std::min(1.0f, level + fadeIn);
    if (i >= sustain) tail *= release;
    // Each phase is a saw from 0 to 1, so subtracting 1 from their sum centres the pair on zero.
    // Unlike Add, this has no check for a negative index, so `at` must be zero or more.
    out[start + i] += gain * level * tail * lp(phaseA + phaseB - 1);
  }
}

// A low thump with a falling pitch (steps, slams, heartbeats, booms).
void Thump(Buffer& out, float at, float hz, float decay, float gain) {
  Add(out, at, decay * 6, [&, phase = 0.0f](float t) mutable {
    // The pitch starts at 1.8 times hz and settles with a time constant of 20 ms: a 55 Hz thump
    // begins at 99 Hz.
    float f = hz * (1 + 0.8f * std::exp(-t / 0.02f));
    // Summing the phase step by step keeps the wave continuous while the frequency moves; the sum
    // lives in the lambda, hence `mutable`.
    phase += kTwoPi * f / kSr;
    return gain * std::sin(phase) * Env(t, 0.002f, decay);
  });
}

// Low-passed noise burst (the body of impacts).
void Burst(Buffer& out, Noise& rng, float at, float cutoff, float attack, float decay, float gain) {
  Biquad lp(Biquad::LowPass, cutoff, 0.7f);
  Add(out, at, attack + decay * 6, [&](float t) { return gain * lp(rng.White()) * Env(t, attack, decay); });
}

// Stick-slip friction of a hinge: a jittered pulse train through wood resonances.
void Creak(Buffer& out, Noise& rng, float at, float seconds, float rateFrom, float rateTo, float pitch,
           float gain) {
  Biquad r1(Biquad::BandPass, pitch, 12), r2(Biquad::BandPass, pitch * 2.3f, 10),
      r3(Biquad::BandPass, pitch * 4.1f, 8);
  // Starting at 1 makes the first sample fire a pulse, so the creak begins at once.
  float phase = 1;
  Add(out, at, seconds, [&](float t) {
    float u = t / seconds;
    // Glides from rateFrom to rateTo pulses per second, plus a slow sway of at most 12. A rateFrom
    // or rateTo near 12 or below could let the rate reach zero or less.
    float rate =
        rateFrom + (rateTo - rateFrom) * u + 12 * std::sin(kTwoPi * 1.7f * t) * (0.5f + 0.5f * rng.White());
    phase += rate / kSr;
    float pulse = 0;
    if (phase >= 1) {
      // Taking off between 0.85 and 1.15 instead of 1 makes the gaps between pulses uneven; the
      // pulse height varies by 30% as well.
      phase -= 1 + 0.15f * rng.White();
      pulse = 1 + 0.3f * rng.White();
    }
    float x = pulse + 0.02f * rng.White();
    // The power of 0.4 flattens the hump, so the creak holds near full level and fades only close
    // to its ends: a hump of 0.5 becomes 0.76.
    float env = std::pow(Hump(t, seconds), 0.4f);
    return gain * env * (r1(x) + 0.7f * r2(x) + 0.35f * r3(x)) * 2.5f;
  });
}

// Breathy noise through one formant, shaped by a hump.
void Breath(Buffer& out, Noise& rng, float at, float seconds, float formant, float gain) {
  // The high-pass takes the low rumble out of the noise before the formant colours it.
  Biquad bp(Biquad::BandPass, formant, 1.2f), hp(Biquad::HighPass, 300, 0.7f);
  Add(out, at, seconds,
      [&](float t) { return gain * bp(hp(rng.White())) * std::pow(Hump(t, seconds), 1.5f); });
}

// A rough, growling voice: a jittered sawtooth through moving formants.
void Voice(Buffer& out, Noise& rng, float at, float seconds, float hzFrom, float hzTo, float formantFrom,
           float formantTo, float roughness, float attack, float gain) {
  Biquad f1(Biquad::BandPass, formantFrom, 4), f2(Biquad::BandPass, formantFrom * 2.2f, 5);
  Biquad breath(Biquad::BandPass, formantFrom * 1.5f, 1);
  float phase = 0, wobble = 0;
  int counter = 0;
  Add(out, at, seconds, [&](float t) {
    float u = t / seconds;
    // Retuning costs a sine and a cosine per filter, so it is done every 64 samples; the
    // post-increment makes the very first sample retune too.
    if (counter++ % 64 == 0) {
      // A quarter sine moves the formant quickly at first and then eases off: halfway through the
      // voice it has covered 71% of the distance.
      float formant = formantFrom + (formantTo - formantFrom) * std::sin(kPi * 0.5f * u);
      f1.Set(Biquad::BandPass, formant, 4);
      f2.Set(Biquad::BandPass, formant * 2.2f, 5);
    }
    // Smoothed noise that wanders slowly, mostly within a few units of zero. At full roughness a
    // wobble of 1 shifts the pitch by 5%, and it also disturbs the timing of the tremor below.
    wobble = 0.995f * wobble + 0.005f * rng.White() * 40;
    float hz = (hzFrom + (hzTo - hzFrom) * u) * (1 + roughness * wobble * 0.05f);
    phase += hz / kSr;
    phase -= std::floor(phase);
    float saw = 2 * phase - 1;
    // A tremor at 23 Hz that dips the level by up to half at full roughness and vanishes at zero
    // roughness.
    float am = 1 - roughness * 0.5f * (0.5f + 0.5f * std::sin(kTwoPi * 23 * t + 3 * wobble));
    // `attack` must be above zero, since t starts at 0 and is divided by it. The max keeps a
    // slightly negative base, from rounding, out of pow.
    float env = std::min(1.0f, t / attack) * std::pow(std::max(0.0f, 1 - u), 0.7f);
    float x = saw * am;
    return gain * env * (f1(x) + 0.6f * f2(x) + 0.4f * breath(rng.White()));
  });
}

// A sine with its octave at 30%. `seconds` cuts the sound, so it should be several decays long, or
// the note stops while still audible.
void Tone(Buffer& out, float at, float seconds, float hz, float attack, float decay, float gain) {
  Add(out, at, seconds, [&](float t) {
    return gain * Env(t, attack, decay) * (std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 2 * hz * t));
  });
}

void Whoosh(Buffer& out, Noise& rng, float at, float seconds, float hzFrom, float hzPeak, float gain) {
  Biquad bp(Biquad::BandPass, hzFrom, 1.5f);
  int counter = 0;
  Add(out, at, seconds, [&](float t) {
    float h = Hump(t, seconds);
    // The hump moves the filter from hzFrom up to hzPeak and back, while its square sets the
    // loudness, so the sound is brightest and loudest at the same moment.
    if (counter++ % 32 == 0) bp.Set(Biquad::BandPass, hzFrom + (hzPeak - hzFrom) * h, 1.5f);
    return gain * bp(rng.White()) * h * h * 2;
  });
}

// Paper: crinkly high noise with a jittered amplitude.
void Paper(Buffer& out, Noise& rng, float at, float seconds, float gain) {
  Biquad hp(Biquad::HighPass, 1800, 0.7f), lp(Biquad::LowPass, 9000, 0.7f);
  float crinkle = 0;
  Add(out, at, seconds, [&](float t) {
    // White exceeds 0.93 for 3.5% of draws, about one sample in 29. Each hit jumps the level to
    // between 0.4 and 1, and it then sinks until the next.
    if (rng.White() > 0.93f) crinkle = 0.4f + 0.6f * (0.5f + 0.5f * rng.White());
    crinkle *= 0.9985f;
    return gain * lp(hp(rng.White())) * (0.3f + crinkle) * Hump(t, seconds);
  });
}

// Makes a seamless loop: what rings past the loop's end is folded onto its start.
Buffer FoldLoop(Buffer rendered, float loopSeconds) {
  // The loop must be at least one frame long, as n is a divisor below. The modulo lets a tail
  // longer than the loop wrap round more than once.
  int n = Frames(loopSeconds);
  for (int i = n; i < static_cast<int>(rendered.size()); ++i) rendered[i % n] += rendered[i];
  rendered.resize(n);
  return rendered;
}

// Variants 0 to 3 raise the thump from 85 to 115 Hz, brighten the burst and delay the softer
// second contact from about 50 to 80 ms. The seed is fixed per variant, so a given variant keeps
// its own grain.
Buffer Footstep(int variant) {
  Noise rng(100 + variant);
  Buffer b(Frames(0.32f));
  float heel = 85 + 10 * variant;
  Thump(b, 0.0f, heel, 0.035f, 0.7f);
  Burst(b, rng, 0.0f, 700 + 150 * variant, 0.002f, 0.03f, 0.9f);
  Biquad hp(Biquad::HighPass, 2500, 0.7f);
  Add(b, 0.05f + 0.01f * variant, 0.12f,
      [&](float t) { return 0.25f * hp(rng.White()) * Env(t, 0.004f, 0.02f); });
  Burst(b, rng, 0.06f + 0.01f * variant, 900, 0.003f, 0.025f, 0.4f);
  return b;
}

Buffer Music(bool level) {
  const float loop = level ? 32.0f : 24.0f;
  // The extra six seconds catch what sounds beyond the loop, such as the last chord's release, for
  // FoldLoop to lay over the start.
  Buffer b(Frames(loop + 6));
  Noise rng(level ? 901 : 900);
  // Chord roots in Hz; each chord lasts a quarter (menu) or an eighth (level) of the loop.
  const std::vector<std::vector<float>> menuChords = {{55.0f, 82.41f, 130.81f},
                                                      {43.65f, 87.31f, 130.81f},
                                                      {36.71f, 87.31f, 110.0f},
                                                      {41.2f, 82.41f, 123.47f}};
  const std::vector<std::vector<float>> levelChords = {{36.71f, 51.91f, 73.42f}, {38.89f, 55.0f, 77.78f}};
  const auto& chords = level ? levelChords : menuChords;
  int segments = level ? 8 : 4;
  float segment = loop / static_cast<float>(segments);
  for (int s = 0; s < segments; ++s) {
    // The index wraps, so the eight level segments alternate between two chords while the four
    // menu segments play each chord once.
    const auto& chord = chords[s % chords.size()];
    for (float root : chord) {
      // Drawn in separate statements because C++ leaves the order of evaluating arguments open;
      // two draws inside the call could swap the phases between compilers.
      float phaseA = rng.Range(0, 1);
      float phaseB = rng.Range(0, 1);
      PadNote(b, s * segment, segment, root, level ? 500 : 700, 0.1f, phaseA, phaseB);
    }
  }
  if (level) {
    // A slow heartbeat-like pulse and a high, uneasy whistle.
    for (float t = 0; t < loop; t += 1.0f) {
      Thump(b, t, 48, 0.09f, 0.35f);
      Thump(b, t + 0.26f, 44, 0.08f, 0.25f);
    }
    for (int k = 0; k < 4; ++k) {
      // The whistles start within 3-5, 11-13, 19-21 and 27-29 s. The last can run to 33 s, past
      // the 32 s loop, and its end is folded back.
      float at = 3 + k * 8 + rng.Range(0, 2);
      float hz = 1244.5f * (k % 2 ? 1.06f : 1.0f);
      Add(b, at, 4, [&, hz](float t) {
        // The inner sine bends the phase by 2 radians five times a second, which is a vibrato of
        // 10 Hz either way.
        return 0.03f * Hump(t, 4) * std::sin(kTwoPi * hz * t + 2 * std::sin(kTwoPi * 5 * t));
      });
    }
  } else {
    // Sparse, distant bell notes over the pad.
    const float bells[] = {440, 523.25f, 659.25f, 587.33f, 493.88f, 392};
    // The bells start from 1 to 21.7 s. Each rings for 0.9 * 6 = 5.4 s, so the last crosses the 24
    // s seam and relies on the fold.
    for (int k = 0; k < 10; ++k) Ping(b, 1 + k * 2.3f, bells[k % 6], 0.9f, 0.05f);
  }
  Biquad wind(Biquad::BandPass, 400, 0.8f);
  // The swell repeats every 8 s, which divides both 24 and 32, so it stands at the same point at
  // either side of the seam.
  Add(b, 0, loop + 6,
      [&](float t) { return 0.04f * wind(rng.White()) * (0.6f + 0.4f * std::sin(kTwoPi * t / 8)); });
  return FoldLoop(std::move(b), loop);
}

Buffer Synthesize(std::string_view name) {
  using namespace clips;
  // FNV-1a of the name: a seed that is the same on every platform and every run.
  std::uint64_t seed = 0xcbf29ce484222325ull;
  // The cast matters where char is signed: a byte above 127 would otherwise be sign-extended and
  // give another hash.
  for (char c : name) seed = (seed ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  Noise rng(seed + 7);
  Buffer b;
  // Has to run before the first layer: helpers stop at the buffer's end, so on an empty one they
  // write nothing.
  auto sized = [&](float seconds) { b.assign(Frames(seconds), 0.0f); };

  if (name == kFootstep1) return Footstep(0);
  if (name == kFootstep2) return Footstep(1);
  if (name == kFootstep3) return Footstep(2);
  if (name == kFootstep4) return Footstep(3);
  if (name == kMusicMenu) return Music(false);
  if (name == kMusicLevel) return Music(true);

  if (name == kJump) {
    sized(0.6f);
    Breath(b, rng, 0.0f, 0.18f, 900, 0.5f);
    Whoosh(b, rng, 0.02f, 0.25f, 300, 900, 0.3f);
    Thump(b, 0.34f, 75, 0.05f, 0.9f);
    Burst(b, rng, 0.34f, 600, 0.002f, 0.05f, 0.8f);
  } else if (name == kBreathing) {
    sized(3.4f);
    // Two cycles of 0.8 + 0.9 s fill the 3.4 s exactly, each a higher breath followed by a lower
    // one.
    for (int k = 0; k < 2; ++k) {
      Breath(b, rng, k * 1.7f, 0.8f, 1300, 0.6f);
      Breath(b, rng, k * 1.7f + 0.8f, 0.9f, 750, 0.45f);
    }
  } else if (name == kBreathingHeavy) {
    sized(3.0f);
    for (int k = 0; k < 4; ++k) {
      Breath(b, rng, k * 0.75f, 0.32f, 1500, 0.9f);
      Breath(b, rng, k * 0.75f + 0.32f, 0.4f, 850, 0.8f);
    }
  } else if (name == kHeartbeat) {
    sized(1.8f);
    for (int k = 0; k < 2; ++k) {
      Thump(b, k * 0.9f, 55, 0.06f, 1.0f);
      Thump(b, k * 0.9f + 0.28f, 50, 0.05f, 0.7f);
    }
  } else if (name == kPlayerShock1 || name == kPlayerShock2) {
    bool second = name == kPlayerShock2;
    sized(0.9f);
    Biquad bp(Biquad::BandPass, 700, 3);
    int counter = 0;
    Add(b, 0, 0.6f, [&](float t) {
      // The band climbs from 700 Hz to 1900 Hz, or 2300 Hz for the second variant, within 0.15 s
      // and then stays there.
      if (counter++ % 32 == 0)
        bp.Set(Biquad::BandPass, 700 + (second ? 1600 : 1200) * std::min(1.0f, t / 0.15f), 3);
      return bp(rng.White()) * Env(t, 0.02f, 0.18f) * 3;
    });
    Voice(b, rng, 0.02f, 0.35f, second ? 330 : 280, second ? 420 : 360, 900, 1500, 0.3f, 0.02f, 0.25f);
  } else if (name == kPlayerPain) {
    sized(0.6f);
    Voice(b, rng, 0, 0.45f, 160, 120, 650, 550, 0.4f, 0.015f, 1.0f);
  } else if (name == kPlayerDeath) {
    sized(1.6f);
    Voice(b, rng, 0, 1.4f, 190, 80, 750, 450, 0.6f, 0.03f, 1.0f);
    Breath(b, rng, 1.0f, 0.6f, 600, 0.3f);
  } else if (name == kHealing) {
    sized(1.4f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int k = 0; k < 4; ++k) Tone(b, k * 0.12f, 1.0f, notes[k], 0.005f, 0.35f, 0.4f);
    Biquad hp(Biquad::HighPass, 6000, 0.7f);
    Add(b, 0, 1.2f, [&](float t) { return 0.08f * hp(rng.White()) * Hump(t, 1.2f); });
  } else if (name == kHide) {
    sized(0.9f);
    Biquad bp(Biquad::BandPass, 2500, 0.8f);
    Add(b, 0, 0.6f,
        [&](float t) { return bp(rng.White()) * Hump(t, 0.6f) * (0.6f + 0.4f * std::sin(kTwoPi * 9 * t)); });
    Knock(b, rng, 0.62f, 220, 3, 0.03f, 0.8f);
    Thump(b, 0.62f, 90, 0.04f, 0.5f);
  } else if (name == kDoorOpen) {
    sized(1.6f);
    Knock(b, rng, 0.0f, 2800, 6, 0.006f, 0.12f);
    Creak(b, rng, 0.05f, 1.4f, 35, 70, 750, 0.8f);
  } else if (name == kDoorCreak) {
    sized(2.4f);
    Creak(b, rng, 0.0f, 2.3f, 18, 45, 520, 0.9f);
  } else if (name == kDoorClose) {
    sized(1.0f);
    Creak(b, rng, 0.0f, 0.4f, 60, 40, 800, 0.5f);
    Knock(b, rng, 0.42f, 2600, 8, 0.008f, 0.5f);
    Thump(b, 0.44f, 80, 0.07f, 0.8f);
    Burst(b, rng, 0.44f, 500, 0.002f, 0.06f, 0.7f);
  } else if (name == kDoorSlam) {
    sized(1.2f);
    Thump(b, 0.0f, 60, 0.12f, 1.0f);
    Burst(b, rng, 0.0f, 400, 0.002f, 0.12f, 1.0f);
    for (int k = 0; k < 5; ++k) Knock(b, rng, 0.05f + k * 0.045f, 1800 + 200 * k, 10, 0.01f, 0.3f / (k + 1));
  } else if (name == kDoorLocked) {
    sized(0.9f);
    // Uneven gaps keep the rattle from sounding like a steady beat.
    const float at[] = {0.0f, 0.11f, 0.19f, 0.33f, 0.42f, 0.58f};
    for (int k = 0; k < 6; ++k) {
      Knock(b, rng, at[k], 2400 + 300 * (k % 3), 9, 0.012f, 0.6f);
      Thump(b, at[k] + 0.004f, 110, 0.03f, 0.5f);
    }
  } else if (name == kDoorUnlock) {
    sized(0.7f);
    Biquad hp(Biquad::HighPass, 3000, 0.7f);
    Add(b, 0, 0.18f, [&](float t) { return 0.3f * hp(rng.White()) * Hump(t, 0.18f); });
    Ping(b, 0.24f, 3100, 0.03f, 0.7f);
    Knock(b, rng, 0.24f, 2000, 6, 0.01f, 0.6f);
    Knock(b, rng, 0.42f, 900, 5, 0.02f, 0.8f);
    Thump(b, 0.42f, 140, 0.03f, 0.4f);
  } else if (name == kPadlockTry) {
    sized(0.5f);
    for (int k = 0; k < 3; ++k) Ping(b, k * 0.07f, 3600 + 150 * k, 0.015f, 0.6f);
    Knock(b, rng, 0.25f, 1500, 5, 0.02f, 0.6f);
  } else if (name == kChestOpen) {
    sized(1.5f);
    Knock(b, rng, 0.0f, 1200, 5, 0.015f, 0.6f);
    Creak(b, rng, 0.05f, 1.0f, 25, 55, 420, 0.8f);
    Thump(b, 1.1f, 95, 0.06f, 0.7f);
    Burst(b, rng, 1.1f, 600, 0.002f, 0.05f, 0.5f);
  } else if (name == kCabinetOpen) {
    sized(0.9f);
    Knock(b, rng, 0.0f, 2200, 7, 0.008f, 0.12f);
    Creak(b, rng, 0.04f, 0.7f, 50, 80, 900, 0.6f);
  } else if (name == kDrawerOpen) {
    sized(0.8f);
    Biquad lp(Biquad::LowPass, 900, 0.8f);
    Add(b, 0, 0.55f, [&](float t) {
      // Chops the scrape 37 times a second between 0.2 and 1; the noise inside the sine roughens
      // the edges of each grain.
      float grain = 0.6f + 0.4f * std::sin(kTwoPi * 37 * t + 2 * rng.White());
      return 1.2f * lp(rng.White()) * Hump(t, 0.55f) * grain;
    });
    Thump(b, 0.56f, 110, 0.04f, 0.6f);
    Knock(b, rng, 0.56f, 700, 4, 0.02f, 0.5f);
  } else if (name == kKeyPickup) {
    sized(0.6f);
    const float at[] = {0.0f, 0.06f, 0.13f, 0.17f};
    // The (k * 7) % 4 steps through 0, 3, 2, 1, so the pings are at 2100, 3900, 3300 and 2700 Hz
    // rather than a rising scale.
    for (int k = 0; k < 4; ++k) Ping(b, at[k], 2100 + 600 * ((k * 7) % 4), 0.06f, 0.5f);
  } else if (name == kItemGrab) {
    sized(0.4f);
    Whoosh(b, rng, 0.0f, 0.18f, 800, 2500, 0.5f);
    Thump(b, 0.16f, 160, 0.03f, 0.5f);
    Knock(b, rng, 0.16f, 1200, 4, 0.01f, 0.4f);
  } else if (name == kTaskDone) {
    sized(0.9f);
    Tone(b, 0.0f, 0.8f, 659.25f, 0.004f, 0.25f, 0.5f);
    Tone(b, 0.12f, 0.75f, 987.77f, 0.004f, 0.3f, 0.5f);
  } else if (name == kWoodBreak1 || name == kWoodBreak2) {
    bool second = name == kWoodBreak2;
    sized(1.0f);
    Burst(b, rng, 0.0f, 5000, 0.0005f, 0.015f, 1.0f);
    // The first knock can be placed as early as -0.01 s; Add then drops the part before zero.
    for (int k = 0; k < (second ? 7 : 5); ++k)
      Knock(b, rng, 0.01f + k * (second ? 0.05f : 0.07f) + 0.02f * rng.White(), rng.Range(350, 950), 6, 0.02f,
            0.8f / (1 + 0.3f * k));
    Thump(b, 0.0f, 100, 0.06f, 0.6f);
    Biquad hp(Biquad::HighPass, 3500, 0.7f);
    Add(b, 0.05f, 0.5f, [&](float t) {
      // Only 1.5% of samples get through the gate, which leaves scattered ticks. The filter still
      // runs on each sample, so its history stays continuous.
      return (rng.White() > 0.97f ? 1.0f : 0.0f) * hp(rng.White()) * Env(t, 0.01f, 0.15f);
    });
  } else if (name == kFlashlightClick) {
    sized(0.25f);
    Knock(b, rng, 0.0f, 3500, 7, 0.004f, 0.8f);
    Knock(b, rng, 0.09f, 2800, 7, 0.004f, 0.6f);
  } else if (name == kUvHum) {
    sized(2.0f);
    Biquad lp(Biquad::LowPass, 900, 0.7f);
    Add(b, 0, 2.0f, [&](float t) {
      // The hum is a loop: 120 and 240 Hz complete 240 and 480 whole cycles in 2 s, so the waves
      // meet at the seam.
      float phase = 120 * t - std::floor(120 * t);
      return 0.4f * lp(2 * phase - 1) + 0.2f * std::sin(kTwoPi * 240 * t) + 0.05f * rng.White();
    });
  } else if (name == kGunshot) {
    sized(1.3f);
    Burst(b, rng, 0.0f, 9000, 0.0003f, 0.012f, 1.2f);
    Thump(b, 0.0f, 55, 0.09f, 1.0f);
    Burst(b, rng, 0.0f, 1200, 0.001f, 0.08f, 0.8f);
    // This tail would last about 1.5 s and is cut by the 1.3 s buffer, when its envelope is
    // already below 1%.
    Burst(b, rng, 0.01f, 500, 0.01f, 0.25f, 0.35f);
  } else if (name == kDryFire) {
    sized(0.2f);
    Knock(b, rng, 0.0f, 3200, 8, 0.005f, 0.8f);
    Ping(b, 0.0f, 4100, 0.01f, 0.3f);
  } else if (name == kReload) {
    sized(1.3f);
    Knock(b, rng, 0.0f, 2500, 6, 0.008f, 0.7f);
    Biquad bp(Biquad::BandPass, 2000, 2);
    // Both slides share one filter, whose history carries over from this one to the next at 0.85
    // s.
    Add(b, 0.15f, 0.18f, [&](float t) { return 0.4f * bp(rng.White()) * Hump(t, 0.18f); });
    Knock(b, rng, 0.55f, 1400, 5, 0.015f, 0.9f);
    Thump(b, 0.55f, 150, 0.03f, 0.4f);
    Add(b, 0.85f, 0.1f, [&](float t) { return 0.5f * bp(rng.White()) * Hump(t, 0.1f); });
    Ping(b, 0.97f, 2600, 0.04f, 0.6f);
    Knock(b, rng, 0.97f, 1800, 6, 0.01f, 0.7f);
  } else if (name == kBatSwing) {
    sized(0.45f);
    Whoosh(b, rng, 0.0f, 0.4f, 300, 1600, 1.0f);
  } else if (name == kBatHit) {
    sized(0.5f);
    Knock(b, rng, 0.0f, 320, 3, 0.03f, 1.0f);
    Burst(b, rng, 0.0f, 6000, 0.0005f, 0.01f, 0.8f);
    Thump(b, 0.0f, 90, 0.06f, 0.8f);
  } else if (name == kBulletImpact) {
    sized(0.4f);
    Burst(b, rng, 0.0f, 8000, 0.0002f, 0.006f, 1.0f);
    Knock(b, rng, 0.0f, 900, 4, 0.025f, 0.9f);
    Thump(b, 0.0f, 140, 0.03f, 0.4f);
    // Plaster and grit pattering down.
    Biquad hp(Biquad::HighPass, 2500, 0.7f);
    Add(b, 0.03f, 0.35f, [&](float t) {
      return (rng.White() > 0.93f ? 1.0f : 0.0f) * hp(rng.White()) * 0.9f * Env(t, 0.005f, 0.12f);
    });
  } else if (name == kFleshHit) {
    sized(0.45f);
    Thump(b, 0.0f, 65, 0.09f, 1.0f);
    Knock(b, rng, 0.0f, 220, 2, 0.05f, 0.7f);
    Biquad bp(Biquad::BandPass, 650, 1.5f);
    Add(b, 0.01f, 0.3f, [&](float t) { return 0.8f * bp(rng.White()) * Env(t, 0.01f, 0.08f); });
  } else if (name == kDemonRoar1 || name == kDemonRoar2) {
    bool second = name == kDemonRoar2;
    sized(2.4f);
    Voice(b, rng, 0, 2.2f, second ? 95 : 75, second ? 70 : 60, 380, second ? 1000 : 850, 1.0f, 0.18f, 1.0f);
    // A quieter second voice, roughly one and a half times as high and 30 ms late, thickens the
    // roar.
    Voice(b, rng, 0.03f, 2.1f, second ? 142 : 111, second ? 100 : 88, 500, 1200, 0.8f, 0.2f, 0.4f);
  } else if (name == kDemonGrowl) {
    sized(1.8f);
    Voice(b, rng, 0, 1.7f, 58, 52, 300, 420, 1.0f, 0.3f, 1.0f);
  } else if (name == kDemonPain1 || name == kDemonPain2) {
    bool second = name == kDemonPain2;
    sized(0.8f);
    Voice(b, rng, 0, 0.7f, second ? 260 : 210, second ? 170 : 150, 900, 700, 0.9f, 0.02f, 1.0f);
  } else if (name == kDemonDeath) {
    sized(2.4f);
    Voice(b, rng, 0, 2.2f, 170, 45, 800, 300, 1.0f, 0.05f, 1.0f);
    Thump(b, 1.9f, 60, 0.12f, 0.6f);
  } else if (name == kDemonStrike) {
    sized(0.6f);
    Whoosh(b, rng, 0.0f, 0.25f, 400, 1400, 0.7f);
    Knock(b, rng, 0.22f, 260, 2, 0.04f, 1.0f);
    Thump(b, 0.22f, 70, 0.06f, 0.7f);
  } else if (name == kDemonStrike2) {
    sized(0.75f);
    Voice(b, rng, 0, 0.3f, 140, 110, 700, 900, 1.0f, 0.02f, 0.45f);
    Whoosh(b, rng, 0.0f, 0.18f, 500, 2200, 0.8f);
    Whoosh(b, rng, 0.12f, 0.2f, 450, 1800, 0.7f);
    Knock(b, rng, 0.3f, 220, 2, 0.05f, 1.0f);
    Burst(b, rng, 0.3f, 1500, 0.001f, 0.04f, 0.6f);
    Thump(b, 0.3f, 60, 0.08f, 0.8f);
  } else if (name == kDemonDeath2) {
    sized(2.6f);
    Voice(b, rng, 0, 1.2f, 150, 90, 700, 400, 1.0f, 0.03f, 1.0f);
    // Takes over at 90 Hz, the pitch where the first voice ends, and overlaps it by 0.1 s so the
    // fall sounds unbroken.
    Voice(b, rng, 1.1f, 1.2f, 90, 40, 400, 250, 1.0f, 0.1f, 0.7f);
    Breath(b, rng, 1.8f, 0.7f, 500, 0.4f);
    Thump(b, 2.2f, 55, 0.15f, 0.7f);
  } else if (name == kDemonKill) {
    sized(1.3f);
    Voice(b, rng, 0, 0.9f, 110, 80, 600, 1100, 1.0f, 0.05f, 0.9f);
    Knock(b, rng, 0.35f, 240, 2, 0.05f, 1.0f);
    Thump(b, 0.35f, 65, 0.08f, 0.8f);
  } else if (name == kThunder1 || name == kThunder2) {
    bool close = name == kThunder1;
    float seconds = close ? 5.0f : 6.5f;
    sized(seconds);
    if (close) Burst(b, rng, 0.0f, 4000, 0.002f, 0.05f, 1.0f);
    Biquad lp(Biquad::LowPass, close ? 180 : 120, 0.7f);
    float brown = 0, bump = 0, target = 0;
    Add(b, 0, seconds, [&](float t) {
      // Keeping 98% of the previous value turns white noise into a low rumble before the filter
      // darkens it further.
      brown = 0.98f * brown + 0.02f * rng.White() * 10;
      // Rolls of thunder: about one sample in 5000 sets a new target, `bump` follows it smoothly
      // over some 2000 samples, and the target itself sinks far more slowly.
      if (rng.White() > 0.9996f) target = 0.4f + 0.6f * (0.5f + 0.5f * rng.White());
      bump += (target - bump) * 0.0005f;
      target *= 0.99995f;
      float env = std::min(1.0f, t / (close ? 0.08f : 0.6f)) * std::exp(-t / (close ? 1.6f : 2.2f));
      return lp(brown) * env * (0.6f + bump);
    });
  } else if (name == kObjectsRattle) {
    sized(2.0f);
    for (int k = 0; k < 18; ++k) {
      // The latest knock starts at 1.9 s and lasts 7 * 0.01 s, so it ends before the 2 s seam.
      float at = rng.Range(0.0f, 1.9f);
      Knock(b, rng, at, rng.Range(900, 3200), 7, 0.01f, rng.Range(0.3f, 0.8f));
    }
    b = FoldLoop(std::move(b), 2.0f);
  } else if (name == kScareHit) {
    sized(2.6f);
    Thump(b, 0.0f, 40, 0.4f, 1.0f);
    Burst(b, rng, 0.0f, 2000, 0.003f, 0.08f, 0.6f);
    // A deliberately harsh chord: 440 and 466.16 Hz are a semitone apart, and 311.13 Hz is a
    // tritone below 440. Each note has its own filter, since sharing one would mix their
    // histories.
    for (float hz : {311.13f, 440.0f, 466.16f, 622.25f}) {
      Biquad lp(Biquad::LowPass, 3000, 0.7f);
      Add(b, 0.0f, 2.5f, [&, hz](float t) {
        float phase = hz * t * (1 + 0.004f * std::sin(kTwoPi * 6 * t));
        return 0.12f * lp(2 * (phase - std::floor(phase)) - 1) * Env(t, 0.01f, 0.9f);
      });
    }
  } else if (name == kGlassBreak) {
    sized(1.6f);
    Burst(b, rng, 0.0f, 9000, 0.0003f, 0.02f, 1.0f);
    Knock(b, rng, 0.0f, 1400, 3, 0.02f, 0.6f);
    // Shards: bright inharmonic pings scattered over the first half second, then a few tinkles.
    for (int k = 0; k < 26; ++k) {
      // The power of 1.6 crowds the first 20 shards towards the start: a draw of 0.5 lands at
      // about 0.15 s instead of 0.23 s. The last six fall anywhere from 0.5 to 1.2 s.
      float at = k < 20 ? 0.005f + 0.45f * std::pow(rng.Range(0, 1), 1.6f) : rng.Range(0.5f, 1.2f);
      Ping(b, at, rng.Range(2400, 7200), rng.Range(0.01f, 0.05f), k < 20 ? rng.Range(0.2f, 0.5f) : 0.12f);
    }
    Biquad hp(Biquad::HighPass, 4000, 0.7f);
    Add(b, 0.0f, 0.5f, [&](float t) { return 0.25f * hp(rng.White()) * Env(t, 0.001f, 0.12f); });
  } else if (name == kCrash) {
    sized(2.0f);
    Thump(b, 0.0f, 52, 0.16f, 1.0f);
    Burst(b, rng, 0.0f, 700, 0.002f, 0.14f, 1.0f);
    // Planks and boxes landing one after another, then settling.
    for (int k = 0; k < 12; ++k) {
      // The first eight land 0.08 s apart with up to 0.03 s of jitter, too little to change their
      // order; their gain falls as 0.9, 0.72, 0.6 and so on.
      float at = k < 8 ? 0.02f + 0.08f * k + 0.03f * rng.White() : rng.Range(0.8f, 1.5f);
      float gain = k < 8 ? 0.9f / (1 + 0.25f * k) : 0.25f;
      Knock(b, rng, at, rng.Range(250, 900), 5, 0.025f, gain);
      Thump(b, at, rng.Range(70, 120), 0.05f, gain * 0.6f);
    }
  } else if (name == kLowDrone) {
    // Whole numbers of cycles in the 8 s loop, and a rumble cross-faded over its seam, so it
    // repeats without a click.
    const float loop = 8.0f;
    const int n = Frames(loop), fade = Frames(1.0f);
    // One second longer than the loop, so there is material that naturally continues past the
    // seam.
    Buffer rumble(n + fade, 0.0f);
    Biquad lp(Biquad::LowPass, 160, 0.7f);
    float brown = 0;
    for (float& x : rumble) {
      brown = 0.995f * brown + 0.005f * rng.White() * 8;
      x = lp(brown);
    }
    sized(loop);
    for (int i = 0; i < n; ++i) {
      float t = T(i), w = std::min(1.0f, static_cast<float>(i) / fade);
      // Over 8 s these make 330, 331, 495 and 660 cycles. The first two differ by one cycle per
      // loop, giving one slow beat. A new frequency must be a multiple of 0.125 Hz to keep the
      // loop whole.
      float hum = std::sin(kTwoPi * 41.25f * t) + 0.8f * std::sin(kTwoPi * 41.375f * t) +
                  0.5f * std::sin(kTwoPi * 61.875f * t) + 0.25f * std::sin(kTwoPi * 82.5f * t);
      // At i = 0 the weight is 0 and this yields rumble[n], the sample that follows the loop's
      // last one, rumble[n - 1]. By the end of the fade it has moved over to the rumble's own
      // start.
      float low = i < fade ? rumble[i] * w + rumble[n + i] * (1 - w) : rumble[i];
      b[i] = (0.3f * hum + low) * (0.75f + 0.25f * std::sin(kTwoPi * 2 * t / loop));
    }
  } else if (name == kUiClick) {
    sized(0.09f);
    Tone(b, 0.0f, 0.08f, 1500, 0.001f, 0.015f, 0.6f);
    Knock(b, rng, 0.0f, 4000, 4, 0.002f, 0.4f);
  } else if (name == kUiNext || name == kUiBack) {
    bool next = name == kUiNext;
    sized(0.22f);
    // The two clips use the same pair of notes, rising for next and falling for back.
    Tone(b, 0.0f, 0.1f, next ? 880 : 1175, 0.002f, 0.03f, 0.5f);
    Tone(b, 0.07f, 0.14f, next ? 1175 : 880, 0.002f, 0.04f, 0.5f);
  } else if (name == kUiSwipe) {
    sized(0.25f);
    Whoosh(b, rng, 0.0f, 0.22f, 1500, 5000, 0.8f);
  } else if (name == kUiSelect) {
    sized(0.15f);
    Tone(b, 0.0f, 0.14f, 1046.5f, 0.002f, 0.04f, 0.6f);
  } else if (name == kPageTurn) {
    sized(0.6f);
    Paper(b, rng, 0.0f, 0.5f, 1.0f);
    Whoosh(b, rng, 0.25f, 0.25f, 600, 1800, 0.4f);
  } else if (name == kPaperClose) {
    sized(0.35f);
    Paper(b, rng, 0.0f, 0.22f, 1.0f);
    Knock(b, rng, 0.2f, 500, 3, 0.015f, 0.4f);
  } else {
    // A name that is listed in ProceduralClipNames but has no branch here would leave
    // SynthesizeClip as an empty clip, not as nullopt, so the list and these branches must change
    // together.
    return {};
  }
  return b;
}

// Scales the loudest sample to 0.89, about 1 dB below full scale. The gains inside a recipe
// therefore only set the balance between its layers; doubling them all changes nothing.
void Normalize(Buffer& b) {
  float peak = 0;
  for (float s : b) peak = std::max(peak, std::abs(s));
  // A silent or empty buffer has no peak to divide by and is left as it is.
  if (peak <= 0) return;
  float gain = 0.89f / peak;
  for (float& s : b) s *= gain;
}

}  // namespace

const std::vector<std::string_view>& ProceduralClipNames() {
  using namespace clips;
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string_view> names = {
      kFootstep1,  kFootstep2,       kFootstep3,    kFootstep4,  kJump,         kBreathing,   kBreathingHeavy,
      kHeartbeat,  kPlayerShock1,    kPlayerShock2, kPlayerPain, kPlayerDeath,  kHealing,     kHide,
      kDoorOpen,   kDoorCreak,       kDoorClose,    kDoorSlam,   kDoorLocked,   kDoorUnlock,  kPadlockTry,
      kChestOpen,  kCabinetOpen,     kDrawerOpen,   kKeyPickup,  kItemGrab,     kTaskDone,    kWoodBreak1,
      kWoodBreak2, kFlashlightClick, kUvHum,        kGunshot,    kDryFire,      kReload,      kBatSwing,
      kBatHit,     kBulletImpact,    kFleshHit,     kDemonRoar1, kDemonRoar2,   kDemonGrowl,  kDemonPain1,
      kDemonPain2, kDemonDeath,      kDemonStrike,  kDemonKill,  kDemonStrike2, kDemonDeath2, kThunder1,
      kThunder2,   kObjectsRattle,   kScareHit,     kGlassBreak, kCrash,        kLowDrone,    kUiClick,
      kUiNext,     kUiBack,          kUiSwipe,      kUiSelect,   kPageTurn,     kPaperClose,  kMusicMenu,
      kMusicLevel};
  return names;
}

bool IsProceduralClip(std::string_view name) {
  const auto& names = ProceduralClipNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Returns nullopt for a name not on the list. Nothing is cached: each call renders the clip again
// from the start.
std::optional<std::vector<float>> SynthesizeClip(std::string_view name) {
  if (!IsProceduralClip(name)) return std::nullopt;
  Buffer b = Synthesize(name);
  Normalize(b);
  // A few samples of fade at each end keep the clips click-free; loops are left whole.
  if (name != clips::kMusicMenu && name != clips::kMusicLevel && name != clips::kUvHum &&
      name != clips::kObjectsRattle && name != clips::kLowDrone) {
    // The ramp covers at most a quarter of the clip, and an empty clip gets a length of 0, so the
    // loop and its division are skipped.
    int fade = std::min<int>(64, static_cast<int>(b.size()) / 4);
    // Works backwards from the end: i = 0 silences the last sample, and the gain rises to 63/64 at
    // the 64th from the end.
    for (int i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  return b;
}

}  // namespace engine
