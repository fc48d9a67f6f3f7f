#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
  double sum = 0;
  for (float x : s) {
    st.peak = std::max(st.peak, std::abs(x));
    sum += double(x) * x;
  }
  st.rms = s.empty() ? 0 : static_cast<float>(std::sqrt(sum / s.size()));
  st.seconds = static_cast<float>(s.size()) / kProceduralSampleRate;
  return st;
}

TEST(ProceduralClips, EveryClipIsDeterministicAudibleUnclippedAndOfPlausibleLength) {
  for (std::string_view name : ProceduralClipNames()) {
    SCOPED_TRACE(std::string(name));
    auto first = SynthesizeClip(name);
    auto second = SynthesizeClip(name);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(*first == *second) << "synthesis must not vary between calls";
    Stats st = Measure(*first);
    EXPECT_GT(st.rms, 0.02f) << "too quiet to hear";
    EXPECT_LE(st.peak, 0.95f) << "would clip";
    EXPECT_GT(st.peak, 0.5f);
    EXPECT_TRUE(std::all_of(first->begin(), first->end(), [](float x) { return std::isfinite(x); }));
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
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.frequency(), kProceduralSampleRate);
  EXPECT_EQ(a.channels(), 1);
  EXPECT_NEAR(a.length(), 1.8f, 0.01f);
  EXPECT_FALSE(AudioClip::Find("no_such_clip"));
}

}  // namespace
