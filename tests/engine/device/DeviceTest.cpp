/*
 * Checks the platform services behind the static Device, QualitySettings, SystemInfo, Network and
 * AppFocus calls. The fixture builds a test world, installs the device layer on its runtime and
 * puts a recording launcher in place, so a link that passes the checks lands in a list and no
 * browser opens. Refused links are judged from two sides: the one log line they leave and the list
 * staying empty. The offline case builds its own runtime, because the setting it tests is read
 * from the config handed to the constructor.
 */
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class DeviceTest : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the world's runtime is there for
  // InstallDevice. The launcher captures this and returns true, which OpenURL passes on as its own
  // result in the link test.
  DeviceTest() {
    InstallDevice(world.Rt());
    Device::SetUrlLauncher([this](const std::string& url) {
      launched.push_back(url);
      return true;
    });
  }
  TestWorld world;
  std::vector<std::string> launched;
};

TEST_F(DeviceTest, WebAndStoreLinksAreHandedOverAsTheyAre) {
  const char* links[] = {"https://example.com/privacy-policy", "http://example.com/a?b=1&c=2",
                         "market://details?id=com.example.game", "itms-apps://itunes.apple.com/app/id123"};
  for (const char* url : links) EXPECT_TRUE(Device::OpenURL(url)) << url;
  // Comparing whole vectors checks order and count as well as text: a link rewritten, dropped or
  // launched twice would fail here.
  EXPECT_EQ(launched, std::vector<std::string>(std::begin(links), std::end(links)));
}

TEST_F(DeviceTest, OtherSchemesAndShellCharactersAreRefusedAndLogged) {
  struct Case {
    const char* url;
    const char* log;
  };
  const Case cases[] = {
      {"file:///etc/passwd",
       "OpenURL refused: links with the \"file:\" scheme are not opened (only http, https, market, "
       "itms-apps)"},
      {"FILE:/etc/passwd",
       "OpenURL refused: links with the \"file:\" scheme are not opened (only http, https, market, "
       "itms-apps)"},
      {"javascript:alert(1)",
       "OpenURL refused: links with the \"javascript:\" scheme are not opened (only http, https, market, "
       "itms-apps)"},
      {"https://example.com/;rm", "OpenURL refused: the address holds the character ';'"},
      {"https://example.com/$(id)", "OpenURL refused: the address holds the character '$'"},
      {"https://example.com/`id`", "OpenURL refused: the address holds the character '`'"},
      {"https://example.com/a|b", "OpenURL refused: the address holds the character '|'"},
      {"https://example.com/ x", "OpenURL refused: the address holds a space or control character"},
      {"https://example.com/\nx", "OpenURL refused: the address holds a space or control character"},
      {"-e https://example.com", "OpenURL refused: the address holds a space or control character"},
      {"--help", "OpenURL refused: the address has no scheme (http, https, market, itms-apps)"},
      {"https:/example.com", "OpenURL refused: a web address needs a host (https://host/...)"},
      {"market:", "OpenURL refused: a store address needs a target"},
      {"", "OpenURL refused: the address is empty"},
  };
  LogSink::StartCapture();
  for (const auto& c : cases) {
    // Clearing before each address lets the comparison with a one-element vector mean exactly one
    // log line for this address.
    LogSink::ClearCaptured();
    EXPECT_FALSE(Device::OpenURL(c.url)) << c.url;
    EXPECT_EQ(LogSink::Captured(), std::vector<std::string>{c.log}) << c.url;
  }
  LogSink::StopCapture();
  // The log alone would not show that nothing was opened; the empty list proves the launcher was
  // not called for a refused address.
  EXPECT_TRUE(launched.empty());
}

TEST_F(DeviceTest, QualityLevelsSetScaleAndLightCount) {
  EXPECT_EQ(QualitySettings::Names(),
            (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
  // Levels index the name list from 0, so the default 3 is "High".
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(QualitySettings::PixelLightCount(), 16);
  EXPECT_EQ(QualitySettings::RenderScale(), 1.0f);
  QualitySettings::SetQualityLevel(0, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(QualitySettings::RenderScale(), 0.5f);
  EXPECT_EQ(QualitySettings::PixelLightCount(), 4);
  LogSink::StartCapture();
  // Six names give the valid range 0..5, so 6 is the first value past the end. It is logged and
  // the level set before it, 0, stays rather than being clamped to 5.
  QualitySettings::SetQualityLevel(6, true);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(LogSink::CountCaptured("quality: no level 6 (there are 6, 0..5); kept Very Low"), 1);
  LogSink::StopCapture();
  // A new launch starts from the defaults again.
  world.Relaunch();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

TEST_F(DeviceTest, MemoryReachabilitySleepAndFocusListeners) {
  EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
  SystemInfo::OverrideSystemMemorySize(1024);
  EXPECT_EQ(SystemInfo::SystemMemorySize(), 1024);
  EXPECT_EQ(Network::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Device::SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_EQ(Device::SleepTimeout(), SleepTimeout::NeverSleep);

  std::vector<bool> heard;
  int id = AppFocus::AddListener([&](bool f) { heard.push_back(f); });
  // Focus starts as held, so this first call is a change and is heard. The repeat is dropped, and
  // the later gain comes after the listener is removed, which leaves one false in the list while
  // HasFocus still follows the gain.
  AppFocus::Notify(false);
  AppFocus::Notify(false);  // not a change
  AppFocus::RemoveListener(id);
  AppFocus::Notify(true);
  EXPECT_EQ(heard, std::vector<bool>{false});
  EXPECT_TRUE(AppFocus::HasFocus());
}

// The fixture's world is already running by the time a test body starts, so this test builds its
// own Runtime with the offline flag set beforehand. Both temporary directories are declared first
// and so outlive the runtime that uses them.
TEST(DeviceOffline, OfflineRunsStartUnreachable) {
  testing_support::TempDir assets, data;
  assets.Write("build.json", R"({"scenes": [], "tags": ["Untagged"]})");
  RuntimeConfig config;
  config.assetsDir = assets.Path();
  config.dataDir = data.Path();
  config.app.offline = true;
  Runtime runtime(config);
  InstallDevice(runtime);
  EXPECT_EQ(Network::Reachability(), NetworkReachability::NotReachable);
}

}  // namespace
