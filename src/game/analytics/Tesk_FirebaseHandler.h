// Tesk_FirebaseHandler: the one component that talks to analytics and remote configuration.
//
// At start it checks the analytics dependencies, switches analytics collection on, registers
// the in-app remote defaults, fetches and activates the remote values once and copies them into
// Tesk_AdIDs. It also sends the game's named analytics events; each one does nothing until
// analytics is on (firebaseInitialized).
//
// It lives on a persistent object; a second handler in a later scene removes itself.
#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "engine/services/Analytics.h"
#include "engine/services/RemoteConfig.h"
#include "engine/time/Task.h"
#include "game/ads/Tesk_AdIDs.h"

namespace Varkhold {

class Tesk_FirebaseHandler final : public engine::Component {
 public:
  static inline engine::Ref<Tesk_FirebaseHandler> Instance;
  engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
  bool firebaseInitialized = false;
  bool isFirebaseRemoteConfigInit = false;
  static inline bool FetchDataComplete = false;

  // Remote-configuration keys, one field a key, read in this order.
  std::string AppOpenAfterRewardedOccurance = "Mirelon_AppOpenAfterRewardedOccurance";
  std::string idle_ad_time = "Mirelon_idle_ad_time";
  std::string App_open_percent = "Mirelon_App_open_percent";
  std::string App_open_percent_For_Inter = "Mirelon_App_open_percent_For_Inter";
  std::string App_open_count = "Mirelon_App_open_count";
  std::string App_open_count_For_InterCross = "Mirelon_App_open_count_For_InterCross";
  std::string restart_Count = "Mirelon_restart_Count";
  std::string IfNeedAppOpen = "Mirelon_IfNeedAppOpen";
  std::string IfneedBanner = "Mirelon_IfneedBanner";
  std::string Ifsend_admob_duplicate_revenue = "Mirelon_Ifsend_admob_duplicate_revenue";
  std::string Ifsend_max_duplicate_revenue = "Mirelon_Ifsend_max_duplicate_revenue";
  std::string IfUseSmallBanner = "Mirelon_IfUseSmallBanner";
  std::string IfUseMRec = "Mirelon_IfUseMRec";
  std::string IfUseInetstitial = "Mirelon_IfUseInetstitial";
  std::string IfUseAppOpen = "Mirelon_IfUseAppOpen";
  std::string IntersitialCount = "Mirelon_IntersitialCount";
  std::string isFirstIntersitialShow = "Mirelon_isFirstIntersitialShow";
  std::string isSecondIntersitialShow = "Mirelon_isSecondIntersitialShow";
  std::string isThirdIntersitialShow = "Mirelon_isThirdIntersitialShow";
  std::string isFourthIntersitialShow = "Mirelon_isFourthIntersitialShow";
  std::string isFifthIntersitialShow = "Mirelon_isFifthIntersitialShow";
  std::string isSixthIntersitialShow = "Mirelon_isSixthIntersitialShow";
  std::string isSeventhIntersitialShow = "Mirelon_isSeventhIntersitialShow";
  std::string isEighthIntersitialShow = "Mirelon_isEighthIntersitialShow";
  std::string isNinthIntersitialShow = "Mirelon_isNinthIntersitialShow";
  std::string isTenthIntersitialShow = "Mirelon_isTenthIntersitialShow";
  std::string isCrossIntersitialShow = "Mirelon_isCrossIntersitialShow";
  std::string isExitIntersitialShow = "Mirelon_isExitIntersitialShow";
  std::string isFirstIntersitialMax = "Mirelon_isFirstIntersitialMax";
  std::string isSecondIntersitialMax = "Mirelon_isSecondIntersitialMax";
  std::string isThirdIntersitialMax = "Mirelon_isThirdIntersitialMax";
  std::string isFourthIntersitialMax = "Mirelon_isFourthIntersitialMax";
  std::string isFifthIntersitialMax = "Mirelon_isFifthIntersitialMax";
  std::string isSixthIntersitialMax = "Mirelon_isSixthIntersitialMax";
  std::string isSeventhIntersitialMax = "Mirelon_isSeventhIntersitialMax";
  std::string isEighthIntersitialMax = "Mirelon_isEighthIntersitialMax";
  std::string isNinthIntersitialMax = "Mirelon_isNinthIntersitialMax";
  std::string isTenthIntersitialMax = "Mirelon_isTenthIntersitialMax";
  std::string isCrossIntersitialMax = "Mirelon_isCrossIntersitialMax";
  std::string isExitIntersitialMax = "Mirelon_isExitIntersitialMax";
  std::string revenue_multiplier = "Mirelon_revenue_multiplier";

  static void Register(engine::TypeBuilder<Tesk_FirebaseHandler>& t);
  // Forgets the previous launch's fetch (tests start several launches in one process).
  static void ResetStatics() { FetchDataComplete = false; }

  void Awake() override;
  void Start() override;

  // ---- Start-up chain ---------------------------------------------------------------------
  void initializeFB();
  void InitializeFirebase();
  void InitRemoteConfig();
  engine::Task FetchRemoteData();
  void FetchDataAsync();
  void FetchComplete(const engine::FetchTaskResult& fetchTask);
  void StoreRemoteValues();

  // ---- Analytics events -------------------------------------------------------------------
  void DesignEvent(const std::string& world);
  // The same event, with `shownAs` in the log line in place of the name (a name that carries
  // an ad unit identifier is logged masked).
  void DesignEventShownAs(const std::string& world, const std::string& shownAs);
  void LogEventPlay(const std::string& world);
  void Analytics_DesignEvent(const std::string& _event);
  void Analytics_ProgressionEvent_Mode(const std::string& world, int mode);
  void Analytics_ProgressionEvent_Level(int mode, int level);
  void Analytics_ProgressionEvent_GamePlay(const std::string& word, int mode, int level);
  void Analytics_ProgressionEvent_StartWorking(const std::string& word, int mode, int level);
  void Analytics_ProgressionEvent_CheckPoint(const std::string& word, int mode, int level, int wayPoint,
                                             int checkPoint);
  void RewardedVideoComppleteEvent() {}
  void OnRewardedVideoDisplayEvent() {}

 private:
  bool IsLiveInstance() const { return Instance.Get() == this; }
  void OnDependencies(engine::DependencyStatus status);
  // Sends an event by name and logs `line`, once analytics is on.
  void Send(const std::string& name, const std::string& line);
};

}  // namespace Varkhold
