/*
 * Checks what Horror_Detector does once a second: it measures the distance to the nearest active
 * Horror_Item, sets the volume of two looping sounds from it and, when that spot is close, makes
 * some of the loose objects and lamps nearby shake and flicker. Detector and player stand together
 * at x = z = 0, so a spot's x is its distance. Successive Seconds() calls add up to game time, and
 * the waits are chosen to land between two checks, so changing one shifts those after it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Light.h"
#include "game/atmosphere/Flickable_Object.h"
#include "game/atmosphere/Horror_Detector.h"
#include "game/atmosphere/ScareRoomFixture.h"
#include "game/atmosphere/Shakable_Object.h"

namespace {

using scare_testing::Box;
using scare_testing::json;
using scare_testing::Placed;
using Varkhold::Horror_Detector;
using Varkhold::Shakable_Object;

// Each object has one chance in two, so all of 16 agree in 2 of 65536 draws and all of 8 in 2 of
// 256; counts this large keep "some, not all" a fair demand.
constexpr int kNearLoose = 16;
constexpr int kNearLamps = 8;

// The volume starts at 0.7, which no VolumeCase expects, so a source the detector has not written
// yet shows.
json Loop(const std::string& id, const std::string& clip) {
  return Placed(id, {0, 0, 0},
                json::array({{{"type", "AudioSource"}, {"clip", clip}, {"loop", true}, {"volume", 0.7}}}));
}

// The detector stands where the player does, at the origin.
json Detector(json fields = json::object()) {
  json detector = {{"type", "Horror_Detector"},
                   {"audioSourceBreathing", {{"ref", "breath"}}},
                   {"audioSourceShakingObjects", {{"ref", "rattle"}}}};
  for (auto& [k, v] : fields.items()) detector[k] = v;
  return Placed("detector", {0, 1, 0}, json::array({detector}),
                json::array({Loop("breath", "breathing"), Loop("rattle", "objects_rattle")}));
}

json Spot(const std::string& id, float x, bool active = true) {
  json spot = Placed(id, {x, 1, 0}, json::array({{{"type", "Horror_Item"}}}));
  spot["active"] = active;
  return spot;
}

class Dread : public scare_testing::ScareRoom {
 protected:
  void OpenAround(std::vector<json> objects) {
    objects.push_back(Detector());
    Open(objects, {0, 1, 0});
  }
  Horror_Detector& Detect() const { return Get<Horror_Detector>("detector"); }
  float Volume(const std::string& id) const { return Get<engine::AudioSource>(id).volume; }
};

// ---- Volumes -------------------------------------------------------------------------------

struct VolumeCase {
  // The expected volume is 1 - distance / range, held at 0 beyond the range: 10 m of 20 gives 0.5.
  const char* name;
  float distance;
  float range;
  float volume;
};

class DreadVolume : public Dread, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(DreadVolume, RisesLinearlyFromTheRangeToTheSpot) {
  const VolumeCase& c = GetParam();
  Open({Spot("spot", c.distance), Detector({{"PlayerRange", c.range}})}, {0, 1, 0});
  Seconds(0.9);
  // Compared exactly, because the loop must still hold the very value it was loaded with.
  EXPECT_EQ(Volume("breath"), 0.7f) << "nothing before the first check, a second in";
  Seconds(0.2);
  EXPECT_NEAR(Detect().Distance, c.distance, 1e-4);
  for (const char* source : {"breath", "rattle"}) {
    // EXPECT_NEAR fails on NaN as well; this line says why.
    EXPECT_FALSE(std::isnan(Volume(source))) << source;
    EXPECT_NEAR(Volume(source), c.volume, 1e-5) << source;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DreadVolume,
                         ::testing::Values(VolumeCase{"AtTheSpot", 0, 20, 1},
                                           VolumeCase{"Halfway", 10, 20, 0.5f},
                                           VolumeCase{"ExactlyAtTheRange", 20, 20, 0},
                                           VolumeCase{"Beyond", 25, 20, 0},
                                           // 0 / 0 at the spot itself: silence, not NaN.
                                           VolumeCase{"NoRange", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dread, ChecksTheNearestActiveSpotOnceASecondAndKeepsTheLastVolumesWithoutOne) {
  OpenAround({Spot("far", 30), Spot("hidden", 2, false), Spot("near", 6)});
  // Checks fall about on whole seconds. The reads come at 1.1, 1.6, 2.2, 3.2 and 5.2 s, so hiding
  // the near spot at 1.1 shows up only after the check at 2.
  Seconds(1.1);
  EXPECT_NEAR(Detect().Distance, 6, 1e-4) << "an inactive spot does not count";
  // A spot 6 m away against a range of 20 gives 1 - 6 / 20 = 0.7; at 30 m the volume below is 0.
  EXPECT_NEAR(Volume("breath"), 0.7f, 1e-5);

  Object("near")->SetActive(false);
  Seconds(0.5);
  EXPECT_NEAR(Detect().Distance, 6, 1e-4) << "not checked again yet";
  Seconds(0.6);
  EXPECT_NEAR(Detect().Distance, 30, 1e-4);
  EXPECT_EQ(Volume("rattle"), 0);

  Object("near")->SetActive(true);
  Seconds(1);
  EXPECT_NEAR(Volume("rattle"), 0.7f, 1e-5);
  Object("near")->SetActive(false);
  Object("far")->SetActive(false);
  Seconds(2);
  EXPECT_NEAR(Detect().Distance, 6, 1e-4) << "no spot: nothing changes";
  EXPECT_NEAR(Volume("rattle"), 0.7f, 1e-5);
}

// ---- Shakes and flickers -------------------------------------------------------------------

std::vector<json> LooseObjectsAndLamps() {
  std::vector<json> objects;
  for (int i = 0; i < kNearLoose; ++i) {
    // Spreads the objects evenly on a circle of 3 m, one every 22.5 degrees: i = 4 gives 90
    // degrees, so about (0, 0.5, 3).
    const float a = 6.2832f * i / kNearLoose;
    objects.push_back(Placed(fmt::format("loose{}", i), {3 * std::cos(a), 0.5f, 3 * std::sin(a)},
                             json::array({Box({0.2f, 0.2f, 0.2f}), {{"type", "Shakable_Object"}}})));
  }
  // Lamps sit on "Ignore Raycast", where the use ray does not see them; the detector does.
  for (int i = 0; i < kNearLamps; ++i) {
    objects.push_back(Placed(fmt::format("lamp{}", i), {-2.0f + 0.5f * i, 2.8f, 2},
                             json::array({{{"type", "Light"}, {"range", 6}},
                                          {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.1}},
                                          {{"type", "Flickable_Object"}}})));
    objects.back()["layer"] = "Ignore Raycast";
  }
  // This one and the lamp below stand 21 m away on opposite sides, so the exact list sizes checked
  // later would show it if either were picked up.
  objects.push_back(Placed("farLoose", {0, 0.5f, -21},
                           json::array({Box({0.2f, 0.2f, 0.2f}), {{"type", "Shakable_Object"}}})));
  objects.push_back(Placed("farLamp", {0, 2.8f, 21},
                           json::array({{{"type", "Light"}},
                                        {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.1}},
                                        {{"type", "Flickable_Object"}}})));
  return objects;
}

struct NearnessCase {
  const char* name;
  std::optional<float> spot;  // distance of the one dread spot, if any
  bool close;
};

class DreadNearness : public Dread, public ::testing::WithParamInterface<NearnessCase> {};

TEST_P(DreadNearness, ShakesAndFlickersAroundThePlayerOnlyWhenCloseToASpot) {
  const NearnessCase& c = GetParam();
  std::vector<json> objects = LooseObjectsAndLamps();
  if (c.spot) objects.push_back(Spot("spot", *c.spot));
  OpenAround(objects);
  auto count = [](const char* prefix, int n, auto busy) {
    int found = 0;
    for (int i = 0; i < n; ++i) found += busy(fmt::format("{}{}", prefix, i));
    return found;
  };
  // Counts afresh on each call, whereas flickering below is one number taken right after the first
  // check.
  auto shaking = [&] {
    return count("loose", kNearLoose,
                 [this](const std::string& id) { return Get<Shakable_Object>(id).amount != 0; });
  };

  // The first check flickers; the shakes wait for a check 4 s or more after game time 0.
  Seconds(1.05);
  const int flickering = count("lamp", kNearLamps, [this](const std::string& id) {
    return Get<Varkhold::Flickable_Object>(id).FlickIt;
  });
  EXPECT_EQ(shaking(), 0);
  Seconds(3);
  EXPECT_EQ(Get<Shakable_Object>("farLoose").amount, 0) << "beyond PlayerRangeForShake";
  EXPECT_FALSE(Get<Varkhold::Flickable_Object>("farLamp").FlickIt);
  if (!c.close) {
    EXPECT_EQ(flickering, 0);
    EXPECT_EQ(shaking(), 0);
    EXPECT_TRUE(Detect().Shakable_Objects.empty());
    EXPECT_TRUE(Detect().Flickable_Object.empty());
    return;
  }
  // Exact sizes mean each nearby object was found once, with neither far one among them.
  EXPECT_EQ(Detect().Shakable_Objects.size(), static_cast<std::size_t>(kNearLoose));
  EXPECT_EQ(Detect().Flickable_Object.size(), static_cast<std::size_t>(kNearLamps));
  // One in two of those found: some, not all.
  EXPECT_GT(flickering, 0);
  EXPECT_LT(flickering, kNearLamps);
  EXPECT_GT(shaking(), 0);
  EXPECT_LT(shaking(), kNearLoose);

  // Flickers at every check, shakes at the first check 4 s or more after the last one.
  const float shaken = Detect().LastShakeTime;
  EXPECT_NEAR(shaken, 4, 0.05);
  // Game time goes from 4.05 to 7.05 s: the check at 7 flickers, but only 3 s have passed since
  // the shake at 4, so that time must not move. The check at 8 completes the 4 s.
  Seconds(3);
  EXPECT_NEAR(Detect().LastFlickerTime, 7, 0.05);
  EXPECT_EQ(Detect().LastShakeTime, shaken);
  Seconds(1);
  EXPECT_NEAR(Detect().LastShakeTime, 8, 0.05);
}

// 13 and 13.5 m enclose the distance at which a spot stops counting as close.
INSTANTIATE_TEST_SUITE_P(Cases, DreadNearness,
                         ::testing::Values(NearnessCase{"Close", 13, true},
                                           NearnessCase{"JustTooFar", 13.5f, false},
                                           NearnessCase{"NoSpot", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
