/*
 * Runs two small JSON scenes in a stepped test world: one with an idle-ad countdown, one with a
 * network checker. Each fixture's Start launches its scene and keeps pointers to the components,
 * so a test calls it before touching them; the tests then advance time and read label text, panel
 * activity and connection state. Both parts depend on the engine's global time scale, which the
 * countdown tests set themselves and the checker changes when it finds no network.
 */
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdTimer.h"
#include "game/ads/AdsFixture.h"
#include "game/ads/InternetChecker.h"

namespace {

using ads_testing::AdsFixture;
using Varkhold::AdTimer;
using Varkhold::InternetChecker;
using Varkhold::Tesk_AdIDs;

const char* kTimerObjects = R"(
  {"id": "label", "name": "Label", "components": [{"type": "Text"}]},
  {"id": "panel", "name": "Panel"},
  {"id": "timer", "name": "Timer", "components": [
    {"type": "AdTimer", "timerText": {"ref": "label"}, "adBreakPanel": {"ref": "panel"}}]})";

// The retry button is a child of the panel, so it disappears with it. The fixture therefore
// reaches both through the checker's references instead of by name.
const char* kCheckerObjects = R"(
  {"id": "noNet", "name": "NoNet", "children": [
    {"id": "retry", "name": "Retry", "components": [{"type": "Button"}]}]},
  {"id": "checker", "name": "Checker", "components": [
    {"type": "InternetChecker", "noInternetPanel": {"ref": "noNet"}, "tryAgainButton": {"ref": "retry"}}]})";

class IdleAd : public AdsFixture {
 protected:
  // The delay is a static setting and is written before Launch, so the timer in the scene starts
  // with it. The panel is looked up by name before the first step, while it is still active; once
  // hidden, a name search would not find it.
  void Start(std::int64_t idleAdTime) {
    Tesk_AdIDs::idleAdTime = idleAdTime;
    Launch(kTimerObjects);
    timer = AdTimer::instance.Get();
    label = world->World().Find("Label")->GetComponent<engine::Text>();
    panel = world->World().Find("Panel");
  }
  std::string Label() const { return label->text; }
  AdTimer* timer = nullptr;
  engine::Text* label = nullptr;
  engine::GameObject* panel = nullptr;
};

TEST(AdTimerText, MinutesAndSecondsWithLeadingZeros) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions of a second are dropped, so 59.5 shows 00:59. Minutes do not roll over into hours:
  // 3600 shows 60:00, and 6005, which is 100 * 60 + 5, widens the field to 100:05.
  for (Case c : {Case{125, "Ad in : 02:05"}, Case{120, "Ad in : 02:00"}, Case{59.5f, "Ad in : 00:59"},
                 Case{0, "Ad in : 00:00"}, Case{3600, "Ad in : 60:00"}, Case{6005, "Ad in : 100:05"}})
    EXPECT_EQ(AdTimer::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(IdleAd, CountsDownOpensThePanelAndClosingShowsAnInterstitial) {
  Start(3);
  world->Step();
  EXPECT_EQ(Label(), "Ad in : 00:03");
  EXPECT_FALSE(panel->ActiveSelf());
  Seconds(1);
  EXPECT_EQ(Label(), "Ad in : 00:02");

  engine::Time::SetTimeScale(0);  // a pause screen
  // Ten seconds is longer than the whole 3 s delay, so an unchanged label shows that the countdown
  // follows scaled time.
  Seconds(10);
  EXPECT_EQ(Label(), "Ad in : 00:02");
  EXPECT_FALSE(panel->ActiveSelf());
  engine::Time::SetTimeScale(1);

  timer->isTimerStopped = true;
  Seconds(5);
  EXPECT_EQ(Label(), "Ad in : 00:02");
  // Five seconds passed while stopped, yet the next step takes off just one: the label goes from 2
  // to 1, not to zero.
  timer->isTimerStopped = false;
  world->Step();
  EXPECT_EQ(Label(), "Ad in : 00:01") << "the second that was running when it stopped has gone";
  EXPECT_FALSE(panel->ActiveSelf());
  Seconds(1);
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(Label(), "Ad in : 00:03") << "the restart writes the full delay before the panel stops it";
  Seconds(5);
  EXPECT_EQ(Label(), "Ad in : 00:03") << "no countdown while the panel is open";

  timer->ClosePanel();  // no ad manager in this scene: the event is still sent
  EXPECT_FALSE(panel->ActiveSelf());
  ASSERT_FALSE(Hub().Analytics().SentEvents().empty());
  EXPECT_EQ(Hub().Analytics().SentEvents().back().name, "ad_interstitial_show");
  // Slightly more than a second, so that the first tick after closing is certainly due.
  Seconds(1.01);
  EXPECT_EQ(Label(), "Ad in : 00:02");

  // Together with the 1.01 s above this makes 3.51 s, past the 3 s delay, so the panel is open
  // again.
  Seconds(2.5);
  ASSERT_TRUE(panel->ActiveSelf());
  timer->ClosePanelWithOutAds();
  Seconds(10);
  EXPECT_FALSE(panel->ActiveSelf()) << "without an ad the countdown stays stopped";
  // The label is read without a step in between, so the restart has to write the full delay
  // itself.
  timer->RestartTimerAfterAd();
  EXPECT_EQ(Label(), "Ad in : 00:03");
}

TEST_F(IdleAd, NonPositiveDelayDoesNotStartTheCountdown) {
  Start(0);
  Seconds(3);
  EXPECT_FALSE(panel->ActiveSelf());
  timer->ClosePanel();
  timer->RestartTimerAfterAd();
  Seconds(3);
  EXPECT_FALSE(panel->ActiveSelf());
  // The two restart attempts above neither start the countdown nor repeat the message.
  EXPECT_EQ(Count("Idle ad countdown not started: its length is not above zero"), 1);
}

class Connectivity : public AdsFixture {
 protected:
  void Start() {
    Launch(kCheckerObjects);
    checker = world->World().FindObjectsOfType<InternetChecker>().front();
    panel = checker->noInternetPanel.Get();  // hidden objects are not found by name
    button = checker->tryAgainButton.Get();
    ASSERT_TRUE(panel && button);
  }
  void Net(bool on) {
    Hub().Device().SetReachability(on ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                                      : engine::NetworkReachability::NotReachable);
  }
  engine::GameObject* panel = nullptr;
  InternetChecker* checker = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(Connectivity, OfflineStopsTimeUntilTryAgainFindsNetwork) {
  Start();
  world->Step();
  EXPECT_FALSE(panel->ActiveSelf());
  Seconds(1);
  Net(false);
  // One second had already passed when the network went away, so this reaches about 3.05 s and the
  // first periodic check falls due.
  Seconds(2.05);  // within the 3 s check interval
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
  EXPECT_FALSE(checker->isConnected);

  button->Click();  // still offline
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

  Net(true);
  Seconds(10);
  EXPECT_TRUE(panel->ActiveSelf()) << "the periodic check holds while time is stopped";
  // No step follows the click, so the handler itself must test the network, hide the panel and
  // restore the time scale.
  button->Click();
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_TRUE(checker->isConnected);
}

TEST_F(Connectivity, RestoredTimeLetsThePeriodicCheckRecover) {
  Start();
  world->Step();
  Net(false);
  Seconds(3.1);
  ASSERT_TRUE(panel->ActiveSelf());
  Net(true);
  engine::Time::SetTimeScale(1);  // as a return to the foreground does
  Seconds(3.1);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// With no panel reference the checker still records the lost connection but leaves the time scale
// at 1, as there would be no button to start time again.
TEST_F(Connectivity, WithoutAPanelOnlyTheStateIsTracked) {
  Launch(R"({"id": "checker", "name": "Checker", "components": [{"type": "InternetChecker"}]})");
  world->Step();
  Net(false);
  Seconds(3.1);
  EXPECT_FALSE(world->World().FindObjectsOfType<InternetChecker>().front()->isConnected);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
