/*
 * Follows remote settings and analytics events through a single handler component. A launch leads
 * from the dependency check to the in-app defaults, the fetch, its activation and finally
 * StoreRemoteValues, which copies the results into the static Tesk_AdIDs fields. The tests force a
 * failure at different points of that chain and check the fields, the captured log and the sent
 * events. Because those fields are static and outlive a world, a test that launches repeatedly has
 * to restore them itself. The last test runs the whole program with command line options instead.
 */
#include <fstream>

#include "game/ads/AdsFixture.h"

namespace {

using ads_testing::AdsFixture;
using Varkhold::Tesk_AdIDs;
using Varkhold::Tesk_FirebaseHandler;

const char* kHandlerOnly =
    R"({"id": "fb", "name": "Firebase", "components": [{"type": "Tesk_FirebaseHandler"}]})";

// The order must match the arrays in ShowSwitch and MaxSwitch, because one index is used for all
// three. The names are also used to build the expected log labels, such as isFirstIntersitialShow.
const char* kPlacements[] = {"First",   "Second", "Third", "Fourth", "Fifth", "Sixth",
                             "Seventh", "Eighth", "Ninth", "Tenth",  "Cross", "Exit"};
// Returns the address of the static switch, so that each read sees its current value. The index
// runs from 0 to 11 in the order of kPlacements.
bool* ShowSwitch(int i) {
  bool* all[] = {&Tesk_AdIDs::isFirstIntersitialShow,   &Tesk_AdIDs::isSecondIntersitialShow,
                 &Tesk_AdIDs::isThirdIntersitialShow,   &Tesk_AdIDs::isFourthIntersitialShow,
                 &Tesk_AdIDs::isFifthIntersitialShow,   &Tesk_AdIDs::isSixthIntersitialShow,
                 &Tesk_AdIDs::isSeventhIntersitialShow, &Tesk_AdIDs::isEighthIntersitialShow,
                 &Tesk_AdIDs::isNinthIntersitialShow,   &Tesk_AdIDs::isTenthIntersitialShow,
                 &Tesk_AdIDs::isCrossIntersitialShow,   &Tesk_AdIDs::isExitIntersitialShow};
  return all[i];
}
// Uses the same index order as ShowSwitch, with Cross at 10 and Exit at 11.
bool* MaxSwitch(int i) {
  bool* all[] = {&Tesk_AdIDs::isFirstIntersitialMax,   &Tesk_AdIDs::isSecondIntersitialMax,
                 &Tesk_AdIDs::isThirdIntersitialMax,   &Tesk_AdIDs::isFourthIntersitialMax,
                 &Tesk_AdIDs::isFifthIntersitialMax,   &Tesk_AdIDs::isSixthIntersitialMax,
                 &Tesk_AdIDs::isSeventhIntersitialMax, &Tesk_AdIDs::isEighthIntersitialMax,
                 &Tesk_AdIDs::isNinthIntersitialMax,   &Tesk_AdIDs::isTenthIntersitialMax,
                 &Tesk_AdIDs::isCrossIntersitialMax,   &Tesk_AdIDs::isExitIntersitialMax};
  return all[i];
}

class FirebaseHandler : public AdsFixture {
 protected:
  // Dereferences the static instance, so a handler scene must have been launched and its handler
  // awake before this is called.
  Tesk_FirebaseHandler& Handler() { return *Tesk_FirebaseHandler::Instance; }
  // These are the values held before any remote config is applied. They differ from the in-app
  // defaults, which give 60, 2 and 2 and turn every Max switch off, so finding them here shows
  // that nothing was stored. The missing heading line confirms it from the log.
  void ExpectBuiltInDefaults() {
    EXPECT_EQ(Tesk_AdIDs::idleAdTime, 120);
    EXPECT_EQ(Tesk_AdIDs::App_open_count, 3);
    EXPECT_EQ(Tesk_AdIDs::App_open_count_For_InterCross, 1);
    for (int i = 0; i < 12; ++i) {
      EXPECT_TRUE(*ShowSwitch(i)) << kPlacements[i];
      EXPECT_TRUE(*MaxSwitch(i)) << kPlacements[i];
    }
    EXPECT_FALSE(Logged("QX >> RemoteConfig Values Loaded:"));
  }
};

TEST_F(FirebaseHandler, OfflineFirstLaunchKeepsEveryBuiltInDefault) {
  // Set before Launch, because the launched handler starts the fetch by itself.
  Hub().Device().SetReachability(engine::ServiceDevice::Reachability::NotReachable);
  Launch(kHandlerOnly);
  Seconds(5);
  EXPECT_TRUE(Logged("QX >> LastFetchStatus.Failure: Error"));
  EXPECT_FALSE(Tesk_FirebaseHandler::FetchDataComplete);
  EXPECT_TRUE(Handler().firebaseInitialized) << "analytics itself needs no network";
  ExpectBuiltInDefaults();
}

// There are two layers of defaults. A server with no values still counts as a successful fetch, so
// the in-app defaults registered before it become active and replace the built-in ones: idleAdTime
// goes from 120 to 60.
TEST_F(FirebaseHandler, EmptyServerAppliesTheInAppDefaultsAndLogsTheBlock) {
  Launch(kHandlerOnly);
  Seconds(3);
  EXPECT_TRUE(InOrder(
      {"QX >> Tesk_FirebaseHandler Awake, instance set.",
       "QX >> Tesk_FirebaseHandler Start, calling initializeFB.",
       "QX >> initializeFB: Checking Firebase dependencies...",
       "QX >> Firebase dependencies available. Initializing Firebase...",
       "QX >> Enabling data collection Firebase Analytics.", "QX >> Initializing Firebase RemoteConfig...",
       "QX >> InitRemoteConfig: Setting RemoteConfig defaults...", "QX >> RemoteConfig defaults applied.",
       "QX >> Entering FetchRemoteData coroutine...",
       "QX >> FetchDataAsync: starting FirebaseRemoteConfig.FetchAsync...",
       "QX >> Fetch completed successfully!", "QX >> RemoteConfig ActivateAsync completed.",
       "QX >> StoreRemoteValues() called. Init=True, Fetch=True", "QX >> RemoteConfig Values Loaded:"}));
  EXPECT_EQ(Tesk_AdIDs::idleAdTime, 60);
  EXPECT_EQ(Tesk_AdIDs::App_open_count, 2);
  EXPECT_EQ(Tesk_AdIDs::App_open_count_For_InterCross, 2);
  EXPECT_EQ(Tesk_AdIDs::revenue_multiplier, "1");
  // In kPlacements order: the numbered placements alternate, with First on and Second off, then
  // Cross is off and Exit is on.
  const bool showDefaults[] = {true, false, true, false, true, false, true, false, true, false, false, true};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(*ShowSwitch(i), showDefaults[i]) << kPlacements[i];
    EXPECT_FALSE(*MaxSwitch(i)) << kPlacements[i];
  }

  auto log = engine::LogSink::Captured();
  auto block = std::find(log.begin(), log.end(), "QX >> RemoteConfig Values Loaded:");
  // One heading, 17 general settings and two groups of 12 switches make 42 lines. If the heading
  // is missing, find returns the end, the difference is 0 and the test stops before it indexes the
  // block.
  ASSERT_GE(log.end() - block, 42);
  std::vector<std::string> labels = {"AppOpenAfterRewardedOccurance",
                                     "idleAdTime",
                                     "App_open_percent",
                                     "App_open_percent_For_Inter",
                                     "App_open_count",
                                     "App_open_count_For_InterCross",
                                     "restartCount",
                                     "IfNeedAppOpen",
                                     "IfneedBanner",
                                     "Ifsend_admob_duplicate_rev",
                                     "Ifsend_max_duplicate_rev",
                                     "IfUseSmallBanner",
                                     "IfUseMRec",
                                     "IfUseInetstitial",
                                     "IfUseAppOpen",
                                     "IntersitialCount",
                                     "revenue_multiplier"};
  for (const char* p : kPlacements) labels.push_back(std::string("is") + p + "IntersitialShow");
  for (const char* p : kPlacements) labels.push_back(std::string("is") + p + "IntersitialMax");
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string& line = block[static_cast<long>(i) + 1];
    // Searching backwards from position 0 is a prefix test. The space after the label matters:
    // without it the line for App_open_percent_For_Inter would also pass as App_open_percent.
    EXPECT_EQ(line.rfind("  " + labels[i] + " ", 0), 0u) << line;
  }
  EXPECT_EQ(block[2], "  idleAdTime                     = 60");
  EXPECT_EQ(block[8], "  IfNeedAppOpen                  = True");
  EXPECT_EQ(block[30], "  isFirstIntersitialMax          = False");
}

TEST_F(FirebaseHandler, ServedValuesUseTheServicesConversions) {
  // The file has to exist before the launch that fetches it. It mixes strings with plain JSON
  // values to exercise the conversions: "90" becomes 90, "0" becomes false, "yes" becomes true,
  // and the number 1.5 is read as the string "1.5". "abc" has no integer form.
  world->Data().Write("remote_config.json", R"({"Mirelon_idle_ad_time": "90", "Mirelon_IfUseMRec": "0",
    "Mirelon_App_open_count": "abc", "Mirelon_revenue_multiplier": 1.5, "Mirelon_isFirstIntersitialMax": "yes",
    "Mirelon_IfUseAppOpen": false, "Mirelon_restart_Count": 4})");
  Launch(kHandlerOnly);
  Seconds(3);
  EXPECT_EQ(Tesk_AdIDs::idleAdTime, 90);
  EXPECT_FALSE(Tesk_AdIDs::IfUseMRec);
  EXPECT_FALSE(Tesk_AdIDs::IfUseAppOpen);
  EXPECT_EQ(Tesk_AdIDs::restartCount, 4);
  EXPECT_EQ(Tesk_AdIDs::App_open_count, 2) << "a value that does not convert keeps the in-app default";
  EXPECT_EQ(Tesk_AdIDs::revenue_multiplier, "1.5");
  EXPECT_TRUE(Tesk_AdIDs::isFirstIntersitialMax);
  const std::string unconverted =
      "Remote config: \"Mirelon_App_open_count\" = \"abc\" is not a long; the in-app default is kept";
  EXPECT_EQ(Count(unconverted), 1);
  // A second pass reads the bad value again, which is what makes the unchanged count meaningful.
  Handler().StoreRemoteValues();
  EXPECT_EQ(Count(unconverted), 1) << "reported once";
}

TEST_F(FirebaseHandler, FailedFetchesKeepTheBuiltInDefaults) {
  struct Case {
    engine::FetchOutcome outcome;
    const char* serverFile;
    const char* line;
  };
  // The first case delivers a file that is not valid JSON. The others have no file and force the
  // outcome through the hub, so a null serverFile means that none is written.
  const Case cases[] = {
      {engine::FetchOutcome::Serve, "{not json", "QX >> LastFetchStatus.Failure: Invalid"},
      {engine::FetchOutcome::Cancel, nullptr, "QX >> Fetch canceled."},
      {engine::FetchOutcome::Fault, nullptr, "QX >> Fetch encountered an error."},
      {engine::FetchOutcome::Pending, nullptr, "QX >> LastFetchStatus.Pending: Fetch still pending."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // All cases share one data folder, so the broken file of the first case must go before the
    // next launch. Removing a file that does not exist is not an error.
    std::filesystem::remove(world->Data().Path() / "remote_config.json");
    if (c.serverFile) world->Data().Write("remote_config.json", c.serverFile);
    world->Relaunch();
    // The static settings survive the relaunch. Without this reset, values stored in one case
    // could decide the result of the next.
    Tesk_AdIDs::RestoreDefaults();
    // Drops the lines of the previous case, so that Logged can be satisfied only by this launch.
    engine::LogSink::ClearCaptured();
    // Has to come before Launch, since the handler it creates starts the fetch that uses this
    // outcome.
    Hub().SetNextFetchOutcome(c.outcome);
    Launch(kHandlerOnly);
    Seconds(3);
    EXPECT_TRUE(Logged(c.line));
    ExpectBuiltInDefaults();
  }
}

TEST_F(FirebaseHandler, UnavailableDependenciesLeaveAnalyticsOff) {
  Hub().SetAnalyticsDependencyResult(engine::DependencyStatus::UnavailableMissing);
  Launch(kHandlerOnly);
  Seconds(3);
  EXPECT_TRUE(Logged("QX >> Could not resolve all Firebase dependencies: UnavailableMissing"));
  EXPECT_EQ(Handler().dependencyStatus, engine::DependencyStatus::UnavailableMissing);
  EXPECT_FALSE(Handler().firebaseInitialized);
  // With analytics off the call returns without a log line and without an event, so a caller needs
  // no check of its own.
  Handler().DesignEvent("x");
  EXPECT_FALSE(Logged("FB_Design_x"));
  EXPECT_TRUE(Hub().Analytics().SentEvents().empty());
  ExpectBuiltInDefaults();
}

TEST_F(FirebaseHandler, DependencyCheckThatCannotStartIsLoggedAndEndsTheChain) {
  // Here the check itself fails to start, unlike the test above where it finishes with a bad
  // status. The handler logs the exception text and does not go on to the next stage.
  Hub().SetAnalyticsStartError("no Google Play services");
  Launch(kHandlerOnly);
  Seconds(2);
  EXPECT_TRUE(Logged("QX >> initializeFB Exception: no Google Play services"));
  EXPECT_FALSE(Logged("QX >> Firebase dependencies available. Initializing Firebase..."));
}

TEST_F(FirebaseHandler, EventsBeforeAnalyticsIsOnSendNothing) {
  Launch(kHandlerOnly);
  // One step wakes the handler but is too short for the delayed analytics start, so both flags are
  // still false when the calls below are made.
  world->Step();
  Handler().DesignEvent("banner_shown_right_dw");
  EXPECT_FALSE(Logged("FB_Design_banner_shown_right_dw"));
  EXPECT_TRUE(Hub().Analytics().SentEvents().empty());
  Handler().StoreRemoteValues();
  EXPECT_TRUE(InOrder({"QX >> StoreRemoteValues() called. Init=False, Fetch=False",
                       "QX >> Either Firebase isn't initialized or FetchDataComplete is false."}));
}

TEST_F(FirebaseHandler, EventNamesAndLogLines) {
  Launch(kHandlerOnly);
  // One second is enough for the delayed start to finish; the assertion below guards the rest of
  // the test against that changing.
  Seconds(1);
  ASSERT_TRUE(Handler().firebaseInitialized);
  Tesk_FirebaseHandler& h = Handler();
  struct Case {
    std::function<void()> call;
    const char* event;
    const char* line;
  };
  // DesignEvent and LogEventPlay send the bare name and add a prefix only in the log. The
  // Analytics_ methods build one string and use it for both, for example "Lab", 1, 2, 3, 4 gives
  // FB_Lab_M_1_L_2_W_3_C_4.
  const Case cases[] = {
      {[&] { h.DesignEvent("x"); }, "x", "FB_Design_x"},
      {[&] { h.LogEventPlay("x"); }, "x", "FB_Play_x"},
      {[&] { h.Analytics_DesignEvent("x"); }, "FB_x", "FB_x"},
      {[&] { h.Analytics_ProgressionEvent_Mode("World", 3); }, "FB_World3", "FB_World3"},
      {[&] { h.Analytics_ProgressionEvent_Level(1, 2); }, "FB__Mode_1_Level_2", "FB__Mode_1_Level_2"},
      {[&] { h.Analytics_ProgressionEvent_GamePlay("W", 1, 2); }, "FB_WCharacter1Skin2",
       "FB_WCharacter1Skin2"},
      {[&] { h.Analytics_ProgressionEvent_StartWorking("W", 1, 2); }, "FB_W_Mode_1_Level_2",
       "FB_W_Mode_1_Level_2"},
      {[&] { h.Analytics_ProgressionEvent_CheckPoint("Lab", 1, 2, 3, 4); }, "FB_Lab_M_1_L_2_W_3_C_4",
       "FB_Lab_M_1_L_2_W_3_C_4"},
  };
  for (const Case& c : cases) {
    // Starting from an empty log lets the whole capture be compared with one line, so an
    // additional line would fail as well.
    engine::LogSink::ClearCaptured();
    c.call();
    EXPECT_EQ(Hub().Analytics().SentEvents().back().name, c.event);
    EXPECT_EQ(engine::LogSink::Captured(), std::vector<std::string>{c.line});
  }
  // The two rewarded video calls must not send an event, so the number of sent events stays the
  // same.
  std::size_t sent = Hub().Analytics().SentEvents().size();
  h.RewardedVideoComppleteEvent();
  h.OnRewardedVideoDisplayEvent();
  EXPECT_EQ(Hub().Analytics().SentEvents().size(), sent);

  // The file holds one JSON object per line, the newest last. As the rewarded calls sent nothing,
  // the last line still belongs to the final table entry. It is read while the world is alive, so
  // events must reach the disk without waiting for shutdown.
  std::ifstream file(world->Data().Path() / "analytics.jsonl");
  std::string line, last;
  while (std::getline(file, line)) last = line;
  EXPECT_NE(last.find("\"event\":\"FB_Lab_M_1_L_2_W_3_C_4\""), std::string::npos) << last;
}

TEST_F(FirebaseHandler, SecondHandlerInALaterSceneDestroysItself) {
  Launch(kHandlerOnly);
  world->Step();
  Tesk_FirebaseHandler* first = Tesk_FirebaseHandler::Instance.Get();
  // The second scene has a handler under another name, so a search for Firebase2 tells the
  // newcomer from the survivor.
  world->WriteScene(
      "B", std::string(R"({"name": "B", "objects": [)") +
               R"({"id": "fb2", "name": "Firebase2", "components": [{"type": "Tesk_FirebaseHandler"}]}]})");
  world->Load(1);
  world->Step(2);
  // The first handler outlives the change of scene and remains the instance. The newcomer goes
  // without logging either start-up line, which is why both counts below stay at 1.
  EXPECT_EQ(Tesk_FirebaseHandler::Instance.Get(), first);
  EXPECT_EQ(world->World().FindObjectsOfType<Tesk_FirebaseHandler>().size(), 1u);
  EXPECT_EQ(world->World().Find("Firebase2"), nullptr);
  EXPECT_EQ(Count("QX >> Tesk_FirebaseHandler Awake, instance set."), 1);
  EXPECT_EQ(Count("QX >> Tesk_FirebaseHandler Start, calling initializeFB."), 1);
}

TEST(ProgramOptions, OfflineAndUnavailableAnalyticsFromTheCommandLine) {
  testing_support::TempDir data;
  std::string out;
  // 200 frames of 0.02 s are 4 s of frame time, more than the analytics start needs in the tests
  // above. Its absence from the output therefore comes from stopped game time and not from a run
  // that was too short.
  int code = testing_support::RunProgram(
      "--headless --scene AdsTest --frames 200 --fixed-dt 0.02 --offline --data-dir " + data.Path().string(),
      &out);
  EXPECT_EQ(code, 0) << out;
  // The scene's connectivity checker finds no network at once and holds game time, so the
  // analytics start (a delayed call) waits behind the no-internet panel; the ad networks,
  // which run on real time, report the missing network.
  EXPECT_EQ(out.find("QX >> initializeFB"), std::string::npos) << out;
  EXPECT_NE(out.find("MaxBanner1 ad failed to load with error code: NoNetwork"), std::string::npos);
  EXPECT_EQ(out.find("local-max-sdk-key"), std::string::npos) << "the SDK key is never logged";

  // This run is online and lasts 2 s, so time keeps moving and the delayed dependency check gets
  // to report its forced result.
  code = testing_support::RunProgram(
      "--headless --scene AdsTest --frames 100 --fixed-dt 0.02 --analytics-unavailable --data-dir " +
          data.Path().string(),
      &out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("QX >> Could not resolve all Firebase dependencies: UnavailableMissing"),
            std::string::npos);
}

}  // namespace
