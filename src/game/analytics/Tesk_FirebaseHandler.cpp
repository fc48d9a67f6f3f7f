/*
 * Brings remote configuration values into the static fields of Tesk_AdIDs through a chain of
 * callbacks, and sends named analytics events. One table pairs each remote key with its in-app
 * default and its destination; registration, defaults, copying and much of the logging walk that
 * table. Start schedules the dependency check, which leads to enabling analytics, setting
 * defaults, fetching, activating and finally copying. The service callbacks hold a Ref to the
 * handler and do nothing once it is gone. Event methods build a name and go through Send, which
 * opens as soon as the dependency check succeeds, without waiting for the remote values.
 */
#include "game/analytics/Tesk_FirebaseHandler.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <variant>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/services/Services.h"
#include "game/core/PersistentInstance.h"

namespace Varkhold {

namespace {

using engine::Log;

enum class Kind { Long, Bool, Text };
using Target = std::variant<std::int64_t*, bool*, std::string*>;

// One row of the table. The remote key itself is not stored here: `key` points to the handler's
// string member that holds it, so the text is looked up on the live handler each time it is
// needed.
struct RemoteKey {
  // Name under which Register exposes the key string. It is not the key sent to remote
  // configuration, and it may differ from the destination's name, as restart_Count and
  // restartCount do.
  const char* field;
  std::string Tesk_FirebaseHandler::*key;
  Kind kind;
  // Value handed to SetDefaultsAsync for this key. Its type has to agree with `target`, which is
  // why the integers are spelled std::int64_t{...} and the text std::string(...).
  engine::RemoteDefault inApp;
  // Address of a static field of Tesk_AdIDs. The pointer type held by the variant decides which
  // remote getter fills it.
  Target target;
};

// The table is built on the first call and shared afterwards, so callers can keep references to
// its rows. Row order matters: values are read in it, and LogOrder takes the placement switches
// from it in the same order.
const std::vector<RemoteKey>& Keys() {
  // Taking idle_ad_time as an example: 60 becomes the default for the key held in the handler's
  // idle_ad_time string, and after activation the long read under that key lands in
  // Tesk_AdIDs::idleAdTime.
  static const std::vector<RemoteKey> keys = {
      {"AppOpenAfterRewardedOccurance", &Tesk_FirebaseHandler::AppOpenAfterRewardedOccurance, Kind::Long,
       std::int64_t{1}, &Tesk_AdIDs::AppOpenAfterRewardedOccurance},
      {"idle_ad_time", &Tesk_FirebaseHandler::idle_ad_time, Kind::Long, std::int64_t{60},
       &Tesk_AdIDs::idleAdTime},
      {"App_open_percent", &Tesk_FirebaseHandler::App_open_percent, Kind::Long, std::int64_t{100},
       &Tesk_AdIDs::App_open_percent},
      {"App_open_percent_For_Inter", &Tesk_FirebaseHandler::App_open_percent_For_Inter, Kind::Long,
       std::int64_t{100}, &Tesk_AdIDs::App_open_percent_For_Inter},
      {"App_open_count", &Tesk_FirebaseHandler::App_open_count, Kind::Long, std::int64_t{2},
       &Tesk_AdIDs::App_open_count},
      {"App_open_count_For_InterCross", &Tesk_FirebaseHandler::App_open_count_For_InterCross, Kind::Long,
       std::int64_t{2}, &Tesk_AdIDs::App_open_count_For_InterCross},
      {"restart_Count", &Tesk_FirebaseHandler::restart_Count, Kind::Long, std::int64_t{1},
       &Tesk_AdIDs::restartCount},
      {"IfNeedAppOpen", &Tesk_FirebaseHandler::IfNeedAppOpen, Kind::Bool, true, &Tesk_AdIDs::IfNeedAppOpen},
      {"IfneedBanner", &Tesk_FirebaseHandler::IfneedBanner, Kind::Bool, true, &Tesk_AdIDs::IfneedBanner},
      {"Ifsend_admob_duplicate_revenue", &Tesk_FirebaseHandler::Ifsend_admob_duplicate_revenue, Kind::Bool,
       false, &Tesk_AdIDs::Ifsend_admob_duplicate_revenue},
      {"Ifsend_max_duplicate_revenue", &Tesk_FirebaseHandler::Ifsend_max_duplicate_revenue, Kind::Bool, false,
       &Tesk_AdIDs::Ifsend_max_duplicate_revenue},
      {"IfUseSmallBanner", &Tesk_FirebaseHandler::IfUseSmallBanner, Kind::Bool, true,
       &Tesk_AdIDs::IfUseSmallBanner},
      {"IfUseMRec", &Tesk_FirebaseHandler::IfUseMRec, Kind::Bool, true, &Tesk_AdIDs::IfUseMRec},
      {"IfUseInetstitial", &Tesk_FirebaseHandler::IfUseInetstitial, Kind::Bool, true,
       &Tesk_AdIDs::IfUseInetstitial},
      {"IfUseAppOpen", &Tesk_FirebaseHandler::IfUseAppOpen, Kind::Bool, true, &Tesk_AdIDs::IfUseAppOpen},
      {"IntersitialCount", &Tesk_FirebaseHandler::IntersitialCount, Kind::Long, std::int64_t{5},
       &Tesk_AdIDs::IntersitialCount},
      {"isFirstIntersitialShow", &Tesk_FirebaseHandler::isFirstIntersitialShow, Kind::Bool, true,
       &Tesk_AdIDs::isFirstIntersitialShow},
      {"isSecondIntersitialShow", &Tesk_FirebaseHandler::isSecondIntersitialShow, Kind::Bool, false,
       &Tesk_AdIDs::isSecondIntersitialShow},
      {"isThirdIntersitialShow", &Tesk_FirebaseHandler::isThirdIntersitialShow, Kind::Bool, true,
       &Tesk_AdIDs::isThirdIntersitialShow},
      {"isFourthIntersitialShow", &Tesk_FirebaseHandler::isFourthIntersitialShow, Kind::Bool, false,
       &Tesk_AdIDs::isFourthIntersitialShow},
      {"isFifthIntersitialShow", &Tesk_FirebaseHandler::isFifthIntersitialShow, Kind::Bool, true,
       &Tesk_AdIDs::isFifthIntersitialShow},
      {"isSixthIntersitialShow", &Tesk_FirebaseHandler::isSixthIntersitialShow, Kind::Bool, false,
       &Tesk_AdIDs::isSixthIntersitialShow},
      {"isSeventhIntersitialShow", &Tesk_FirebaseHandler::isSeventhIntersitialShow, Kind::Bool, true,
       &Tesk_AdIDs::isSeventhIntersitialShow},
      {"isEighthIntersitialShow", &Tesk_FirebaseHandler::isEighthIntersitialShow, Kind::Bool, false,
       &Tesk_AdIDs::isEighthIntersitialShow},
      {"isNinthIntersitialShow", &Tesk_FirebaseHandler::isNinthIntersitialShow, Kind::Bool, true,
       &Tesk_AdIDs::isNinthIntersitialShow},
      {"isTenthIntersitialShow", &Tesk_FirebaseHandler::isTenthIntersitialShow, Kind::Bool, false,
       &Tesk_AdIDs::isTenthIntersitialShow},
      {"isCrossIntersitialShow", &Tesk_FirebaseHandler::isCrossIntersitialShow, Kind::Bool, false,
       &Tesk_AdIDs::isCrossIntersitialShow},
      {"isExitIntersitialShow", &Tesk_FirebaseHandler::isExitIntersitialShow, Kind::Bool, true,
       &Tesk_AdIDs::isExitIntersitialShow},
      {"isFirstIntersitialMax", &Tesk_FirebaseHandler::isFirstIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isFirstIntersitialMax},
      {"isSecondIntersitialMax", &Tesk_FirebaseHandler::isSecondIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isSecondIntersitialMax},
      {"isThirdIntersitialMax", &Tesk_FirebaseHandler::isThirdIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isThirdIntersitialMax},
      {"isFourthIntersitialMax", &Tesk_FirebaseHandler::isFourthIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isFourthIntersitialMax},
      {"isFifthIntersitialMax", &Tesk_FirebaseHandler::isFifthIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isFifthIntersitialMax},
      {"isSixthIntersitialMax", &Tesk_FirebaseHandler::isSixthIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isSixthIntersitialMax},
      {"isSeventhIntersitialMax", &Tesk_FirebaseHandler::isSeventhIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isSeventhIntersitialMax},
      {"isEighthIntersitialMax", &Tesk_FirebaseHandler::isEighthIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isEighthIntersitialMax},
      {"isNinthIntersitialMax", &Tesk_FirebaseHandler::isNinthIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isNinthIntersitialMax},
      {"isTenthIntersitialMax", &Tesk_FirebaseHandler::isTenthIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isTenthIntersitialMax},
      {"isCrossIntersitialMax", &Tesk_FirebaseHandler::isCrossIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isCrossIntersitialMax},
      {"isExitIntersitialMax", &Tesk_FirebaseHandler::isExitIntersitialMax, Kind::Bool, false,
       &Tesk_AdIDs::isExitIntersitialMax},
      {"revenue_multiplier", &Tesk_FirebaseHandler::revenue_multiplier, Kind::Text, std::string("1"),
       &Tesk_AdIDs::revenue_multiplier}};
  return keys;
}

// The log block lists the record's fields in this order, under these labels.
struct LogLine {
  const char* label;
  // A pointer, not a copy, so the text shows what the field holds at the moment the line is
  // formatted.
  Target value;
};

// Seventeen lines are listed by hand and 24 come from the table, which covers its 41 rows. A new
// row whose field name starts with "is" is logged without further work; another one needs a line
// added here. The prefix test is case-sensitive, so IfUseMRec and idle_ad_time are not picked up
// twice.
std::vector<LogLine> LogOrder() {
  std::vector<LogLine> lines = {
      {"AppOpenAfterRewardedOccurance", &Tesk_AdIDs::AppOpenAfterRewardedOccurance},
      {"idleAdTime", &Tesk_AdIDs::idleAdTime},
      {"App_open_percent", &Tesk_AdIDs::App_open_percent},
      {"App_open_percent_For_Inter", &Tesk_AdIDs::App_open_percent_For_Inter},
      {"App_open_count", &Tesk_AdIDs::App_open_count},
      {"App_open_count_For_InterCross", &Tesk_AdIDs::App_open_count_For_InterCross},
      {"restartCount", &Tesk_AdIDs::restartCount},
      {"IfNeedAppOpen", &Tesk_AdIDs::IfNeedAppOpen},
      {"IfneedBanner", &Tesk_AdIDs::IfneedBanner},
      {"Ifsend_admob_duplicate_rev", &Tesk_AdIDs::Ifsend_admob_duplicate_revenue},
      {"Ifsend_max_duplicate_rev", &Tesk_AdIDs::Ifsend_max_duplicate_revenue},
      {"IfUseSmallBanner", &Tesk_AdIDs::IfUseSmallBanner},
      {"IfUseMRec", &Tesk_AdIDs::IfUseMRec},
      {"IfUseInetstitial", &Tesk_AdIDs::IfUseInetstitial},
      {"IfUseAppOpen", &Tesk_AdIDs::IfUseAppOpen},
      {"IntersitialCount", &Tesk_AdIDs::IntersitialCount},
      {"revenue_multiplier", &Tesk_AdIDs::revenue_multiplier},
  };
  // The placement switches follow in the order they are read: twelve Show, then twelve Max.
  for (const RemoteKey& k : Keys())
    if (std::string_view(k.field).starts_with("is")) lines.push_back({k.field, k.target});
  return lines;
}

// Gives the log capitalised words; fmt would print a bool in lower case.
const char* TrueFalse(bool v) {
  return v ? "True" : "False";
}

// Reads through the pointer and turns the current value into text: an integer 60 gives "60", a
// true flag gives "True", and a string is returned as it is.
std::string ValueText(const Target& value) {
  return std::visit(
      [](auto* v) -> std::string {
        using V = std::remove_pointer_t<decltype(v)>;
        // The branches must be chosen at compile time, because the lambda is instantiated for each
        // pointer type and, for example, std::to_string does not accept a std::string. The last
        // branch therefore handles text only.
        if constexpr (std::is_same_v<V, bool>)
          return TrueFalse(*v);
        else if constexpr (std::is_same_v<V, std::int64_t>)
          return std::to_string(*v);
        else
          return *v;
      },
      value);
}

}  // namespace

void Tesk_FirebaseHandler::Register(engine::TypeBuilder<Tesk_FirebaseHandler>& t) {
  // These three are progress marks of the start-up chain: the last dependency result, analytics
  // being on, and the remote defaults being applied.
  t.Field("dependencyStatus", &Tesk_FirebaseHandler::dependencyStatus)
      .Field("firebaseInitialized", &Tesk_FirebaseHandler::firebaseInitialized)
      .Field("isFirebaseRemoteConfigInit", &Tesk_FirebaseHandler::isFirebaseRemoteConfigInit);
  // Adding a row to the table registers its key string too; changing a row's `field` text changes
  // the registered name.
  for (const RemoteKey& k : Keys()) t.Field(k.field, k.key);
  // Start schedules initializeFB by this same string, so the two spellings have to stay together.
  t.Op("initializeFB", &Tesk_FirebaseHandler::initializeFB)
      .Op("StoreRemoteValues", &Tesk_FirebaseHandler::StoreRemoteValues)
      .Op("DesignEvent", &Tesk_FirebaseHandler::DesignEvent)
      .Op("LogEventPlay", &Tesk_FirebaseHandler::LogEventPlay)
      .Op("Analytics_DesignEvent", &Tesk_FirebaseHandler::Analytics_DesignEvent)
      .Op("RewardedVideoComppleteEvent", &Tesk_FirebaseHandler::RewardedVideoComppleteEvent)
      .Op("OnRewardedVideoDisplayEvent", &Tesk_FirebaseHandler::OnRewardedVideoDisplayEvent);
}

void Tesk_FirebaseHandler::Awake() {
  // A handler that does not win the claim stops here and leaves Instance to the one that holds it.
  if (!ClaimPersistentInstance(Instance, *this)) return;
  Log("QX >> Tesk_FirebaseHandler Awake, instance set.");
}

void Tesk_FirebaseHandler::Start() {
  // Only the handler held in Instance may begin the chain. Without this test a duplicate that
  // still reaches Start would run a second check and fetch.
  if (!IsLiveInstance()) return;
  Log("QX >> Tesk_FirebaseHandler Start, calling initializeFB.");
  Invoke("initializeFB", 0.5f);
}

void Tesk_FirebaseHandler::initializeFB() {
  // The engine's log has no off switch, so there is nothing to switch on here.
  Log("QX >> initializeFB: Checking Firebase dependencies...");
  // Filled through its address by the call below and read straight after it. The callback must not
  // capture it, since it is a local that ends with this method.
  std::string error;
  engine::Ref<Tesk_FirebaseHandler> self(this);
  bool started = engine::Services::Analytics().CheckAndFixDependenciesAsync(
      [self](engine::DependencyStatus status) {
        // The callback can arrive after the handler has been destroyed, so the Ref is tested
        // before use.
        if (self) self->OnDependencies(status);
      },
      &error);
  // A check that could not be started is only logged. Nothing here tries again, so
  // firebaseInitialized is left as it was.
  if (!started) Log("QX >> initializeFB Exception: " + error);
}

// Continues the chain from the dependency check. The status is stored before it is tested, so a
// failed result can be read from the field as well.
void Tesk_FirebaseHandler::OnDependencies(engine::DependencyStatus status) {
  dependencyStatus = status;
  if (status != engine::DependencyStatus::Available) {
    Log(std::string("QX >> Could not resolve all Firebase dependencies: ") +
        engine::DependencyStatusName(status));
    // Stopping here keeps analytics closed and also skips remote configuration, so Tesk_AdIDs
    // keeps the values it already has.
    return;
  }
  Log("QX >> Firebase dependencies available. Initializing Firebase...");
  InitializeFirebase();
}

// Collection is enabled before the flag is set, because the flag is what lets Send pass events on.
void Tesk_FirebaseHandler::InitializeFirebase() {
  Log("QX >> Enabling data collection Firebase Analytics.");
  engine::Services::Analytics().SetAnalyticsCollectionEnabled(true);
  firebaseInitialized = true;
  Log("QX >> Initializing Firebase RemoteConfig...");
  InitRemoteConfig();
}

void Tesk_FirebaseHandler::InitRemoteConfig() {
  Log("QX >> InitRemoteConfig: Setting RemoteConfig defaults...");
  // Keyed by the remote key text, so two rows whose strings were equal would share one entry and
  // the later row's default would win.
  std::map<std::string, engine::RemoteDefault> defaults;
  for (const RemoteKey& k : Keys()) defaults[this->*k.key] = k.inApp;
  engine::Ref<Tesk_FirebaseHandler> self(this);
  // The fetch is started from this callback, which guarantees that the defaults are in place
  // before any fetched value can arrive.
  engine::Services::RemoteConfig().SetDefaultsAsync(defaults, [self] {
    if (!self) return;
    Log("QX >> RemoteConfig defaults applied.");
    // Has to be set before the fetch begins: StoreRemoteValues refuses to copy while it is false.
    self->isFirebaseRemoteConfigInit = true;
    self->StartSequence(self->FetchRemoteData());
  });
}

// Starts the fetch and then waits, but the wait neither delays nor limits the fetch. The result
// comes back through the callback given in FetchDataAsync.
engine::Task Tesk_FirebaseHandler::FetchRemoteData() {
  Log("QX >> Entering FetchRemoteData coroutine...");
  FetchDataAsync();
  co_await engine::Wait(1.0f);
}

void Tesk_FirebaseHandler::FetchDataAsync() {
  Log("QX >> FetchDataAsync: starting FirebaseRemoteConfig.FetchAsync...");
  engine::Ref<Tesk_FirebaseHandler> self(this);
  engine::Services::RemoteConfig().FetchAsync(0, [self](const engine::FetchTaskResult& result) {
    if (self) self->FetchComplete(result);
  });
}

// Sorts out the end of a fetch. Only a task that was neither cancelled nor faulted, and whose
// status is Success, goes on to activation; the other paths log and leave Tesk_AdIDs untouched.
void Tesk_FirebaseHandler::FetchComplete(const engine::FetchTaskResult& fetchTask) {
  if (fetchTask.cancelled) return Log("QX >> Fetch canceled.");
  if (fetchTask.faulted) return Log("QX >> Fetch encountered an error.");
  Log("QX >> Fetch completed successfully!");
  auto& remote = engine::Services::RemoteConfig();
  // A task that ended without a fault is not yet proof of new values, so the service's own fetch
  // status decides.
  engine::ConfigInfo info = remote.Info();
  switch (info.lastFetchStatus) {
    case engine::LastFetchStatus::Success: {
      // Cut to whole seconds so that %S prints no fraction: 10:15:42.730 is logged as 10:15:42.
      auto when = std::chrono::floor<std::chrono::seconds>(info.fetchTime);
      Log(fmt::format("QX >> LastFetchStatus.Success (FetchTime: {0})",
                      fmt::format("{:%Y-%m-%d %H:%M:%S}", when)));
      engine::Ref<Tesk_FirebaseHandler> self(this);
      // Fetched values reach the getters only once activated, so the copy waits for this callback.
      // The bool passed in is not examined; completion alone moves the chain on.
      remote.ActivateAsync([self](bool) {
        if (!self) return;
        Log("QX >> RemoteConfig ActivateAsync completed.");
        // Static, so it outlives this handler until ResetStatics clears it. It must be set before
        // the next call, which tests it.
        FetchDataComplete = true;
        self->StoreRemoteValues();
      });
      break;
    }
    case engine::LastFetchStatus::Failure:
      Log(std::string("QX >> LastFetchStatus.Failure: ") +
          engine::FetchFailureReasonName(info.lastFetchFailureReason));
      break;
    // Nothing polls again from here; the status is only logged.
    case engine::LastFetchStatus::Pending:
      Log("QX >> LastFetchStatus.Pending: Fetch still pending.");
      break;
  }
}

void Tesk_FirebaseHandler::StoreRemoteValues() {
  Log(fmt::format("QX >> StoreRemoteValues() called. Init={0}, Fetch={1}",
                  TrueFalse(isFirebaseRemoteConfigInit), TrueFalse(FetchDataComplete)));
  // This method is also a registered operation and can be called at any time, so it checks for
  // itself that defaults and fetch are both done.
  if (!isFirebaseRemoteConfigInit || !FetchDataComplete) {
    Log("QX >> Either Firebase isn't initialized or FetchDataComplete is false.");
    return;
  }
  auto& remote = engine::Services::RemoteConfig();
  for (const RemoteKey& k : Keys()) {
    const std::string& key = this->*k.key;
    // The destination's pointer type picks the getter: App_open_count goes through GetLong,
    // IfUseMRec through GetBoolean, and revenue_multiplier through GetString, so it stays text.
    std::visit(
        [&](auto* field) {
          using V = std::remove_pointer_t<decltype(field)>;
          if constexpr (std::is_same_v<V, bool>)
            *field = remote.GetBoolean(key);
          else if constexpr (std::is_same_v<V, std::int64_t>)
            *field = remote.GetLong(key);
          else
            *field = remote.GetString(key);
        },
        k.target);
  }
  Log("QX >> RemoteConfig Values Loaded:");
  // The longest labels have 29 characters, so padding to 30 keeps the equals signs in one column.
  for (const LogLine& line : LogOrder()) Log(fmt::format("  {:<30} = {}", line.label, ValueText(line.value)));
}

// ---- Analytics events -----------------------------------------------------------------------

void Tesk_FirebaseHandler::Send(const std::string& name, const std::string& line) {
  // Events sent too early are dropped, not queued, and leave no log line either.
  if (!firebaseInitialized) return;
  engine::Services::Analytics().LogEvent(name);
  Log(line);
}

// The prefix appears in the log only: "Menu" is sent as "Menu" and logged as "FB_Design_Menu".
void Tesk_FirebaseHandler::DesignEvent(const std::string& world) {
  Send(world, "FB_Design_" + world);
}

// Analytics still receives the full `world`; `shownAs` replaces it in the log alone.
void Tesk_FirebaseHandler::DesignEventShownAs(const std::string& world, const std::string& shownAs) {
  Send(world, "FB_Design_" + shownAs);
}

// Sends the bare name, so for equal arguments the event is the same as DesignEvent's and only the
// log line differs.
void Tesk_FirebaseHandler::LogEventPlay(const std::string& world) {
  Send(world, "FB_Play_" + world);
}

// Here the prefix is part of the event: "Menu" is sent and logged as "FB_Menu".
void Tesk_FirebaseHandler::Analytics_DesignEvent(const std::string& _event) {
  std::string name = "FB_" + _event;
  Send(name, name);
}

// No separator is put before the number: "Start" and 2 give "FB_Start2".
void Tesk_FirebaseHandler::Analytics_ProgressionEvent_Mode(const std::string& world, int mode) {
  std::string name = "FB_" + world + std::to_string(mode);
  Send(name, name);
}

// The name has a double underscore after FB: mode 1, level 4 gives "FB__Mode_1_Level_4".
void Tesk_FirebaseHandler::Analytics_ProgressionEvent_Level(int mode, int level) {
  std::string name = "FB__Mode_" + std::to_string(mode) + "_Level_" + std::to_string(level);
  Send(name, name);
}

// The numbers follow fixed words: "Pick", 3 and 7 give "FB_PickCharacter3Skin7".
void Tesk_FirebaseHandler::Analytics_ProgressionEvent_GamePlay(const std::string& word, int mode, int level) {
  std::string name = "FB_" + word + "Character" + std::to_string(mode) + "Skin" + std::to_string(level);
  Send(name, name);
}

// "Start", 1 and 4 give "FB_Start_Mode_1_Level_4". An empty `word` yields the same name as
// Analytics_ProgressionEvent_Level.
void Tesk_FirebaseHandler::Analytics_ProgressionEvent_StartWorking(const std::string& word, int mode,
                                                                   int level) {
  std::string name = "FB_" + word + "_Mode_" + std::to_string(mode) + "_Level_" + std::to_string(level);
  Send(name, name);
}

// Uses one-letter tags between the numbers: "Reach" with 1, 4, 2, 3 gives
// "FB_Reach_M_1_L_4_W_2_C_3".
void Tesk_FirebaseHandler::Analytics_ProgressionEvent_CheckPoint(const std::string& word, int mode, int level,
                                                                 int wayPoint, int checkPoint) {
  std::string name = "FB_" + word + "_M_" + std::to_string(mode) + "_L_" + std::to_string(level) + "_W_" +
                     std::to_string(wayPoint) + "_C_" + std::to_string(checkPoint);
  Send(name, name);
}

}  // namespace Varkhold
