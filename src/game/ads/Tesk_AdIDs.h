// Tesk_AdIDs: the one process-wide record of ad switches and counters.
//
// - Every launch starts from the built-in defaults below; nothing is saved. Remote
//   configuration overwrites the remote-controlled fields once per launch, on the main thread.
// - Readers use the static fields directly (Tesk_AdIDs::IfUseSmallBanner). The component type
//   exists so the record shows up in --dump and --list-types; it holds no state of its own.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace Varkhold {

// The built-in defaults, in one place.
struct AdSwitchRecord {
  // These initializers are the only place defaults are set: they fill the record at launch and
  // again in RestoreDefaults. Changing one changes both.
  bool IfUseSmallBanner = true;
  bool IfUseMRec = true;
  bool IfUseInetstitial = true;
  bool IfUseAppOpen = true;
  // With all the Show and Max switches true, each ForAds placement is active and starts with
  // ShowInterstitial until a switch is changed.
  bool isFirstIntersitialShow = true;
  bool isSecondIntersitialShow = true;
  bool isThirdIntersitialShow = true;
  bool isFourthIntersitialShow = true;
  bool isFifthIntersitialShow = true;
  bool isSixthIntersitialShow = true;
  bool isSeventhIntersitialShow = true;
  bool isEighthIntersitialShow = true;
  bool isNinthIntersitialShow = true;
  bool isTenthIntersitialShow = true;
  bool isCrossIntersitialShow = true;
  bool isExitIntersitialShow = true;
  // Clearing one of these moves only its own placement to ShowAdmobInterstitial; the others keep
  // their network.
  bool isFirstIntersitialMax = true;
  bool isSecondIntersitialMax = true;
  bool isThirdIntersitialMax = true;
  bool isFourthIntersitialMax = true;
  bool isFifthIntersitialMax = true;
  bool isSixthIntersitialMax = true;
  bool isSeventhIntersitialMax = true;
  bool isEighthIntersitialMax = true;
  bool isNinthIntersitialMax = true;
  bool isTenthIntersitialMax = true;
  bool isCrossIntersitialMax = true;
  bool isExitIntersitialMax = true;
  bool IfNeedAppOpen = true;
  // Plain 64-bit values that the record does not clamp, so readers get exactly what was written.
  std::int64_t AppOpenAfterRewardedOccurance = 1;
  std::int64_t App_open_percent = 100;
  std::int64_t App_open_count = 3;
  std::int64_t App_open_percent_For_Inter = 100;
  std::int64_t App_open_count_For_InterCross = 1;
  // "1" leaves revenue unscaled; "0.5" would report an impression of 0.02 as 0.01. Surrounding
  // spaces and a leading plus sign are accepted, and the decimal separator must be a point.
  std::string revenue_multiplier = "1";
  // Off by default, so AdMob impressions reach only the ad-revenue service until this is turned
  // on.
  bool Ifsend_admob_duplicate_revenue = false;
  bool Ifsend_max_duplicate_revenue = false;
  std::int64_t idleAdTime = 120;
  std::int64_t IntersitialCount = 5;
  std::int64_t restartCount = 1;
  bool IfneedBanner = true;
  bool UseCrossPermotion = true;
  bool IfUseInterbeforegameplay = true;
  bool IfUseInterinsidegameplay = true;
  bool IfUseMRecbeforegameplay = true;
  bool IfUseMRecinsidegameplay = true;
  bool IfMRecUseNewRequest = true;
  bool CanUseCPonfailedtoloadInter = true;
  bool CanUseCPonfailedtoloadMRec = true;
  bool CanUseCPonfailedtoloadBanner = true;
  bool ifUseStaticInterstitial = true;
  bool UseCPIcon = true;
  bool IfUseApplovinMax = true;
  bool IfUseAdmobAds = true;
  // Starts off, like UseMaxAppOpen and the two duplicate-revenue switches; the remaining switches
  // start on.
  bool showAppOpenBeforeInter = false;
  bool UseadmobAppOpen = true;
  bool UseMaxAppOpen = false;
  bool UseAppOpenOnSplash = true;
  bool UseAdmobBanner = true;
  bool UseAdmobInter = true;
};

// The fields are static references, so callers need no instance, and the whole record can still be
// reset with one assignment. They are not const, so any code that reads a switch can also change
// it for the whole program. Nothing here locks, so reads belong on the same thread as the writes.
class Tesk_AdIDs final : public engine::Component {
 public:
  // These lines only declare the references; each is defined and bound to its record member in the
  // .cpp file. A declaration without that definition compiles but fails to link once the field is
  // used.
  static bool& IfUseSmallBanner;
  static bool& IfUseMRec;
  static bool& IfUseInetstitial;
  static bool& IfUseAppOpen;
  static bool& isFirstIntersitialShow;
  static bool& isSecondIntersitialShow;
  static bool& isThirdIntersitialShow;
  static bool& isFourthIntersitialShow;
  static bool& isFifthIntersitialShow;
  static bool& isSixthIntersitialShow;
  static bool& isSeventhIntersitialShow;
  static bool& isEighthIntersitialShow;
  static bool& isNinthIntersitialShow;
  static bool& isTenthIntersitialShow;
  static bool& isCrossIntersitialShow;
  static bool& isExitIntersitialShow;
  static bool& isFirstIntersitialMax;
  static bool& isSecondIntersitialMax;
  static bool& isThirdIntersitialMax;
  static bool& isFourthIntersitialMax;
  static bool& isFifthIntersitialMax;
  static bool& isSixthIntersitialMax;
  static bool& isSeventhIntersitialMax;
  static bool& isEighthIntersitialMax;
  static bool& isNinthIntersitialMax;
  static bool& isTenthIntersitialMax;
  static bool& isCrossIntersitialMax;
  static bool& isExitIntersitialMax;
  static bool& IfNeedAppOpen;
  // The referenced type has to equal the type of the struct member, so widen or narrow both
  // together.
  static std::int64_t& AppOpenAfterRewardedOccurance;
  static std::int64_t& App_open_percent;
  static std::int64_t& App_open_count;
  static std::int64_t& App_open_percent_For_Inter;
  static std::int64_t& App_open_count_For_InterCross;
  // Refers to the stored string itself. A view taken from it, as RevenueFactor does, must not be
  // kept across a later write to the setting.
  static std::string& revenue_multiplier;
  static bool& Ifsend_admob_duplicate_revenue;
  static bool& Ifsend_max_duplicate_revenue;
  static std::int64_t& idleAdTime;
  static std::int64_t& IntersitialCount;
  static std::int64_t& restartCount;
  static bool& IfneedBanner;
  static bool& UseCrossPermotion;
  static bool& IfUseInterbeforegameplay;
  static bool& IfUseInterinsidegameplay;
  static bool& IfUseMRecbeforegameplay;
  static bool& IfUseMRecinsidegameplay;
  static bool& IfMRecUseNewRequest;
  static bool& CanUseCPonfailedtoloadInter;
  static bool& CanUseCPonfailedtoloadMRec;
  static bool& CanUseCPonfailedtoloadBanner;
  static bool& ifUseStaticInterstitial;
  static bool& UseCPIcon;
  static bool& IfUseApplovinMax;
  static bool& IfUseAdmobAds;
  static bool& showAppOpenBeforeInter;
  static bool& UseadmobAppOpen;
  static bool& UseMaxAppOpen;
  static bool& UseAppOpenOnSplash;
  static bool& UseAdmobBanner;
  static bool& UseAdmobInter;

  // Puts every field back to its built-in default (a fresh launch, for tests).
  static void RestoreDefaults();
  // Registers each field by name and address; a field left out still works for direct readers but
  // is absent from the registered type.
  static void Register(engine::TypeBuilder<Tesk_AdIDs>& t);
};

}  // namespace Varkhold
