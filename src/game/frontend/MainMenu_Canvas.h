// MainMenu_Canvas: the main menu. It shows the main menu panel, walks the player through the
// row of route panels (`Pannels`) with cross-fades, starts the gameplay scene behind a loading
// panel, opens the settings panel and the exit confirmation, opens the outside links and places
// interstitials at some of these steps.
//
// - One per menu scene, reached through `instance`.
// - At most one panel switch runs at a time: navigation asked for during a switch is ignored
//   (its sound still plays). A fade speed of 0 or less switches at once.
// - The loading display is timed, not the load's real progress: %0 to %100 in 101 steps of at
//   least 0.01 s, then the loaded scene may replace the menu. Play asked for again while a load
//   runs is ignored. A gameplay scene that cannot be loaded is logged and the loading panel
//   closes again, so the player is never left at %100.
// - Calls into the audio and ad managers are skipped when they are absent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Task.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Varkhold {

class MainMenu_Canvas final : public engine::Component {
 public:
  static inline engine::Ref<MainMenu_Canvas> instance;

  std::string SceneName_GamePlay;
  engine::Ref<engine::GameObject> Panel_MainMenu;
  engine::Ref<engine::GameObject> Panel_Settings;
  engine::Ref<engine::GameObject> Pannel_Exit;
  std::vector<engine::Ref<engine::GameObject>> Pannels;
  float fadeSpeed = 8;
  engine::Ref<engine::GameObject> Panel_Loading;
  engine::Ref<engine::Image> image_Progress;
  engine::Ref<engine::Text> text_Progress;
  float progress = 0;
  int currentIndex = -1;
  bool isSwitching = false;
  engine::SequenceHandle panelRoutine = 0;
  std::shared_ptr<engine::AsyncLoad> asyncLoad;
  int interstitialIndex = 0;

  // The outside links.
  std::string privacyPolicyUrl = "https://varkhold.example/privacy";
  std::string moreGamesUrl = "market://search?q=pub:Varkhold";
  std::string rateUsUrl = "market://details?id=com.varkhold.game";

  static void Register(engine::TypeBuilder<MainMenu_Canvas>& t);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // ---- Panel route -------------------------------------------------------------------------
  void Click_PlayGame();
  void OpenPanelByIndex(int index);
  void Back();
  engine::Task SwitchPanel(int newIndex);
  engine::Task SwitchToMainMenu();
  engine::Task FadeIn(engine::Ref<engine::CanvasGroup> cg);
  engine::Task FadeOut(engine::Ref<engine::CanvasGroup> cg);
  // The panel's group-opacity control, added when it has none.
  engine::CanvasGroup* GetCanvasGroup(engine::GameObject& obj);

  // ---- Starting the game -------------------------------------------------------------------
  void click_onload();
  engine::Task StartToLoadTheGame();
  void Click_Start();

  // ---- Settings, exit and links -------------------------------------------------------------
  void Click_Settings();
  void Click_Close_Settings();
  void Click_Exit();
  void Click_NO();
  void Click_yes();
  void Click_PrivacyPolicy();
  void Click_MoreGaems();
  void Click_Rateus();

  // ---- Interstitial placements ------------------------------------------------------------
  void ShowInterstitialOneByOne();
  void Show_FirstIntersitial();
  void Show_SecondIntersitial();
  void Show_ThirdIntersitial();
  void Show_FourthIntersitial();
  void Show_FifthIntersitial();

 private:
  engine::GameObject* RoutePanel(int index) const;
  engine::Task FadeTo(engine::Ref<engine::CanvasGroup> cg, float target);
  void StartSwitch(engine::Task switching);
  void GiveUpLoading();
  bool loading_ = false;
};

}  // namespace Varkhold
