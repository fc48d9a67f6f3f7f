/*
 * Routes twelve named interstitial triggers to the ad manager. Each trigger reads its own pair of
 * switches from Tesk_AdIDs and passes them to Placement, which decides whether to show and which
 * network to start with. The class keeps no state, so the outcome depends only on the switches and
 * the manager at the moment of the call.
 */
#include "game/ads/ForAds.h"

#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"

namespace Varkhold {

void ForAds::Register(engine::TypeBuilder<ForAds>& t) {
  // Each method is bound under a string typed by hand, so renaming a method does not change its
  // registered name.
  t.Op("ShowFirstInterstitial", &ForAds::ShowFirstInterstitial)
      .Op("ShowSecondInterstitial", &ForAds::ShowSecondInterstitial)
      .Op("ShowThirdInterstitial", &ForAds::ShowThirdInterstitial)
      .Op("ShowFourthInterstitial", &ForAds::ShowFourthInterstitial)
      .Op("ShowFifthInterstitial", &ForAds::ShowFifthInterstitial)
      .Op("ShowSixthInterstitial", &ForAds::ShowSixthInterstitial)
      .Op("ShowSeventhInterstitial", &ForAds::ShowSeventhInterstitial)
      .Op("ShowEighthInterstitial", &ForAds::ShowEighthInterstitial)
      .Op("ShowNinthInterstitial", &ForAds::ShowNinthInterstitial)
      .Op("ShowTenthInterstitial", &ForAds::ShowTenthInterstitial)
      .Op("ShowCrossInterstitial", &ForAds::ShowCrossInterstitial)
      .Op("ShowExitInterstitial", &ForAds::ShowExitInterstitial);
}

// The show switch wins: with show false, max has no effect. Without an ad manager the request is
// dropped, not queued for later.
void ForAds::Placement(bool show, bool max) {
  if (!Ads_Manager::instance || !show) return;
  if (max)
    Ads_Manager::instance->ShowInterstitial();
  else
    Ads_Manager::instance->ShowAdmobInterstitial();
}

using A = Tesk_AdIDs;
// The switches are read at call time, so a remote change applies from the next call without
// registering anything again.
void ForAds::ShowFirstInterstitial() {
  Placement(A::isFirstIntersitialShow, A::isFirstIntersitialMax);
}
void ForAds::ShowSecondInterstitial() {
  Placement(A::isSecondIntersitialShow, A::isSecondIntersitialMax);
}
void ForAds::ShowThirdInterstitial() {
  Placement(A::isThirdIntersitialShow, A::isThirdIntersitialMax);
}
void ForAds::ShowFourthInterstitial() {
  Placement(A::isFourthIntersitialShow, A::isFourthIntersitialMax);
}
void ForAds::ShowFifthInterstitial() {
  Placement(A::isFifthIntersitialShow, A::isFifthIntersitialMax);
}
void ForAds::ShowSixthInterstitial() {
  Placement(A::isSixthIntersitialShow, A::isSixthIntersitialMax);
}
void ForAds::ShowSeventhInterstitial() {
  Placement(A::isSeventhIntersitialShow, A::isSeventhIntersitialMax);
}
void ForAds::ShowEighthInterstitial() {
  Placement(A::isEighthIntersitialShow, A::isEighthIntersitialMax);
}
void ForAds::ShowNinthInterstitial() {
  Placement(A::isNinthIntersitialShow, A::isNinthIntersitialMax);
}
void ForAds::ShowTenthInterstitial() {
  Placement(A::isTenthIntersitialShow, A::isTenthIntersitialMax);
}
void ForAds::ShowCrossInterstitial() {
  Placement(A::isCrossIntersitialShow, A::isCrossIntersitialMax);
}
void ForAds::ShowExitInterstitial() {
  Placement(A::isExitIntersitialShow, A::isExitIntersitialMax);
}

}  // namespace Varkhold
