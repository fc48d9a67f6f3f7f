// AdTimer: the idle ad break. Counts down `adDelay` seconds of game time on `timerText`
// ("Ad in : 02:05"), opens `adBreakPanel` when the count runs out, and shows an interstitial
// when the player closes the panel with ClosePanel; then it counts down again.
//
// - The countdown waits in game time, so it holds while a pause screen or the no-network panel
//   has stopped time; `isTimerStopped` holds it as well.
// - A delay of zero or less cannot be counted down (it would restart without end): the
//   countdown is then not started, and that is logged once.
#pragma once

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "engine/ui/Text.h"

namespace Varkhold {

class AdTimer final : public engine::Component {
 public:
  static inline engine::Ref<AdTimer> instance;

  float adDelay = 60;
  engine::Ref<engine::Text> timerText;
  engine::Ref<engine::GameObject> adBreakPanel;
  bool isTimerStopped = false;
  float currentTime = 0;
  engine::SequenceHandle timerRoutine = 0;

  static void Register(engine::TypeBuilder<AdTimer>& t);

  void Awake() override;
  void Start() override;

  void StartAdTimer();
  void StopAdTimer();
  void UpdateTimerText(float time);
  void OpenPanel();
  void ClosePanel();
  void ClosePanelWithOutAds();
  void RestartTimerAfterAd() { StartAdTimer(); }

  // "Ad in : MM:SS" for a number of seconds.
  static std::string FormatTime(float time);

 private:
  engine::Task Countdown();
  bool loggedNoCountdown_ = false;
};

}  // namespace Varkhold
