/*
 * Holds the single AdSwitchRecord behind the static fields of Tesk_AdIDs. Each public field is a
 * reference bound to the member of the same name, so reads and writes anywhere in the program act
 * on this one object. RestoreDefaults overwrites the object in place, and Register hands the
 * address of each member to the type registry. The references, the registrations and the struct
 * list the same fields in the same order, which makes a gap easy to spot.
 */
#include "game/ads/Tesk_AdIDs.h"

#include "game/core/FieldHelpers.h"

namespace Varkhold {

namespace {
// Local to this file, so other code reaches it only through the references below, the registered
// addresses and RestoreDefaults.
AdSwitchRecord record;
}  // namespace

// A reference is bound once and cannot be pointed elsewhere later. A new switch needs a member in
// AdSwitchRecord, a declaration in the class, a definition here and a line in Register. Binding to
// the wrong member of the same type still compiles, and two names would then share one value.
bool& Tesk_AdIDs::IfUseSmallBanner = record.IfUseSmallBanner;
bool& Tesk_AdIDs::IfUseMRec = record.IfUseMRec;
bool& Tesk_AdIDs::IfUseInetstitial = record.IfUseInetstitial;
bool& Tesk_AdIDs::IfUseAppOpen = record.IfUseAppOpen;
// The Show switches pair with the Max switches further down, placement by placement. ForAds passes
// each pair to Placement, where a false Show value means nothing is requested.
bool& Tesk_AdIDs::isFirstIntersitialShow = record.isFirstIntersitialShow;
bool& Tesk_AdIDs::isSecondIntersitialShow = record.isSecondIntersitialShow;
bool& Tesk_AdIDs::isThirdIntersitialShow = record.isThirdIntersitialShow;
bool& Tesk_AdIDs::isFourthIntersitialShow = record.isFourthIntersitialShow;
bool& Tesk_AdIDs::isFifthIntersitialShow = record.isFifthIntersitialShow;
bool& Tesk_AdIDs::isSixthIntersitialShow = record.isSixthIntersitialShow;
bool& Tesk_AdIDs::isSeventhIntersitialShow = record.isSeventhIntersitialShow;
bool& Tesk_AdIDs::isEighthIntersitialShow = record.isEighthIntersitialShow;
bool& Tesk_AdIDs::isNinthIntersitialShow = record.isNinthIntersitialShow;
bool& Tesk_AdIDs::isTenthIntersitialShow = record.isTenthIntersitialShow;
bool& Tesk_AdIDs::isCrossIntersitialShow = record.isCrossIntersitialShow;
bool& Tesk_AdIDs::isExitIntersitialShow = record.isExitIntersitialShow;
// For a placement that is switched on, true starts with ShowInterstitial and false with
// ShowAdmobInterstitial.
bool& Tesk_AdIDs::isFirstIntersitialMax = record.isFirstIntersitialMax;
bool& Tesk_AdIDs::isSecondIntersitialMax = record.isSecondIntersitialMax;
bool& Tesk_AdIDs::isThirdIntersitialMax = record.isThirdIntersitialMax;
bool& Tesk_AdIDs::isFourthIntersitialMax = record.isFourthIntersitialMax;
bool& Tesk_AdIDs::isFifthIntersitialMax = record.isFifthIntersitialMax;
bool& Tesk_AdIDs::isSixthIntersitialMax = record.isSixthIntersitialMax;
bool& Tesk_AdIDs::isSeventhIntersitialMax = record.isSeventhIntersitialMax;
bool& Tesk_AdIDs::isEighthIntersitialMax = record.isEighthIntersitialMax;
bool& Tesk_AdIDs::isNinthIntersitialMax = record.isNinthIntersitialMax;
bool& Tesk_AdIDs::isTenthIntersitialMax = record.isTenthIntersitialMax;
bool& Tesk_AdIDs::isCrossIntersitialMax = record.isCrossIntersitialMax;
bool& Tesk_AdIDs::isExitIntersitialMax = record.isExitIntersitialMax;
bool& Tesk_AdIDs::IfNeedAppOpen = record.IfNeedAppOpen;
// The type must match the member exactly: a non-const reference to std::int64_t cannot bind to a
// member of another integer type, so changing one side alone fails to compile.
std::int64_t& Tesk_AdIDs::AppOpenAfterRewardedOccurance = record.AppOpenAfterRewardedOccurance;
std::int64_t& Tesk_AdIDs::App_open_percent = record.App_open_percent;
std::int64_t& Tesk_AdIDs::App_open_count = record.App_open_count;
std::int64_t& Tesk_AdIDs::App_open_percent_For_Inter = record.App_open_percent_For_Inter;
std::int64_t& Tesk_AdIDs::App_open_count_For_InterCross = record.App_open_count_For_InterCross;
// Kept as text and parsed by Ads_Manager::RevenueFactor for every paid impression, so a malformed
// value surfaces there, as a factor of 1, and not when it is stored.
std::string& Tesk_AdIDs::revenue_multiplier = record.revenue_multiplier;
// Read when an AdMob impression is paid: true adds an "ad_impression" analytics event to the
// ad-revenue report, which is sent regardless.
bool& Tesk_AdIDs::Ifsend_admob_duplicate_revenue = record.Ifsend_admob_duplicate_revenue;
bool& Tesk_AdIDs::Ifsend_max_duplicate_revenue = record.Ifsend_max_duplicate_revenue;
std::int64_t& Tesk_AdIDs::idleAdTime = record.idleAdTime;
std::int64_t& Tesk_AdIDs::IntersitialCount = record.IntersitialCount;
std::int64_t& Tesk_AdIDs::restartCount = record.restartCount;
bool& Tesk_AdIDs::IfneedBanner = record.IfneedBanner;
bool& Tesk_AdIDs::UseCrossPermotion = record.UseCrossPermotion;
bool& Tesk_AdIDs::IfUseInterbeforegameplay = record.IfUseInterbeforegameplay;
bool& Tesk_AdIDs::IfUseInterinsidegameplay = record.IfUseInterinsidegameplay;
bool& Tesk_AdIDs::IfUseMRecbeforegameplay = record.IfUseMRecbeforegameplay;
bool& Tesk_AdIDs::IfUseMRecinsidegameplay = record.IfUseMRecinsidegameplay;
bool& Tesk_AdIDs::IfMRecUseNewRequest = record.IfMRecUseNewRequest;
bool& Tesk_AdIDs::CanUseCPonfailedtoloadInter = record.CanUseCPonfailedtoloadInter;
bool& Tesk_AdIDs::CanUseCPonfailedtoloadMRec = record.CanUseCPonfailedtoloadMRec;
bool& Tesk_AdIDs::CanUseCPonfailedtoloadBanner = record.CanUseCPonfailedtoloadBanner;
bool& Tesk_AdIDs::ifUseStaticInterstitial = record.ifUseStaticInterstitial;
bool& Tesk_AdIDs::UseCPIcon = record.UseCPIcon;
bool& Tesk_AdIDs::IfUseApplovinMax = record.IfUseApplovinMax;
bool& Tesk_AdIDs::IfUseAdmobAds = record.IfUseAdmobAds;
bool& Tesk_AdIDs::showAppOpenBeforeInter = record.showAppOpenBeforeInter;
bool& Tesk_AdIDs::UseadmobAppOpen = record.UseadmobAppOpen;
bool& Tesk_AdIDs::UseMaxAppOpen = record.UseMaxAppOpen;
bool& Tesk_AdIDs::UseAppOpenOnSplash = record.UseAppOpenOnSplash;
bool& Tesk_AdIDs::UseAdmobBanner = record.UseAdmobBanner;
bool& Tesk_AdIDs::UseAdmobInter = record.UseAdmobInter;

void Tesk_AdIDs::RestoreDefaults() {
  // Assigns a fresh struct into the existing object, so its address stays the same and the
  // references and registered addresses remain valid. An App_open_count changed to 10 returns to
  // 3, for example. New members are covered without an edit here, and values set by remote
  // configuration are lost until they are written again.
  record = AdSwitchRecord{};
}

// Taking the address of a reference yields the address of the member it is bound to, so the
// registry is given the live record and not a copy made at registration.
void Tesk_AdIDs::Register(engine::TypeBuilder<Tesk_AdIDs>& t) {
  StaticField(t, "IfUseSmallBanner", &IfUseSmallBanner);
  StaticField(t, "IfUseMRec", &IfUseMRec);
  StaticField(t, "IfUseInetstitial", &IfUseInetstitial);
  StaticField(t, "IfUseAppOpen", &IfUseAppOpen);
  // The name and the address are written separately, and the switches are all bool, so a
  // mismatched pair compiles and would show one switch under the name of another. Keep both halves
  // of each line identical.
  StaticField(t, "isFirstIntersitialShow", &isFirstIntersitialShow);
  StaticField(t, "isSecondIntersitialShow", &isSecondIntersitialShow);
  StaticField(t, "isThirdIntersitialShow", &isThirdIntersitialShow);
  StaticField(t, "isFourthIntersitialShow", &isFourthIntersitialShow);
  StaticField(t, "isFifthIntersitialShow", &isFifthIntersitialShow);
  StaticField(t, "isSixthIntersitialShow", &isSixthIntersitialShow);
  StaticField(t, "isSeventhIntersitialShow", &isSeventhIntersitialShow);
  StaticField(t, "isEighthIntersitialShow", &isEighthIntersitialShow);
  StaticField(t, "isNinthIntersitialShow", &isNinthIntersitialShow);
  StaticField(t, "isTenthIntersitialShow", &isTenthIntersitialShow);
  StaticField(t, "isCrossIntersitialShow", &isCrossIntersitialShow);
  StaticField(t, "isExitIntersitialShow", &isExitIntersitialShow);
  StaticField(t, "isFirstIntersitialMax", &isFirstIntersitialMax);
  StaticField(t, "isSecondIntersitialMax", &isSecondIntersitialMax);
  StaticField(t, "isThirdIntersitialMax", &isThirdIntersitialMax);
  StaticField(t, "isFourthIntersitialMax", &isFourthIntersitialMax);
  StaticField(t, "isFifthIntersitialMax", &isFifthIntersitialMax);
  StaticField(t, "isSixthIntersitialMax", &isSixthIntersitialMax);
  StaticField(t, "isSeventhIntersitialMax", &isSeventhIntersitialMax);
  StaticField(t, "isEighthIntersitialMax", &isEighthIntersitialMax);
  StaticField(t, "isNinthIntersitialMax", &isNinthIntersitialMax);
  StaticField(t, "isTenthIntersitialMax", &isTenthIntersitialMax);
  StaticField(t, "isCrossIntersitialMax", &isCrossIntersitialMax);
  StaticField(t, "isExitIntersitialMax", &isExitIntersitialMax);
  StaticField(t, "IfNeedAppOpen", &IfNeedAppOpen);
  // The five app-open settings from here on are 64-bit integers, so StaticField receives a pointer
  // of a different type than for the switches above.
  StaticField(t, "AppOpenAfterRewardedOccurance", &AppOpenAfterRewardedOccurance);
  StaticField(t, "App_open_percent", &App_open_percent);
  StaticField(t, "App_open_count", &App_open_count);
  StaticField(t, "App_open_percent_For_Inter", &App_open_percent_For_Inter);
  StaticField(t, "App_open_count_For_InterCross", &App_open_count_For_InterCross);
  // The only text field in the record; it is registered unparsed, so what is listed is the raw
  // setting and not the factor in effect.
  StaticField(t, "revenue_multiplier", &revenue_multiplier);
  StaticField(t, "Ifsend_admob_duplicate_revenue", &Ifsend_admob_duplicate_revenue);
  StaticField(t, "Ifsend_max_duplicate_revenue", &Ifsend_max_duplicate_revenue);
  StaticField(t, "idleAdTime", &idleAdTime);
  StaticField(t, "IntersitialCount", &IntersitialCount);
  StaticField(t, "restartCount", &restartCount);
  StaticField(t, "IfneedBanner", &IfneedBanner);
  StaticField(t, "UseCrossPermotion", &UseCrossPermotion);
  StaticField(t, "IfUseInterbeforegameplay", &IfUseInterbeforegameplay);
  StaticField(t, "IfUseInterinsidegameplay", &IfUseInterinsidegameplay);
  StaticField(t, "IfUseMRecbeforegameplay", &IfUseMRecbeforegameplay);
  StaticField(t, "IfUseMRecinsidegameplay", &IfUseMRecinsidegameplay);
  StaticField(t, "IfMRecUseNewRequest", &IfMRecUseNewRequest);
  StaticField(t, "CanUseCPonfailedtoloadInter", &CanUseCPonfailedtoloadInter);
  StaticField(t, "CanUseCPonfailedtoloadMRec", &CanUseCPonfailedtoloadMRec);
  StaticField(t, "CanUseCPonfailedtoloadBanner", &CanUseCPonfailedtoloadBanner);
  StaticField(t, "ifUseStaticInterstitial", &ifUseStaticInterstitial);
  StaticField(t, "UseCPIcon", &UseCPIcon);
  StaticField(t, "IfUseApplovinMax", &IfUseApplovinMax);
  StaticField(t, "IfUseAdmobAds", &IfUseAdmobAds);
  StaticField(t, "showAppOpenBeforeInter", &showAppOpenBeforeInter);
  StaticField(t, "UseadmobAppOpen", &UseadmobAppOpen);
  StaticField(t, "UseMaxAppOpen", &UseMaxAppOpen);
  StaticField(t, "UseAppOpenOnSplash", &UseAppOpenOnSplash);
  StaticField(t, "UseAdmobBanner", &UseAdmobBanner);
  StaticField(t, "UseAdmobInter", &UseAdmobInter);
}

}  // namespace Varkhold
