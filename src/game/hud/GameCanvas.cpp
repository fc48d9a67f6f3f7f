#include "game/hud/GameCanvas.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/Overlay2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/GameInstances.h"
#include "game/core/Collaborators.h"
#include "game/core/GameEnums.h"
#include "game/frontend/AudioManager.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/PlayerLevelManager.h"
#include "game/movement/UseButtonMobile.h"

namespace Varkhold {

namespace {

constexpr int kMainMenuScene = 2;
constexpr float kUseRayLength = 3;
constexpr float kEscapeDrainPerSecond = 0.2f;
// Taps add 1/n in floating point; a gauge a rounding error short of 1 reads as full.
constexpr float kGaugeFull = 1.0f - 1e-4f;

void LockPointer() {
  engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
  engine::Cursor::SetVisible(false);
}

void ConfinePointer() {
  engine::Cursor::SetLockState(engine::CursorLockMode::Confined);
  engine::Cursor::SetVisible(true);
}

void SetCameraLook(bool on) {
  Collaborators::Call(Collaborators::cameraLook.setEnabled, on);
}

void RequestInterstitial() {
  Collaborators::Call(Collaborators::ads.ShowInterstitial);
}

}  // namespace

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::GameObject>& object) {
  return object && object->ActiveSelf();
}

void GameCanvas::Register(engine::TypeBuilder<GameCanvas>& t) {
  using C = GameCanvas;
  t.Field("ENV", &C::ENV)
      .Field("UseButton", &C::UseButton)
      .Field("image_Blinking", &C::image_Blinking)
      .Field("image_Healing", &C::image_Healing)
      .Field("Indicator_BlueLight", &C::Indicator_BlueLight)
      .Field("Panel_ClickToEscape", &C::Panel_ClickToEscape)
      .Field("Image_ClickToEscape", &C::Image_ClickToEscape)
      .Field("Image_BlueLight", &C::Image_BlueLight)
      .Field("Panel_WarningPanel", &C::Panel_WarningPanel)
      .Field("Button_Flashlight", &C::Button_Flashlight)
      .Field("Button_Jump", &C::Button_Jump)
      .Field("Button_Crouch", &C::Button_Crouch)
      .Field("Button_Sprint", &C::Button_Sprint)
      .Field("Image_CaughtBlood", &C::Image_CaughtBlood)
      .Field("Button_Pause", &C::Button_Pause)
      .Field("BlueLightcolor", &C::BlueLightcolor)
      .Field("Panel_GameUI", &C::Panel_GameUI)
      .Field("Panel_Health", &C::Panel_Health)
      .Field("Slider_Stamina", &C::Slider_Stamina)
      .Field("Panel_Ammo", &C::Panel_Ammo)
      .Field("Button_HideOut", &C::Button_HideOut)
      .Field("Image_Sprite_Blood", &C::Image_Sprite_Blood)
      .Field("Controller_Joystick", &C::Controller_Joystick)
      .Field("Controller_Touchpad", &C::Controller_Touchpad)
      .Field("Text_Health", &C::Text_Health)
      .Field("Text_Ammo", &C::Text_Ammo)
      .Field("isFlashBlueNow", &C::isFlashBlueNow)
      .Field("Button_Hit", &C::Button_Hit)
      .Field("Crosshair", &C::Crosshair)
      .Field("Pistol_Fire", &C::Pistol_Fire)
      .Field("BaseballStick_Hit", &C::BaseballStick_Hit)
      .Field("Button_FireOrHit", &C::Button_FireOrHit)
      .Field("isDroppingSomething", &C::isDroppingSomething)
      .Field("Panel_Pause", &C::Panel_Pause)
      .Field("Panel_Settings", &C::Panel_Settings)
      .Field("Panel_GameOver", &C::Panel_GameOver)
      .Field("Panel_Note", &C::Panel_Note)
      .Field("Panel_Note_Text", &C::Panel_Note_Text)
      .Field("Button_Close_Note_Text", &C::Button_Close_Note_Text)
      .Field("CurrentNote", &C::CurrentNote)
      .Field("Panel_Inventory", &C::Panel_Inventory)
      .Field("Button_Inventory", &C::Button_Inventory)
      .Field("Button_Inventory_Use", &C::Button_Inventory_Use)
      .Field("Text_Current_Object_Name", &C::Text_Current_Object_Name)
      .Field("isGameOver", &C::isGameOver)
      .Field("isPaused", &C::isPaused);
  t.Op("ShowWarningPanel", &C::ShowWarningPanel)
      .Op("Show_Warning", &C::Show_Warning)
      .Op("Hide_Warning", &C::Hide_Warning)
      .Op("ShowHint", &C::ShowHint)
      .Op("UpdateHealth", &C::UpdateHealth)
      .Op("IncreaseHealth", &C::IncreaseHealth)
      .Op("Show_Blood_Effect", &C::Show_Blood_Effect)
      .Op("Blink", &C::Blink)
      .Op("Click_Escape", &C::Click_Escape)
      .Op("CheckForInteractable", &C::CheckForInteractable)
      .Op("PlayUseButtonAnimation", &C::PlayUseButtonAnimation)
      .Op("StopUseButtonAnimation", &C::StopUseButtonAnimation)
      .Op("UseButton_Down", &C::UseButton_Down)
      .Op("UseButton_Up", &C::UseButton_Up)
      .Op("Click_Hit", &C::Click_Hit)
      .Op("Switch_HitButtonToPistol", &C::Switch_HitButtonToPistol)
      .Op("Switch_HitButtonToBaseball", &C::Switch_HitButtonToBaseball)
      .Op("Activate_FiringButton", &C::Activate_FiringButton)
      .Op("Deactivate_FiringButton", &C::Deactivate_FiringButton)
      .Op("Activate_PistolPanel", &C::Activate_PistolPanel)
      .Op("Deactivate_PistolPanel", &C::Deactivate_PistolPanel)
      .Op("Activate_FlashLightButton", &C::Activate_FlashLightButton)
      .Op("FlashLight_Click", &C::FlashLight_Click)
      .Op("FlashLight_BlueEffect_Down", &C::FlashLight_BlueEffect_Down)
      .Op("FlashLight_BlueEffect_Up", &C::FlashLight_BlueEffect_Up)
      .Op("Click_Button_HideOut", &C::Click_Button_HideOut)
      .Op("Show_GameUI", &C::Show_GameUI)
      .Op("Hide_GameUI", &C::Hide_GameUI)
      .Op("Click_Pause", &C::Click_Pause)
      .Op("Click_Continue", &C::Click_Continue)
      .Op("Click_Settings", &C::Click_Settings)
      .Op("Click_Close_Settings", &C::Click_Close_Settings)
      .Op("Click_Restart", &C::Click_Restart)
      .Op("Click_BacktoMenu", &C::Click_BacktoMenu)
      .Op("Show_GameOverPanel", &C::Show_GameOverPanel)
      .Op("Show_Note", &C::Show_Note)
      .Op("Hide_Note", &C::Hide_Note)
      .Op("Click_ShowNote", &C::Click_ShowNote)
      .Op("Click_Inventory", &C::Click_Inventory)
      .Op("Click_Inventory_UseIt", &C::Click_Inventory_UseIt)
      .Op("Click_Inventory_Drop", &C::Click_Inventory_Drop)
      .Op("Click_Inventory_Left", &C::Click_Inventory_Left)
      .Op("Click_Inventory_Right", &C::Click_Inventory_Right)
      .Op("Click_Inventory_NoHands", &C::Click_Inventory_NoHands);
}

void GameCanvas::Awake() {
  Instance = this;
  SetShown(ENV, true);
}

void GameCanvas::Update() {
  KeyboardControls();
  if (isDroppingSomething) return;
  CheckForInteractable();
  if (Rules() && Rules()->canPlayerEscapeByClickEnough && IsShown(Panel_ClickToEscape) && Image_ClickToEscape)
    Image_ClickToEscape->SetFillAmount(std::max(
        0.0f, Image_ClickToEscape->FillAmount() - kEscapeDrainPerSecond * engine::Time::DeltaTime()));
}

// ---- Prompts and hints -----------------------------------------------------------------------

engine::Text* GameCanvas::WarningText() const {
  if (!Panel_WarningPanel) return nullptr;
  return Panel_WarningPanel->GetComponentInChildren<engine::Text>(true);
}

void GameCanvas::ShowWarningPanel(const std::string& text) {
  SetShown(Panel_WarningPanel, true);
  if (engine::Text* label = WarningText()) label->SetText(text);
}

void GameCanvas::Show_Warning(const std::string& textID) {
  ShowWarningPanel(textID);
}

void GameCanvas::Hide_Warning() {
  SetShown(Panel_WarningPanel, false);
  if (engine::Text* label = WarningText()) label->SetText("");
}

void GameCanvas::ShowHint(const std::string& text) {
  StartSequence(ShowHintInTime(text));
}

engine::Task GameCanvas::ShowHintInTime(std::string text) {
  co_await engine::Wait(0.25f);
  if (Instance) Instance->ShowWarningPanel(text);
  co_await engine::Wait(3.0f);
  Hide_Warning();
}

// ---- Health and effects -------------------------------------------------------------------------

void GameCanvas::UpdateHealth() {
  if (Text_Health && Hero()) Text_Health->SetText(std::to_string(Hero()->Health));
}

engine::Task GameCanvas::HealingEffect() {
  if (image_Healing) image_Healing->gameObject.SetActive(true);
  co_await engine::Wait(1.0f);
  if (image_Healing) image_Healing->gameObject.SetActive(false);
}

void GameCanvas::IncreaseHealth() {
  StartSequence(HealingEffect());
}

void GameCanvas::Show_Blood_Effect() {
  // The camera's red pulse goes with the blood image on the levels that draw it.
  engine::CameraEffects::PulseDamage();
  if (!Image_Sprite_Blood) return;
  Image_Sprite_Blood->gameObject.SetActive(true);
  if (auto* clips = Image_Sprite_Blood->gameObject.GetComponent<engine::Animation>())
    clips->Play("BloodEffect");
  StartSequence(HideEffect());
}

engine::Task GameCanvas::HideEffect() {
  co_await engine::Wait(1.0f);
  if (Image_Sprite_Blood) Image_Sprite_Blood->gameObject.SetActive(false);
}

void GameCanvas::Blink() {
  if (!image_Blinking) return;
  if (auto* clips = image_Blinking->gameObject.GetComponent<engine::Animation>()) clips->Play();
}

// ---- Escape gauge ---------------------------------------------------------------------------------

void GameCanvas::Click_Escape() {
  if (!Rules() || !Rules()->canPlayerEscapeByClickEnough || !Image_ClickToEscape) return;
  engine::Image& gauge = *Image_ClickToEscape;
  if (gauge.FillAmount() >= kGaugeFull) return;
  gauge.SetFillAmount(gauge.FillAmount() +
                      1.0f / static_cast<float>(std::max(1, Rules()->neededClickAmountToEscape)));
  Collaborators::Call(Collaborators::cameraLook.shake, 0.5f);
  if (gauge.FillAmount() < kGaugeFull) return;
  gauge.SetFillAmount(0);
  SetShown(Panel_ClickToEscape, false);
  if (Hero()) Hero()->Escape();
}

// ---- Use button -------------------------------------------------------------------------------------

void GameCanvas::CheckForInteractable() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  const engine::Vector3 centre(static_cast<float>(engine::Screen::Width() / 2),
                               static_cast<float>(engine::Screen::Height() / 2), 0);
  engine::RaycastHit hit;
  engine::Component* item = nullptr;
  if (engine::Physics::Raycast(camera->ScreenPointToRay(centre), hit, kUseRayLength, ~0) &&
      hit.gameObject() && Collaborators::items.itemOn)
    item = Collaborators::items.itemOn(*hit.gameObject());
  HeroPlayer_Script* hero = Hero();
  if (item) {
    if (hero) hero->currentInteractable = item;
    if (UseButton && !UseButton->ActiveSelf()) {
      UseButton->SetActive(true);
      PlayUseButtonAnimation();
    }
    return;
  }
  if (hero) hero->currentInteractable = nullptr;
  // A carried box is put down with the use button wherever the player looks, so the button
  // stays while he carries one; otherwise a touch player could only let go of it while
  // looking at some other interactable.
  if (hero && hero->isHoldingBox) return;
  if (IsShown(UseButton)) {
    StopUseButtonAnimation();
    UseButton->SetActive(false);
  }
}

void GameCanvas::PlayUseButtonAnimation() {
  if (!UseButton) return;
  if (auto* animator = UseButton->GetComponent<engine::Animator>()) {
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->Play(animator->CurrentStateName(), -1, 0);
  } else if (auto* clips = UseButton->GetComponent<engine::Animation>()) {
    clips->Play();
  }
}

void GameCanvas::StopUseButtonAnimation() {
  if (!UseButton) return;
  if (auto* animator = UseButton->GetComponent<engine::Animator>()) {
    animator->Rebind();
    animator->Evaluate(0);
  } else if (auto* clips = UseButton->GetComponent<engine::Animation>()) {
    clips->Stop();
  }
}

namespace {
// The current interactable when it is used by pressing and holding, else nullptr.
engine::Component* PressAndHoldItem() {
  HeroPlayer_Script* hero = Hero();
  if (!hero || !hero->currentInteractable) return nullptr;
  engine::Component& item = *hero->currentInteractable;
  if (Collaborators::Ask(Collaborators::items.interactionType, -1, item) !=
      static_cast<int>(InteractionType::PressAndHold))
    return nullptr;
  return &item;
}
}  // namespace

// With keyboard and mouse the pointer is locked and the on-screen controls are hidden, so keys
// stand in for them: E for the use button (pressed, held, released; it also closes a note,
// as the note's label says) and Tab for the inventory button. Without Tab a keyboard player
// could never take a key into his hands. E also answers the level's instruction and
// complete panels, whose buttons a locked pointer cannot click.
void GameCanvas::KeyboardControls() {
  if (!Rules() || !KeyboardAndMouse()) return;
  using engine::Input;
  using engine::KeyCode;
  if (PlayerLevelManager* levels = PlayerLevelManager::Instance.Get();
      levels && (IsShown(levels->CompletePannel) || IsShown(levels->InstructionPanel))) {
    if (!Input::GetKeyUp(KeyCode::E)) return;
    if (IsShown(levels->CompletePannel))
      levels->NextLevel();
    else
      levels->CloseInstruction();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Tab) && !IsShown(Panel_Note)) {
    Click_Inventory();
    return;
  }
  if (IsShown(Panel_Inventory)) return;
  if (Input::GetKeyDown(KeyCode::E) && !IsShown(Panel_Note)) UseButton_Down();
  if (!Input::GetKeyUp(KeyCode::E)) return;
  if (IsShown(Panel_Note)) {
    Hide_Note();
  } else if (PressAndHoldItem()) {
    UseButton_Up();
  } else {
    UseButtonMobile::Press();
  }
}

void GameCanvas::UseButton_Down() {
  if (engine::Component* item = PressAndHoldItem())
    Collaborators::Call(Collaborators::items.StartHoldUse, *item);
}

void GameCanvas::UseButton_Up() {
  if (engine::Component* item = PressAndHoldItem())
    Collaborators::Call(Collaborators::items.StopHoldUse, *item);
}

// ---- Fire/hit button ----------------------------------------------------------------------------------

void GameCanvas::Click_Hit() {
  using Collaborators::Ask;
  auto usable = [](const Collaborators::Weapon& w) {
    return Ask(w.isGrabbed, false) && Ask(w.isEnabled, false);
  };
  if (usable(Collaborators::pistol))
    Collaborators::Call(Collaborators::pistol.use);
  else if (usable(Collaborators::bat))
    Collaborators::Call(Collaborators::bat.use);
}

void GameCanvas::Switch_HitButtonToPistol() {
  if (Button_FireOrHit) Button_FireOrHit->SetSprite(Pistol_Fire);
  SetShown(Panel_Ammo, true);
}

void GameCanvas::Switch_HitButtonToBaseball() {
  if (Button_FireOrHit) Button_FireOrHit->SetSprite(BaseballStick_Hit);
  SetShown(Panel_Ammo, false);
}

void GameCanvas::Activate_FiringButton() {
  if (Rules() && Rules()->controllerType == ControllerType::Mobile) SetShown(Button_Hit, true);
}

void GameCanvas::Deactivate_FiringButton() {
  SetShown(Button_Hit, false);
}
void GameCanvas::Activate_PistolPanel() {
  SetShown(Panel_Ammo, true);
}
void GameCanvas::Deactivate_PistolPanel() {
  SetShown(Panel_Ammo, false);
}

void GameCanvas::Update_Text_Ammo(int i, int capacity) {
  if (Text_Ammo) Text_Ammo->SetText(std::to_string(i) + "/" + std::to_string(capacity));
}

// ---- Flashlight and blue mode ---------------------------------------------------------------------------

void GameCanvas::Activate_FlashLightButton() {
  SetShown(Button_Flashlight, true);
}

void GameCanvas::FlashLight_Click() {
  Collaborators::Call(Collaborators::flashLight.FlashLight_Decision, true);
  if (Audio()) Audio()->Play_Flashlight_Open();
  const bool blueMode = Rules() && Rules()->blueUVLightAttack;
  if (!blueMode) {
    SetShown(Button_Flashlight, false);
    return;
  }
  if (Button_Flashlight)
    if (auto* image = Button_Flashlight->GetComponent<engine::Image>()) image->color = BlueLightcolor;
}

void GameCanvas::FlashLight_BlueEffect_Down() {
  using Collaborators::Ask;
  const auto& light = Collaborators::flashLight;
  if (!Ask(light.lightEnabled, false) || isFlashBlueNow || Ask(light.BlueBattery, 0.0f) <= 0 || !Rules() ||
      !Rules()->blueUVLightAttack)
    return;
  isFlashBlueNow = true;
  Collaborators::Call(light.setLightColor, engine::Color(0, 0, 1, 1));
  if (Audio()) Audio()->Play_Flashlight_Close();
}

void GameCanvas::FlashLight_BlueEffect_Up() {
  const auto& light = Collaborators::flashLight;
  if (!Collaborators::Ask(light.lightEnabled, false) || !isFlashBlueNow || !Rules() ||
      !Rules()->blueUVLightAttack)
    return;
  Collaborators::Call(light.stopHum);
  isFlashBlueNow = false;
  Collaborators::Call(light.setLightColor, engine::Color(1, 1, 1, 1));
  Collaborators::Call(light.setLightIntensity, 3.0f);
}

void GameCanvas::Click_Button_HideOut() {
  HeroPlayer_Script* hero = Hero();
  if (!hero || !hero->isHiding || !hero->hidingPlace) return;
  Collaborators::Call(Collaborators::items.Hide, *hero->hidingPlace);
}

void GameCanvas::Show_GameUI() {
  SetShown(Panel_GameUI, true);
}
void GameCanvas::Hide_GameUI() {
  SetShown(Panel_GameUI, false);
}

// ---- Pause and settings -----------------------------------------------------------------------------------

void GameCanvas::Click_Pause() {
  RequestInterstitial();
  if (Collaborators::Ask(Collaborators::inventory.isInventoryOpened, false)) return;
  if (KeyboardAndMouse()) ConfinePointer();
  if (Hero()) Hero()->DeactivatePlayer();
  SetCameraLook(false);
  engine::Time::SetTimeScale(0);
  isPaused = true;
  SetShown(Panel_Pause, true);
  SetShown(Panel_GameUI, false);
}

void GameCanvas::Click_Continue() {
  if (KeyboardAndMouse()) LockPointer();
  if (Hero()) Hero()->ActivatePlayerInputs();
  SetCameraLook(true);
  engine::Time::SetTimeScale(1);
  isPaused = false;
  SetShown(Panel_Pause, false);
  SetShown(Panel_Settings, false);
  SetShown(Panel_GameUI, true);
}

void GameCanvas::Click_Settings() {
  SetShown(Panel_Settings, true);
  SetShown(Panel_Pause, false);
}

void GameCanvas::Click_Close_Settings() {
  SetShown(Panel_Settings, false);
  SetShown(Panel_Pause, true);
}

void GameCanvas::Click_Restart() {
  RequestInterstitial();
  engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneIndex());
}

void GameCanvas::Click_BacktoMenu() {
  RequestInterstitial();
  engine::SceneManager::LoadScene(kMainMenuScene);
}

// ---- Game over
// ------------------------------------------------------------------------------------------------

void GameCanvas::Show_GameOverPanel() {
  if (Hero()) Hero()->DeactivatePlayer();
  SetCameraLook(false);
  isGameOver = true;
  const bool byHealth = Rules() && Rules()->gameType == GameType::DieWhenYourHealthIsRunOut;
  StartSequence(WaitAndShowGameOver(byHealth ? 1 : 3));
}

engine::Task GameCanvas::WaitAndShowGameOver(int time) {
  ConfinePointer();
  SetCameraLook(false);
  if (Rules() && Rules()->gameType == GameType::DieWhenYourHealthIsRunOut)
    Collaborators::Call(Collaborators::cameraLook.playDeathMotion);
  co_await engine::Wait(static_cast<float>(time));
  engine::Time::SetTimeScale(0);
  SetShown(Panel_GameUI, false);
  SetShown(Panel_GameOver, true);
}

// ---- Notes
// ------------------------------------------------------------------------------------------------------

void GameCanvas::Show_Note(const std::string& text) {
  SetShown(Panel_GameUI, false);
  if (Hero()) Hero()->DeactivatePlayer();
  SetShown(Panel_Note, true);
  if (Panel_Note_Text)
    if (auto* label = Panel_Note_Text->GetComponent<engine::Text>()) label->SetText(text);
  if (Audio()) Audio()->Play_Note_Reading();
  if (KeyboardAndMouse() && Button_Close_Note_Text) Button_Close_Note_Text->SetText("CLOSE (E)");
}

void GameCanvas::Hide_Note() {
  SetShown(Panel_GameUI, true);
  if (Hero()) Hero()->ActivatePlayerInputs();
  if (CurrentNote) {
    Collaborators::Call(Collaborators::items.Unread, *CurrentNote);
    SetShown(Panel_Note, false);
    if (Panel_Note_Text)
      if (auto* label = Panel_Note_Text->GetComponent<engine::Text>()) label->SetText("");
  }
  if (Audio()) Audio()->Play_Item_Close();
}

void GameCanvas::Click_ShowNote() {
  SetShown(Panel_GameUI, false);
  if (Hero()) Hero()->DeactivatePlayer();
}

// ---- Inventory
// --------------------------------------------------------------------------------------------------

void GameCanvas::Click_Inventory() {
  using Collaborators::Ask;
  const auto busy = [](const Collaborators::Weapon& w) {
    return Ask(w.isEnabled, false) && Ask(w.isBusy, false);
  };
  if (busy(Collaborators::pistol) || busy(Collaborators::bat)) return;
  HeroPlayer_Script* hero = Hero();
  if (IsShown(Panel_Inventory)) {
    SetShown(Panel_Inventory, false);
    Collaborators::Call(Collaborators::inventory.Show_Inventory);
    if (KeyboardAndMouse()) LockPointer();
    if (hero) {
      hero->ActivatePlayer();
      hero->ActivatePlayerInputs();
    }
    SetCameraLook(true);
    // Keyboard play opens the inventory with Tab; its button, which the level start hid,
    // would be out of reach of the locked pointer.
    if (!KeyboardAndMouse()) SetShown(Button_Inventory, true);
    return;
  }
  SetShown(Panel_Inventory, true);
  Collaborators::Call(Collaborators::inventory.Show_Inventory);
  ConfinePointer();
  if (hero) hero->DeactivatePlayer();
  SetCameraLook(false);
  SetShown(Button_Inventory, false);
}

void GameCanvas::Click_Inventory_UseIt() {
  Collaborators::Call(Collaborators::inventory.Use_Item);
}
void GameCanvas::Click_Inventory_Drop() {
  Collaborators::Call(Collaborators::inventory.Drop_Item);
}
void GameCanvas::Click_Inventory_Left() {
  Collaborators::Call(Collaborators::inventory.Go_Left);
}
void GameCanvas::Click_Inventory_Right() {
  Collaborators::Call(Collaborators::inventory.Go_Right);
}

void GameCanvas::Click_Inventory_NoHands() {
  if (HeroPlayer_Script* hero = Hero()) hero->StartSequence(hero->HideHands());
  Click_Inventory();
}

// ---- Ladder
// -------------------------------------------------------------------------------------------------------

void GameCanvas::Drop_GrabbedLadder(engine::Transform& LadderPutPoint) {
  HeroPlayer_Script* hero = Hero();
  if (!hero || !hero->Carrying_Ladder) return;
  engine::GameObject& ladder = *hero->Carrying_Ladder;
  ladder.SetActive(true);
  ladder.transform.SetParent(nullptr);
  ladder.transform.SetPosition(LadderPutPoint.Position());
  ladder.transform.SetEulerAngles(LadderPutPoint.EulerAngles());
  ladder.transform.SetLocalScale(LadderPutPoint.LocalScale());
  if (auto* box = ladder.GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  ladder.tag = "Untagged";
  Collaborators::Call(Collaborators::items.placeLadder, ladder);
  if (Audio()) Audio()->Play_Item_Grab();
  hero->Carrying_Ladder = nullptr;
  engine::Destroy(&LadderPutPoint.gameObject);
}

}  // namespace Varkhold
