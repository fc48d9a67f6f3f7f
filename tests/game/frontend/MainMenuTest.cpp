// The main menu: its panel route and fades, the timed loading display that starts the game,
// settings, exit and links, the interstitial placements, and the hand hint.
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"
#include "game/frontend/FrontendFixture.h"
#include "game/frontend/MainMenu_Canvas.h"
#include "game/frontend/ShowHandOneTime.h"

namespace {

using frontend_testing::Canvas;
using frontend_testing::json;
using frontend_testing::Ui;
using Varkhold::Ads_Manager;
using Varkhold::MainMenu_Canvas;
using Varkhold::Tesk_AdIDs;

// The object is persistent, so it outlives the menu scene that brought it in. The interstitial
// unit names must match those whose fill LaunchWithAds sets.
const char* kAds = R"({"id": "ads", "name": "Ads", "persistent": true, "components": [
  {"type": "Tesk_FirebaseHandler"},
  {"type": "Ads_Manager", "MaxSdkKey": "key", "LovinBanner": "max-b1", "LovinBanner2": "max-b2",
   "LovinMRec": "max-mrec", "LovinInterstitial": "max-inter",
   "ADMOB_ID": {"ADMOB_BANNER_AD_ID": "adm-b1", "ADMOB_BANNER2_AD_ID": "adm-b2",
                "ADMOB_INTERTITIAL_AD_ID": "adm-inter"}}]})";

// Notes whether its object was switched off (rather than destroyed with its scene).
class SwitchOffRecorder : public engine::Component {
 public:
  // Static, so the count can still be read after the recorder has been destroyed with its scene.
  static inline int switchedOff = 0;
  // OnDisable also runs when the scene is torn down, but the object's own flag is still on then
  // and adds 0. Only an object that was itself switched off adds 1.
  void OnDisable() override { switchedOff += gameObject.ActiveSelf() ? 0 : 1; }
};

// The fade speed is in alpha per second: 8 takes 1/8 s from 0 to 1, which is 6.25 frames of 0.02 s
// and so 7 whole ones.
struct MenuSetup {
  std::string gameScene = "Game";
  float fadeSpeed = 8;
  bool ads = false;
};

class MainMenu : public frontend_testing::FrontendFixture {
 protected:
  MainMenu() {
    // The type must be registered before LaunchMenu loads a scene that names it.
    engine::TypeRegistry::Global().Add<SwitchOffRecorder>("Test_SwitchOffRecorder");
    SwitchOffRecorder::switchedOff = 0;
    // These statics belong to the process and not to the world, so they are reset before each test
    // as well as after it.
    Tesk_AdIDs::RestoreDefaults();
    Ads_Manager::ResetStatics();
    Varkhold::Tesk_FirebaseHandler::ResetStatics();
  }
  ~MainMenu() override {
    // The world goes before the resets, so that whatever its components do to the statics while
    // being destroyed is cleared too. The base destructor then finds the pointer already empty,
    // which does no harm.
    world.reset();
    Tesk_AdIDs::RestoreDefaults();
    Ads_Manager::ResetStatics();
    Varkhold::Tesk_FirebaseHandler::ResetStatics();
  }

  void LaunchMenu(const MenuSetup& setup = {}) {
    json menu = {{"type", "MainMenu_Canvas"},
                 {"SceneName_GamePlay", setup.gameScene},
                 {"fadeSpeed", setup.fadeSpeed},
                 {"Panel_MainMenu", {{"ref", "main"}}},
                 {"Panel_Settings", {{"ref", "settings"}}},
                 {"Pannel_Exit", {{"ref", "exit"}}},
                 {"Pannels", {{{"ref", "p0"}}, {{"ref", "p1"}}}},
                 {"Panel_Loading", {{"ref", "loading"}}},
                 {"image_Progress", {{"ref", "bar"}}},
                 {"text_Progress", {{"ref", "percent"}}}};
    json hand = {{"type", "ShowHandOneTime"}, {"handObject", {{"ref", "hand"}}}};
    // Takes its object by value and returns the changed copy, so calls can be nested inside the
    // list of panels.
    auto hidden = [](json o) {
      o["active"] = false;
      return o;
    };
    // p0 and p1 are left active here, so finding them hidden after the launch shows that the menu
    // did it. The recorder sits on the parent of the percentage text, the object that is to be
    // switched off when the display ends.
    json panels = json::array(
        {Ui("main", json::array(), json::array({Ui("hand")})), Ui("p0"), Ui("p1"), hidden(Ui("settings")),
         hidden(Ui("exit")),
         hidden(Ui("loading", json::array(),
                   json::array({Ui("bar", json::array({{{"type", "Image"}, {"imageType", "Filled"}}})),
                                Ui("percentLabel", json::array({{{"type", "Test_SwitchOffRecorder"}}}),
                                   json::array({Ui("percent", json::array({{{"type", "Text"}}}))}))})))});
    json audio = {{"id", "audio"},
                  {"name", "Audio"},
                  {"components",
                   {{{"type", "AudioSource"}, {"playOnAwake", false}},
                    {{"type", "AudioManager"},
                     {"audioSource", {{"ref", "audio"}}},
                     {"BGm_MainMenuPannel", "music_menu"},
                     {"Button_Click", "ui_click"},
                     {"nextPanelSound", "ui_next"},
                     {"backPanelSound", "ui_back"}}}}};
    json objects = json::array({audio});
    if (setup.ads) objects.push_back(json::parse(kAds));
    objects.push_back(Canvas("menu", json::array({menu, hand}), panels));
    // Set before Launch, so the outcome is already in place when the objects of the scene come up.
    if (setup.ads) engine::Services::Hub().SetNextFetchOutcome(engine::FetchOutcome::Pending);
    Launch("S2", objects);
    // One frame runs here, so tests look at a menu that has already started.
    world->Step();
  }
  MainMenu_Canvas& Menu() { return *MainMenu_Canvas::instance; }
  bool Shown(const std::string& id) const { return Object(id)->ActiveSelf(); }
  float Alpha(const std::string& id) const {
    // A panel without a CanvasGroup has nothing dimming it and so counts as fully visible.
    auto* group = Object(id)->GetComponent<engine::CanvasGroup>();
    return group ? group->alpha : 1;
  }
  engine::AudioSource& Sound() { return Get<engine::AudioSource>("audio"); }
  // Steps until no switch runs; returns the frames it took.
  int Settle() {
    int frames = 0;
    // The limit of 200 frames, 4 s, ends the wait if a switch never does. The checks on the frame
    // count or on the panels then fail instead of the test hanging.
    while (Menu().isSwitching && frames < 200) {
      world->Step();
      ++frames;
    }
    return frames;
  }
};

TEST_F(MainMenu, StartsOnTheMainPanelWithTimeRunningAndThePointerFree) {
  // Time is stopped and the pointer locked beforehand, so the checks below pass only if the menu
  // itself puts both right.
  engine::Time::SetTimeScale(0);
  engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
  LaunchMenu();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
  EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::None);
  EXPECT_TRUE(Shown("main"));
  EXPECT_FALSE(Shown("p0"));
  EXPECT_FALSE(Shown("p1"));
  // -1 stands for the main panel; 0 and up are positions in Pannels.
  EXPECT_EQ(Menu().currentIndex, -1);
  EXPECT_EQ(Sound().clip, engine::AudioClip::Find("music_menu"));
}

TEST_F(MainMenu, PlayHidesTheMainPanelAtOnceAndFadesTheFirstPanelIn) {
  LaunchMenu();
  // Nothing is stepped between the click and the checks, so hiding the main panel and showing p0
  // must happen within the call itself.
  Menu().Click_PlayGame();
  EXPECT_FALSE(Shown("main")) << "no outgoing fade";
  EXPECT_TRUE(Shown("p0")) << "the incoming panel starts in the same frame";
  EXPECT_LT(Alpha("p0"), 0.5f);
  const int frames = Settle();
  EXPECT_NEAR(frames, 7, 1) << "one fade of 1/8 s";
  EXPECT_FLOAT_EQ(Alpha("p0"), 1);
  EXPECT_EQ(Menu().currentIndex, 0);
  EXPECT_EQ(Sound().OneShotCount(), 2) << "click and forward sound";
}

TEST_F(MainMenu, TheRouteCrossFadesForwardAndBackAndIgnoresRequestsDuringASwitch) {
  LaunchMenu();
  Menu().Click_PlayGame();
  Settle();
  Menu().OpenPanelByIndex(1);
  // Counted after the first request has made its own sound, so the difference below belongs to the
  // two ignored requests alone.
  const int sounds = Sound().OneShotCount();
  Menu().OpenPanelByIndex(0);  // during the switch: ignored, but heard
  Menu().Back();
  EXPECT_EQ(Sound().OneShotCount(), sounds + 2);
  // Two fades of about 7 frames each: p0 goes out completely before p1 comes in.
  EXPECT_NEAR(Settle(), 14, 2) << "out, then in";
  EXPECT_EQ(Menu().currentIndex, 1);
  EXPECT_FALSE(Shown("p0"));

  // The two values lie just outside the valid 0 and 1. Although currentIndex uses -1 for the main
  // panel, it cannot be reached by asking for that index.
  for (int outside : {-1, 2}) {
    Menu().OpenPanelByIndex(outside);
    EXPECT_FALSE(Menu().isSwitching) << outside;
  }

  // The panel on show again: out and in.
  Menu().OpenPanelByIndex(1);
  // Four frames take about 4 * 0.02 * 8 = 0.64 off the alpha, far enough below 1 to show that a
  // request for the current panel is carried out and not skipped.
  world->Step(4);
  EXPECT_LT(Alpha("p1"), 0.9f);
  Settle();
  EXPECT_FLOAT_EQ(Alpha("p1"), 1);
  EXPECT_EQ(Menu().currentIndex, 1);

  // Each Back goes one place down the route: from 1 to 0, then from 0 to -1, the main panel.
  Menu().Back();
  Settle();
  EXPECT_EQ(Menu().currentIndex, 0);
  Menu().Back();
  Settle();
  EXPECT_EQ(Menu().currentIndex, -1);
  EXPECT_TRUE(Shown("main"));
  EXPECT_FALSE(Shown("p0"));

  // Back on the main panel fades it in again from nothing.
  Menu().Back();
  // One frame adds 8 * 0.02 = 0.16, just under the limit. A fade that began at the panel's present
  // alpha of 1 would fail here.
  EXPECT_LT(Alpha("main"), 0.2f) << "from 0, one frame into the fade";
  Settle();
  EXPECT_FLOAT_EQ(Alpha("main"), 1);
  EXPECT_EQ(Menu().currentIndex, -1);
}

TEST_F(MainMenu, AFadeSpeedOfZeroOrLessSwitchesAtOnce) {
  // With a speed of 0 an ordinary fade would stand still, and with -3 it would run the wrong way.
  // Neither would reach its end, so these speeds have to skip the fade.
  for (float speed : {0.0f, -3.0f}) {
    LaunchMenu({.fadeSpeed = speed});
    Menu().Click_PlayGame();
    world->Step();
    EXPECT_FALSE(Menu().isSwitching) << speed;
    EXPECT_FLOAT_EQ(Alpha("p0"), 1);
    Menu().OpenPanelByIndex(1);
    world->Step();
    EXPECT_FALSE(Menu().isSwitching);
    EXPECT_FALSE(Shown("p0"));
    EXPECT_FLOAT_EQ(Alpha("p1"), 1);
  }
}

TEST_F(MainMenu, TheLoadingDisplayCountsToAHundredOnceThenTheGameReplacesTheMenu) {
  LaunchMenu();
  Menu().click_onload();
  EXPECT_TRUE(Shown("loading"));
  world->StepSeconds(0.5);
  Menu().click_onload();  // a second press while loading
  // asyncLoad stays empty until the load begins. From 0.5 s, 60 frames reach 1.7 s, which leaves
  // room beyond the 1 s delay.
  for (int i = 0; i < 60 && !Menu().asyncLoad; ++i) world->Step();
  ASSERT_TRUE(Menu().asyncLoad) << "the load starts 1 s after the press";
  EXPECT_FALSE(Menu().asyncLoad->allowSceneActivation) << "held back while the display runs";
  // Kept for comparison at the end: if the second press had started a load of its own, the menu
  // would hold a different one by then.
  const auto load = Menu().asyncLoad;

  std::vector<std::string> expected;
  for (int i = 0; i <= 100; ++i) expected.push_back(std::string("%").append(std::to_string(i)));
  // Starts with the text already on show and adds an entry only when the text changes, so a number
  // that stands for several frames is listed once.
  std::vector<std::string> seen = {Menu().text_Progress->text};
  while (Menu().text_Progress->text != "%100") {
    world->Step();
    if (seen.back() != Menu().text_Progress->text) seen.push_back(Menu().text_Progress->text);
    ASSERT_LT(seen.size(), 200u);
  }
  // The whole sequence is compared, so a number left out, a step backwards or a second display
  // running alongside the first would each fail.
  EXPECT_EQ(seen, expected) << "one display, every step from %0 to %100";
  EXPECT_EQ(Menu().asyncLoad, load) << "one load";
  EXPECT_FLOAT_EQ(Get<engine::Image>("bar").FillAmount(), 1);
  world->Step();
  // Exactly 1, even though the scene has been replaced as well: the recorder does not count
  // destruction.
  EXPECT_EQ(SwitchOffRecorder::switchedOff, 1) << "the percentage's parent is hidden";
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Game") << "read by then, so in at once";
  EXPECT_EQ(Count("LoadSceneAsync: no scene named \"Game\" in the build"), 0);
}

TEST_F(MainMenu, AGameSceneThatCannotLoadIsReportedAndTheMenuComesBack) {
  LaunchMenu({.gameScene = "Nowhere"});
  Menu().Click_PlayGame();
  Settle();
  Menu().click_onload();
  // Long enough for the 1 s delay to pass and the load to be tried.
  world->StepSeconds(1.2);
  EXPECT_EQ(Count("Cannot start the game: build.json: /scenes: no scene named \"Nowhere\" in the build"), 1);
  EXPECT_FALSE(Shown("loading"));
  EXPECT_TRUE(Shown("p0")) << "back where play was pressed";
  // The failed load must leave no handle behind, and the second press below shows that the menu
  // accepts a new attempt.
  EXPECT_FALSE(Menu().asyncLoad);
  EXPECT_EQ(SceneIndex(), 2);

  Menu().click_onload();  // and play can be pressed again
  EXPECT_TRUE(Shown("loading"));
  world->StepSeconds(1.2);
  // The log is not cleared between the attempts, so the total goes up from 1 to 2.
  EXPECT_EQ(Count("Cannot start the game: build.json: /scenes: no scene named \"Nowhere\" in the build"), 2);
}

TEST_F(MainMenu, StartBeforeTheLoadDoesNothingAndDuringItLetsTheGameInAtOnce) {
  LaunchMenu();
  // No load exists yet, so there is nothing to let in. The press must not be remembered either, as
  // the scene is unchanged five frames later.
  Menu().Click_Start();
  world->Step(5);
  EXPECT_EQ(SceneIndex(), 2);
  Menu().click_onload();
  // Just past the 1 s delay: the load exists, but the display has only begun and still holds the
  // scene back.
  world->StepSeconds(1.1);
  Menu().Click_Start();
  world->Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Game");
  // About 1.24 s have been stepped since the launch: one frame, then 0.1 s, 1.1 s and one more
  // frame.
  EXPECT_LT(engine::Time::GameTime(), 2.0f) << "well before %100";
}

TEST_F(MainMenu, SettingsAndTheExitConfirmationOpenAndCloseOverTheMainPanel) {
  std::vector<std::string> opened;
  // The launcher writes to a local vector by reference, so it has to be taken out again before the
  // test returns. Answering true reports the link as opened.
  engine::Device::SetUrlLauncher([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  LaunchMenu();
  Menu().Click_Settings();
  EXPECT_TRUE(Shown("settings"));
  EXPECT_FALSE(Shown("main"));
  Menu().Click_Close_Settings();
  EXPECT_FALSE(Shown("settings"));
  EXPECT_TRUE(Shown("main"));
  Menu().Click_Exit();
  EXPECT_TRUE(Shown("exit"));
  EXPECT_TRUE(Shown("main")) << "the confirmation stands over the menu";
  Menu().Click_NO();
  EXPECT_FALSE(Shown("exit"));
  EXPECT_FALSE(world->Rt().QuitRequested());
  Menu().Click_Exit();
  Menu().Click_yes();
  // Quitting is only a request here, so the menu is still there for the link buttons that follow.
  EXPECT_TRUE(world->Rt().QuitRequested());

  Menu().Click_PrivacyPolicy();
  Menu().Click_MoreGaems();
  Menu().Click_Rateus();
  EXPECT_EQ(opened,
            (std::vector<std::string>{Menu().privacyPolicyUrl, Menu().moreGamesUrl, Menu().rateUsUrl}));
  engine::Device::SetUrlLauncher(nullptr);
}

// Which network the first request of a call starts with: "M" (MAX first), "A" (AdMob first) or
// "-" (no request).
std::string FirstRequest() {
  const auto log = engine::LogSink::Captured();
  // The log is read in order and the first match decides, so a later request to the other network
  // does not change the answer. The log must be cleared before the call under test, or an older
  // request would be found.
  for (const auto& line : log) {
    if (line == "Inters AppLovin Show Call") return "M";
    if (line == "QX >> Admob:iad:ShowCall") return "A";
  }
  return "-";
}

class MenuAds : public MainMenu {
 protected:
  void LaunchWithAds() {
    auto& hub = engine::Services::Hub();
    // Set before the launch, so neither network has an interstitial to give at any point in the
    // test.
    hub.Profile().max.units["max-inter"].fill = 0;  // nothing to show: each call only asks
    hub.Profile().admob.units["adm-inter"].fill = 0;
    LaunchMenu({.ads = true});
    world->StepSeconds(2);
  }
};

// The first switch decides steps 0 and 4; step 1 asks only if it is on, and then the second switch
// picks the network. Steps 2 and 3 ask MAX in these cases and step 5 asks nobody. Press 7 is step
// 0 again, as in "MAMMM-" followed by "MAMM".
TEST_F(MenuAds, TheInterstitialCycleHasSixStepsAndFollowsItsSwitches) {
  struct Case {
    bool first, second;
    const char* requests;  // ten presses
  };
  for (const Case& c :
       {Case{true, true, "MMMMM-MMMM"}, Case{true, false, "MAMMM-MAMM"}, Case{false, true, "--MM----MM"}}) {
    SCOPED_TRACE(c.requests);
    // A new launch for each case brings a new menu, whose cycle begins at step 0.
    LaunchWithAds();
    Tesk_AdIDs::isFirstIntersitialMax = c.first;
    Tesk_AdIDs::isSecondIntersitialMax = c.second;
    std::string requests;
    for (int press = 0; press < 10; ++press) {
      // Cleared for each press, so that every letter added below describes one press only.
      engine::LogSink::ClearCaptured();
      Menu().ShowInterstitialOneByOne();
      requests += FirstRequest();
    }
    EXPECT_EQ(requests, c.requests);
    // Ten presses are one full round of six and four more, so the next step is 4.
    EXPECT_EQ(Menu().interstitialIndex, 4);
    Tesk_AdIDs::RestoreDefaults();
  }
}

TEST_F(MenuAds, ExitAsksForItsAdByItsSwitchesAndSettingsForAnAdmobOne) {
  struct Case {
    bool show, max;
    const char* request;
  };
  LaunchWithAds();
  // The first flag decides whether there is an ad, the second which network is asked first. In the
  // last case the second flag is on but has no effect.
  for (const Case& c : {Case{true, true, "M"}, Case{true, false, "A"}, Case{false, true, "-"}}) {
    Tesk_AdIDs::isExitIntersitialShow = c.show;
    Tesk_AdIDs::isExitIntersitialMax = c.max;
    engine::LogSink::ClearCaptured();
    Menu().Click_Exit();
    EXPECT_EQ(FirstRequest(), c.request) << c.show << c.max;
    EXPECT_TRUE(Shown("exit"));
    Menu().Click_NO();
  }
  engine::LogSink::ClearCaptured();
  // The exit switches still stand at false and true from the last case, yet an AdMob request
  // follows, so settings does not depend on them.
  Menu().Click_Settings();
  EXPECT_EQ(FirstRequest(), "A");
}

TEST_F(MenuAds, EveryMenuStartAsksForBothBanners) {
  LaunchWithAds();
  // Both banners are hidden first, since the start inside LaunchWithAds had already asked for them
  // and the checks would otherwise prove nothing about the second start.
  Ads_Manager::instance->HideSmallBanner();
  Ads_Manager::instance->HideSmallBanner2();
  engine::LogSink::ClearCaptured();
  LaunchMenu({.ads = true});  // back to the menu; the ad manager lives on
  EXPECT_TRUE(Ads_Manager::instance->wantBanner1Visible);
  EXPECT_TRUE(Ads_Manager::instance->wantBanner2Visible);
  // One request each, although the second launch brings the ads object in again. "Show Banner2" is
  // not counted here, as Count compares whole lines.
  EXPECT_EQ(Count("Show Banner"), 1);
  EXPECT_EQ(Count("Show Banner2"), 1);
}

// ---- Hand hint ---------------------------------------------------------------------------------

TEST_F(MainMenu, TheHandStaysTwoSecondsAfterTheFirstUseAndNeverComesBack) {
  LaunchMenu();
  auto& hint = Get<Varkhold::ShowHandOneTime>("menu");
  EXPECT_TRUE(Shown("hand"));
  // The first use starts the two seconds. The checks at 1.9 and 2.1 s show that the second use,
  // made at 1 s, does not extend them.
  hint.OnClick_ShowHand();
  world->StepSeconds(1.0);
  hint.OnClick_ShowHand();  // a second use runs its own sequence
  world->StepSeconds(0.9);
  EXPECT_TRUE(Shown("hand"));
  world->StepSeconds(0.2);
  EXPECT_FALSE(Shown("hand"));
  EXPECT_EQ(engine::Prefs::GetInt("HandShownOnce"), 1);
  // Read from the file and not through Prefs, which would return the value even if it had not been
  // saved yet.
  const auto saved = json::parse(std::ifstream(world->Data().Path() / "prefs.json"));
  EXPECT_EQ(saved["HandShownOnce"], 1) << "written at once";
  // Goes on to 3.1 s, past the end of the sequence that the second use started at 1 s.
  world->StepSeconds(1.0);
  EXPECT_FALSE(Shown("hand"));

  world->Relaunch();
  LaunchMenu();
  EXPECT_FALSE(Shown("hand")) << "hidden before the first frame";
  // The component is looked up again because the reference taken above belonged to the world
  // before the relaunch.
  Get<Varkhold::ShowHandOneTime>("menu").OnClick_ShowHand();
  world->Step();
  EXPECT_FALSE(Shown("hand"));
}

}  // namespace
