/*
 * Checks the sounds made in code by measuring their samples, since no test can listen to them.
 * Every clip goes through broad limits on loudness, peak and length, and chosen cues through
 * tighter ones. Demon sounds are also reduced to a few numbers and matched against the shape of
 * each family, so that a change to the synthesis that makes two families alike fails here. Lengths
 * are worked out from the sample count, taking the samples as mono at kProceduralSampleRate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ProceduralClips.h"

using namespace engine;

namespace {

struct Stats {
  float peak = 0;
  float rms = 0;
  float seconds = 0;
};

Stats Measure(const std::vector<float>& s) {
  Stats st;
  // The sum is kept in double, because adding many thousands of small squares in float would lose
  // precision.
  double sum = 0;
  for (float x : s) {
    st.peak = std::max(st.peak, std::abs(x));
    sum += double(x) * x;
  }
  // An empty clip gives 0 instead of a division by zero.
  st.rms = s.empty() ? 0 : static_cast<float>(std::sqrt(sum / s.size()));
  st.seconds = static_cast<float>(s.size()) / kProceduralSampleRate;
  return st;
}

TEST(ProceduralClips, EveryClipIsDeterministicAudibleUnclippedAndOfPlausibleLength) {
  for (std::string_view name : ProceduralClipNames()) {
    SCOPED_TRACE(std::string(name));
    auto first = SynthesizeClip(name);
    auto second = SynthesizeClip(name);
    // Both optionals must hold samples before they are dereferenced below; a listed name that
    // cannot be synthesized stops the test here.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(*first == *second) << "synthesis must not vary between calls";
    Stats st = Measure(*first);
    EXPECT_GT(st.rms, 0.02f) << "too quiet to hear";
    EXPECT_LE(st.peak, 0.95f) << "would clip";
    EXPECT_GT(st.peak, 0.5f);
    // Peak alone would hide a NaN: std::max keeps its first argument when the comparison with NaN
    // is false.
    EXPECT_TRUE(std::all_of(first->begin(), first->end(), [](float x) { return std::isfinite(x); }));
    // The name prefix picks the limits: music must last 15 to 60 s, anything else 0.05 to 8 s.
    bool music = name.rfind("music_", 0) == 0;
    EXPECT_GE(st.seconds, music ? 15.0f : 0.05f);
    EXPECT_LE(st.seconds, music ? 60.0f : 8.0f);
  }
}

TEST(ProceduralClips, ShortCuesAreShortAndBedsAreLong) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const Case cases[] = {{clips::kFootstep1, 0.1f, 0.5f},  {clips::kUiClick, 0.03f, 0.2f},
                        {clips::kGunshot, 0.3f, 2.0f},    {clips::kThunder1, 3.0f, 8.0f},
                        {clips::kDemonRoar1, 1.0f, 4.0f}, {clips::kMusicLevel, 20.0f, 60.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The optional is dereferenced unchecked, so each name in the table must be one that
    // SynthesizeClip knows.
    float seconds = Measure(*SynthesizeClip(c.name)).seconds;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
  }
}

TEST(ProceduralClips, VariantsDifferAndUnknownNamesAreNotMade) {
  EXPECT_FALSE(*SynthesizeClip(clips::kFootstep1) == *SynthesizeClip(clips::kFootstep2));
  EXPECT_FALSE(*SynthesizeClip(clips::kDemonRoar1) == *SynthesizeClip(clips::kDemonRoar2));
  EXPECT_FALSE(SynthesizeClip("no_such_clip").has_value());
}

TEST(ProceduralClips, FindSharesOneCachedAsset) {
  AudioClip a = AudioClip::Find(clips::kHeartbeat);
  AudioClip b = AudioClip::Find(clips::kHeartbeat);
  ASSERT_TRUE(a);
  // Equal handles mean one shared asset, as in the audio source tests, where a second lookup
  // compares equal too.
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.frequency(), kProceduralSampleRate);
  EXPECT_EQ(a.channels(), 1);
  EXPECT_NEAR(a.length(), 1.8f, 0.01f);
  EXPECT_FALSE(AudioClip::Find("no_such_clip"));
}

struct Voice {
  float seconds = 0;
  float attack = 0;     // seconds to the loudest 10 ms
  float zcr = 0;        // zero crossings per second, a rough brightness
  float tailShare = 0;  // share of the energy in the last third
};
// Needs a known name and a clip that is not silent: the optional is dereferenced unchecked and the
// tail share divides by the total energy.
Voice Describe(std::string_view name) {
  auto s = *SynthesizeClip(name);
  Voice v;
  v.seconds = static_cast<float>(s.size()) / kProceduralSampleRate;
  const int window = kProceduralSampleRate / 100;
  double best = 0, total = 0, tail = 0;
  int crossings = 0;
  // Energy is summed in windows of 10 ms, the last one cut at the end of the clip. The attack is
  // the start of the loudest window, and the strict comparison keeps the earliest of equals.
  for (std::size_t i = 0; i < s.size(); i += window) {
    double e = 0;
    for (std::size_t k = i; k < std::min(s.size(), i + window); ++k) e += double(s[k]) * s[k];
    if (e > best) best = e, v.attack = static_cast<float>(i) / kProceduralSampleRate;
    total += e;
    // A window belongs to the tail when it starts in the last third, so one that straddles the
    // border is left out.
    if (i >= s.size() * 2 / 3) tail += e;
  }
  // Starts at 1 because each sample is compared with the one before; zero counts as positive.
  for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  v.zcr = crossings / v.seconds;
  v.tailShare = static_cast<float>(tail / total);
  return v;
}

// A demon's roar, pain, death and strike must be told apart by ear: each family has a shape
// of its own (length, where it peaks, how bright it is, where its energy lies), and no clip has
// the shape of another family.
TEST(ProceduralClips, DemonRoarsPainsDeathsAndStrikesEachHaveTheirOwnShape) {
  struct Family {
    const char* name;
    std::vector<std::string_view> members;
    std::function<bool(const Voice&)> shape;
  };
  // Length splits the families into two pairs, and the attack splits each pair. Roars and deaths
  // both last 2 s or more, but a roar peaks before 0.5 s and a death after 1.5 s. Pains and
  // strikes both stay under 1 s, with 0.15 s between their peaks and brightness as a second
  // divide. New limits must keep the shapes from overlapping.
  const Family families[] = {
      {"roar",
       {clips::kDemonRoar1, clips::kDemonRoar2},
       [](const Voice& v) { return v.seconds >= 2 && v.attack < 0.5f && v.tailShare < 0.15f; }},
      {"pain",
       {clips::kDemonPain1, clips::kDemonPain2},
       [](const Voice& v) { return v.seconds < 1 && v.attack < 0.15f && v.zcr > 3400; }},
      {"death",
       {clips::kDemonDeath, clips::kDemonDeath2},
       [](const Voice& v) { return v.seconds >= 2 && v.attack > 1.5f && v.tailShare > 0.3f; }},
      {"strike",
       {clips::kDemonStrike, clips::kDemonStrike2},
       [](const Voice& v) { return v.seconds < 1 && v.attack > 0.15f && v.attack < 0.4f && v.zcr < 2800; }},
  };
  for (const Family& owner : families)
    for (std::string_view clip : owner.members) {
      const Voice v = Describe(clip);
      for (const Family& family : families)
        EXPECT_EQ(family.shape(v), &family == &owner)
            << clip << " against the " << family.name << " shape: " << v.seconds << " s, peak at " << v.attack
            << " s, " << v.zcr << " crossings/s, " << v.tailShare << " of it in the last third";
    }
}

}  // namespace
