// ForAds: twelve numbered interstitial placements for interface controls. Each shows nothing
// while its placement is switched off; otherwise it starts with MAX or with AdMob as its
// switch says (each entry point falls back to the other network by itself).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace Varkhold {

class ForAds final : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<ForAds>& t);

  void ShowFirstInterstitial();
  void ShowSecondInterstitial();
  void ShowThirdInterstitial();
  void ShowFourthInterstitial();
  void ShowFifthInterstitial();
  void ShowSixthInterstitial();
  void ShowSeventhInterstitial();
  void ShowEighthInterstitial();
  void ShowNinthInterstitial();
  void ShowTenthInterstitial();
  void ShowCrossInterstitial();
  void ShowExitInterstitial();

 private:
  static void Placement(bool show, bool max);
};

}  // namespace Varkhold
