// A fixture for the ad manager and the analytics handler: a fresh launch (process-wide ad
// state back to its defaults), the log captured, and a scene with the two persistent
// components and distinct ad units for every slot.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/Services.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"
#include "support/TestWorld.h"

namespace ads_testing {

inline const char* kAdsObject = R"({"id": "ads", "name": "Ads", "components": [
  {"type": "Tesk_FirebaseHandler"},
  {"type": "Ads_Manager", "MaxSdkKey": "sdk-key-secret-9876", "LovinBanner": "max-b1", "LovinBanner2": "max-b2",
   "LovinMRec": "max-mrec",
   "ADMOB_ID": {"ADMOB_BANNER_AD_ID": "adm-b1", "ADMOB_BANNER2_AD_ID": "adm-b2"}}]})";

class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() {
    Varkhold::Tesk_AdIDs::RestoreDefaults();
    Varkhold::Ads_Manager::ResetStatics();
    Varkhold::Tesk_FirebaseHandler::ResetStatics();
    engine::LogSink::SetStdout(false);
    engine::LogSink::StartCapture();
    engine::LogSink::ClearCaptured();
    world = std::make_unique<testing_support::TestWorld>("", 0.02);
  }
  ~AdsFixture() override {
    world.reset();
    engine::LogSink::StopCapture();
    engine::LogSink::SetStdout(true);
    Varkhold::Tesk_AdIDs::RestoreDefaults();
    Varkhold::Ads_Manager::ResetStatics();
    Varkhold::Tesk_FirebaseHandler::ResetStatics();
  }

  // Scene A holds `objects` (the ads object by default); call Hub() first to set up services.
  void Launch(const std::string& objects = kAdsObject) {
    world->WriteScene("A", R"({"name": "A", "objects": [)" + objects + "]}");
    world->Load(0);
  }
  engine::ServiceHub& Hub() { return engine::Services::Hub(); }
  engine::MaxNetwork& Max() { return Hub().Max(); }
  Varkhold::Ads_Manager& Ads() { return *Varkhold::Ads_Manager::instance; }
  void Seconds(double s) { world->StepSeconds(s); }

  static int Count(const std::string& line) { return engine::LogSink::CountCaptured(line); }
  static bool Logged(const std::string& line) { return Count(line) > 0; }
  // True when the lines appear in this order (others may come between).
  static bool InOrder(const std::vector<std::string>& lines) {
    auto log = engine::LogSink::Captured();
    auto at = log.begin();
    for (const auto& line : lines) {
      at = std::find(at, log.end(), line);
      if (at == log.end()) return false;
      ++at;
    }
    return true;
  }
  void FailMax(const std::string& unit, double fill = 0) { Hub().Profile().max.units[unit].fill = fill; }
  void FailAdmob(const std::string& unit, double fill = 0) { Hub().Profile().admob.units[unit].fill = fill; }

  std::unique_ptr<testing_support::TestWorld> world;
};

}  // namespace ads_testing
