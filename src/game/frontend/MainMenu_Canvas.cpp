/*
 * Turns button clicks into panel changes, ads, links and the start of the gameplay scene. Moves
 * along the route go through StartSwitch, which runs a fade sequence; currentIndex names the panel
 * reached, with -1 for the main menu, and isSwitching bars a second move until the first is done.
 * Starting the game is a separate sequence guarded by loading_, which holds the loaded scene back
 * until the counter has run. Settings and exit bypass both and simply show or hide their panels.
 */
#include "game/frontend/MainMenu_Canvas.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/LoadContext.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/frontend/AudioManager.h"

namespace Varkhold {

namespace {
// Seconds the loading panel is up before the scene load is requested.
constexpr float kLoadingPanelDelay = 1;
constexpr int kLoadingSteps = 100;
constexpr float kLoadingStepSeconds = 0.01f;

// An empty reference is skipped, so a menu may leave out panels it does not use.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

bool Shown(const engine::Ref<engine::GameObject>& object) {
  return object && object->ActiveSelf();
}

void ClickSound() {
  if (auto* audio = AudioManager::Instance.Get()) audio->Button_CLick();
}

void Interstitial() {
  if (auto* ads = Ads_Manager::instance.Get()) ads->ShowInterstitial();
}

void AdmobInterstitial() {
  if (auto* ads = Ads_Manager::instance.Get()) ads->ShowAdmobInterstitial();
}

// The background load is run-time state: shown in --dump, never set by a scene.
void AsyncLoadField(engine::TypeBuilder<MainMenu_Canvas>& t) {
  // The field is described by hand because it needs its own reader and writer: reading reports an
  // error, writing builds a summary of the load.
  engine::FieldInfo field;
  field.name = "asyncLoad";
  field.typeName = [] { return std::string("AsyncLoad"); };
  field.read = [](engine::Component&, const nlohmann::json&, engine::LoadContext& ctx) {
    ctx.Error("\"asyncLoad\" is the menu's running scene load; remove it from the scene");
  };
  field.write = [](const engine::Component& c) -> nlohmann::json {
    // The cast relies on this field being registered for MainMenu_Canvas alone.
    const auto& load = static_cast<const MainMenu_Canvas&>(c).asyncLoad;
    // No load is running before the player presses play or after a failed attempt, and the dump
    // then holds null.
    if (!load) return nullptr;
    return {{"scene", load->SceneName()},
            {"progress", load->Progress()},
            {"allowSceneActivation", load->allowSceneActivation},
            {"done", load->IsDone()},
            {"failed", load->HasFailed()}};
  };
  t.Info().fields.push_back(std::move(field));
}
}  // namespace

void MainMenu_Canvas::Register(engine::TypeBuilder<MainMenu_Canvas>& t) {
  using M = MainMenu_Canvas;
  t.Field("SceneName_GamePlay", &M::SceneName_GamePlay)
      .Field("Panel_MainMenu", &M::Panel_MainMenu)
      .Field("Panel_Settings", &M::Panel_Settings)
      .Field("Pannel_Exit", &M::Pannel_Exit)
      .Field("Pannels", &M::Pannels)
      .Field("fadeSpeed", &M::fadeSpeed)
      .Field("Panel_Loading", &M::Panel_Loading)
      .Field("image_Progress", &M::image_Progress)
      .Field("text_Progress", &M::text_Progress)
      .Field("progress", &M::progress)
      .Field("currentIndex", &M::currentIndex)
      .Field("isSwitching", &M::isSwitching)
      .Field("panelRoutine", &M::panelRoutine);
  AsyncLoadField(t);
  t.Field("interstitialIndex", &M::interstitialIndex)
      .Field("privacyPolicyUrl", &M::privacyPolicyUrl)
      .Field("moreGamesUrl", &M::moreGamesUrl)
      .Field("rateUsUrl", &M::rateUsUrl);
  t.Op("Click_PlayGame", &M::Click_PlayGame)
      .Op("OpenPanelByIndex", &M::OpenPanelByIndex)
      .Op("Back", &M::Back)
      .Op("click_onload", &M::click_onload)
      .Op("Click_Start", &M::Click_Start)
      .Op("Click_Settings", &M::Click_Settings)
      .Op("Click_Close_Settings", &M::Click_Close_Settings)
      .Op("Click_Exit", &M::Click_Exit)
      .Op("Click_NO", &M::Click_NO)
      .Op("Click_yes", &M::Click_yes)
      .Op("Click_PrivacyPolicy", &M::Click_PrivacyPolicy)
      .Op("Click_MoreGaems", &M::Click_MoreGaems)
      .Op("Click_Rateus", &M::Click_Rateus)
      .Op("ShowInterstitialOneByOne", &M::ShowInterstitialOneByOne)
      .Op("Show_FirstIntersitial", &M::Show_FirstIntersitial)
      .Op("Show_SecondIntersitial", &M::Show_SecondIntersitial)
      .Op("Show_ThirdIntersitial", &M::Show_ThirdIntersitial)
      .Op("Show_FourthIntersitial", &M::Show_FourthIntersitial)
      .Op("Show_FifthIntersitial", &M::Show_FifthIntersitial);
}

void MainMenu_Canvas::Awake() {
  instance = this;
  if (auto* audio = AudioManager::Instance.Get()) audio->MainMenuBgm();
}

void MainMenu_Canvas::Start() {
  // Play may have been left paused or at game over.
  engine::Time::SetTimeScale(1);
  // Keyboard play locks the pointer; the menu is clicked.
  engine::Cursor::SetLockState(engine::CursorLockMode::None);
  engine::Cursor::SetVisible(true);
  // Hiding comes first, so the main menu panel ends up visible even if it is also listed among the
  // route panels.
  for (const auto& panel : Pannels) Show(panel, false);
  Show(Panel_MainMenu, true);
  if (auto* ads = Ads_Manager::instance.Get()) {
    ads->ShowSmallBanner();
    ads->ShowSmallBanner2();
  }
}

void MainMenu_Canvas::OnDestroy() {
  // The instance is cleared only while it still points here; a newer menu that has already
  // registered itself keeps its place.
  if (instance.Get() == this) instance = nullptr;
}

// ---- Panel route -------------------------------------------------------------------------------

engine::GameObject* MainMenu_Canvas::RoutePanel(int index) const {
  // The main menu's index of -1 lands here too and yields no route panel. An empty entry in the
  // list also gives nullptr, so callers must test the result.
  if (index < 0 || index >= static_cast<int>(Pannels.size())) return nullptr;
  return Pannels[static_cast<std::size_t>(index)].Get();
}

void MainMenu_Canvas::StartSwitch(engine::Task switching) {
  // Both callers check isSwitching first and a switch clears it as its last step, so a running
  // fade is not normally cut off here.
  StopSequence(panelRoutine);
  panelRoutine = StartSequence(std::move(switching));
}

void MainMenu_Canvas::Click_PlayGame() {
  // The main menu is hidden before the switch starts. With currentIndex at -1, SwitchPanel then
  // finds nothing to fade out and goes straight to fading in the first route panel.
  Show(Panel_MainMenu, false);
  ClickSound();
  OpenPanelByIndex(0);
}

void MainMenu_Canvas::OpenPanelByIndex(int index) {
  if (auto* audio = AudioManager::Instance.Get()) audio->nexttransisitonsound();
  // With three panels the indices 0 to 2 are accepted, and -1 or 3 does nothing beyond the sound.
  if (index < 0 || index >= static_cast<int>(Pannels.size()) || isSwitching) return;
  StartSwitch(SwitchPanel(index));
}

void MainMenu_Canvas::Back() {
  if (auto* audio = AudioManager::Instance.Get()) audio->Backtransisitonsound();
  if (isSwitching) return;
  // From panel 2 this opens panel 1; from panel 0, or from the main menu itself, it leads to the
  // main menu.
  StartSwitch(currentIndex <= 0 ? SwitchToMainMenu() : SwitchPanel(currentIndex - 1));
}

engine::Task MainMenu_Canvas::SwitchPanel(int newIndex) {
  isSwitching = true;
  // Held as a reference rather than a raw pointer because the fade takes several frames, and Show
  // tests it again afterwards.
  engine::Ref<engine::GameObject> outgoing(RoutePanel(currentIndex));
  // At -1 there is no route panel to leave, so the main menu panel is faded out instead, provided
  // it is still visible.
  if (currentIndex < 0 && Shown(Panel_MainMenu)) outgoing = Panel_MainMenu;
  if (outgoing) {
    co_await FadeOut(GetCanvasGroup(*outgoing));
    Show(outgoing, false);
  }
  if (engine::GameObject* incoming = RoutePanel(newIndex)) {
    // The panel is activated and made transparent without a wait in between, so it does not flash
    // at full opacity before its fade.
    incoming->SetActive(true);
    engine::CanvasGroup* group = GetCanvasGroup(*incoming);
    group->alpha = 0;
    co_await FadeIn(group);
  }
  // Updated after both fades, so during the switch currentIndex still names the panel being left.
  // isSwitching is cleared last, when the new index is already in place for the next move.
  currentIndex = newIndex;
  isSwitching = false;
}

engine::Task MainMenu_Canvas::SwitchToMainMenu() {
  isSwitching = true;
  // When the menu is already at -1 there is no outgoing panel, and the main menu is just faded in
  // again.
  if (engine::Ref<engine::GameObject> outgoing(RoutePanel(currentIndex)); outgoing) {
    co_await FadeOut(GetCanvasGroup(*outgoing));
    Show(outgoing, false);
  }
  if (engine::GameObject* menu = Panel_MainMenu.Get()) {
    menu->SetActive(true);
    engine::CanvasGroup* group = GetCanvasGroup(*menu);
    group->alpha = 0;
    co_await FadeIn(group);
  }
  // Matches the field's initial value, so the next SwitchPanel treats the main menu as the panel
  // to leave.
  currentIndex = -1;
  isSwitching = false;
}

engine::Task MainMenu_Canvas::FadeIn(engine::Ref<engine::CanvasGroup> cg) {
  return FadeTo(std::move(cg), 1);
}

engine::Task MainMenu_Canvas::FadeOut(engine::Ref<engine::CanvasGroup> cg) {
  return FadeTo(std::move(cg), 0);
}

engine::Task MainMenu_Canvas::FadeTo(engine::Ref<engine::CanvasGroup> cg, float target) {
  // A speed of 0 or less would never arrive: the fade is over at once instead.
  const float direction = target > 0 ? 1.0f : -1.0f;
  // The group is tested again on each pass because it may disappear while the fade waits for the
  // next frame.
  while (fadeSpeed > 0 && cg && (target > 0 ? cg->alpha < target : cg->alpha > target)) {
    // fadeSpeed is opacity per second: at 8 a full fade takes 1/8 s, and a frame of 0.01 s moves
    // the opacity by 0.08.
    cg->alpha += direction * engine::Time::DeltaTime() * fadeSpeed;
    co_await engine::NextFrame();
  }
  // The last step can overshoot, for example from 0.96 to 1.04, so the exact target is written at
  // the end. This line also does the whole job when the loop is skipped.
  if (cg) cg->alpha = target;
}

engine::CanvasGroup* MainMenu_Canvas::GetCanvasGroup(engine::GameObject& obj) {
  // An existing group is reused, so repeated switches do not pile up components on the panel.
  if (auto* group = obj.GetComponent<engine::CanvasGroup>()) return group;
  return obj.AddComponent<engine::CanvasGroup>();
}

// ---- Starting the game ---------------------------------------------------------------------------

void MainMenu_Canvas::click_onload() {
  ClickSound();
  // A second press would start a second load of the same scene.
  if (loading_) return;
  // Set before the sequence starts and cleared only by GiveUpLoading, so the guard covers the
  // initial delay, when asyncLoad is still empty.
  loading_ = true;
  StartSequence(StartToLoadTheGame());
}

engine::Task MainMenu_Canvas::StartToLoadTheGame() {
  Show(Panel_Loading, true);
  co_await engine::Wait(kLoadingPanelDelay);
  asyncLoad = engine::SceneManager::LoadSceneAsync(SceneName_GamePlay);
  // The scene is held back so that it cannot replace the menu while the counter is still running,
  // unless Click_Start releases it.
  asyncLoad->allowSceneActivation = false;
  // Counted in whole steps: a float sum of 0.01s can pass 1 before reaching it.
  for (int step = 0; step <= kLoadingSteps; ++step) {
    // Checked at every step, so a failed load closes the panel early instead of counting on to
    // 100.
    if (asyncLoad->HasFailed()) {
      GiveUpLoading();
      co_return;
    }
    // The cast makes this a float division: step 37 gives 0.37 for the bar, while the label uses
    // the whole number.
    progress = static_cast<float>(step) / kLoadingSteps;
    if (image_Progress) image_Progress->SetFillAmount(progress);
    if (text_Progress) text_Progress->SetText("%" + std::to_string(step));
    co_await engine::Wait(kLoadingStepSeconds);
  }
  // From here the scene may take over as soon as it is ready.
  asyncLoad->allowSceneActivation = true;
  // The label's parent is hidden, which takes the label and whatever else sits under that parent
  // off the loading panel.
  if (text_Progress)
    if (engine::Transform* parent = text_Progress->transform.Parent()) parent->gameObject.SetActive(false);
  // The gameplay scene replaces the menu (and this sequence with it) unless it fails.
  const std::shared_ptr<engine::AsyncLoad> load = asyncLoad;
  while (!load->IsDone()) co_await engine::NextFrame();
  if (load->HasFailed()) GiveUpLoading();
}

void MainMenu_Canvas::GiveUpLoading() {
  // The error text is read before the reset below, which empties asyncLoad; the method must
  // therefore be called while a load is held.
  engine::Log("Cannot start the game: " + asyncLoad->Error());
  asyncLoad.reset();
  // Lets the player press play again after the failure.
  loading_ = false;
  progress = 0;
  Show(Panel_Loading, false);
  // Undoes the hiding done after the counter, so a second attempt shows its percentage. After a
  // failure during the counter the parent is already visible and nothing changes.
  if (text_Progress)
    if (engine::Transform* parent = text_Progress->transform.Parent()) parent->gameObject.SetActive(true);
}

void MainMenu_Canvas::Click_Start() {
  ClickSound();
  // Releases the held scene before the counter ends. Without a load, as during the first second
  // after play is pressed, the click just makes its sound.
  if (asyncLoad) asyncLoad->allowSceneActivation = true;
}

// ---- Settings, exit and links ------------------------------------------------------------------

void MainMenu_Canvas::Click_Settings() {
  AdmobInterstitial();
  ClickSound();
  Show(Panel_Settings, true);
  Show(Panel_MainMenu, false);
}

void MainMenu_Canvas::Click_Close_Settings() {
  ClickSound();
  Show(Panel_Settings, false);
  Show(Panel_MainMenu, true);
}

void MainMenu_Canvas::Click_Exit() {
  // The first flag decides whether leaving shows an ad at all, the second which of the two ad
  // calls is made.
  if (Tesk_AdIDs::isExitIntersitialShow) {
    if (Tesk_AdIDs::isExitIntersitialMax)
      Interstitial();
    else
      AdmobInterstitial();
  }
  ClickSound();
  // The main menu panel is left as it is, so the confirmation appears in addition to it.
  Show(Pannel_Exit, true);
}

void MainMenu_Canvas::Click_NO() {
  ClickSound();
  Show(Pannel_Exit, false);
  Show(Panel_MainMenu, true);
}

void MainMenu_Canvas::Click_yes() {
  ClickSound();
  engine::Application::Quit();
}

void MainMenu_Canvas::Click_PrivacyPolicy() {
  engine::Device::OpenURL(privacyPolicyUrl);
}
void MainMenu_Canvas::Click_MoreGaems() {
  engine::Device::OpenURL(moreGamesUrl);
}
void MainMenu_Canvas::Click_Rateus() {
  engine::Device::OpenURL(rateUsUrl);
}

// ---- Interstitial placements ---------------------------------------------------------------------

void MainMenu_Canvas::ShowInterstitialOneByOne() {
  // Each call handles one placement and then moves the index on. A placement may show nothing
  // because its own flag is off; the index advances all the same.
  switch (interstitialIndex) {
    case 0:
      Show_FirstIntersitial();
      break;
    case 1:
      Show_SecondIntersitial();
      break;
    case 2:
      Show_ThirdIntersitial();
      break;
    case 3:
      Show_FourthIntersitial();
      break;
    case 4:
      Show_FirstIntersitial();
      break;
    default:
      break;  // the sixth step rests
  }
  // The index runs from 0 to 5 and then back to 0, so a full round takes six calls. A stored value
  // above 5 also returns to 0.
  interstitialIndex = interstitialIndex >= 5 ? 0 : interstitialIndex + 1;
}

void MainMenu_Canvas::Show_FirstIntersitial() {
  if (Tesk_AdIDs::isFirstIntersitialMax) Interstitial();
}

void MainMenu_Canvas::Show_SecondIntersitial() {
  if (!Tesk_AdIDs::isFirstIntersitialMax) return;
  if (Tesk_AdIDs::isSecondIntersitialMax)
    Interstitial();
  else
    AdmobInterstitial();
}

void MainMenu_Canvas::Show_ThirdIntersitial() {
  if (Tesk_AdIDs::isThirdIntersitialMax) Interstitial();
}

void MainMenu_Canvas::Show_FourthIntersitial() {
  if (Tesk_AdIDs::isFourthIntersitialMax) Interstitial();
}

void MainMenu_Canvas::Show_FifthIntersitial() {
  if (Tesk_AdIDs::isFifthIntersitialMax) Interstitial();
}

}  // namespace Varkhold
