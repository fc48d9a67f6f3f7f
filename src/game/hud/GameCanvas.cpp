/*
 * Connects the in-level screen with the player, the weapons, the level and the inventory. Each
 * frame it reads the keyboard, follows the level's own panels and then looks for something to use,
 * which decides whether the use button is up. Pause, notes, inventory and game over follow one
 * pattern: they stop the player and swap panels, most of them also handling camera look and the
 * pointer, and their closing methods must undo what was stopped. Short effects run as sequences
 * beside this. The managers are reached through their instances and tested first, so a level may
 * lack them.
 */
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
#include "game/ads/Ads_Manager.h"
#include "game/core/GameEnums.h"
#include "game/core/SceneIndices.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/KeyboardControls.h"
#include "game/hud/KeyboardLabel.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/PlayerLevelManager.h"
#include "game/movement/Camera_Look.h"
#include "game/movement/UseButtonMobile.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/FlashLight_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace Varkhold {

namespace {

// Reach of the use ray in world units; an item farther from the camera than this cannot be used.
constexpr float kUseRayLength = 3;
// A full gauge left alone empties in 5 s.
constexpr float kEscapeDrainPerSecond = 0.2f;
// Taps add 1/n in floating point; a gauge a rounding error short of 1 reads as full.
constexpr float kGaugeFull = 1.0f - 1e-4f;

// The counterpart of ConfinePointer: locked and hidden for play, confined and visible while
// something has to be clicked.
void LockPointer() {
  engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
  engine::Cursor::SetVisible(false);
}

void ConfinePointer() {
  engine::Cursor::SetLockState(engine::CursorLockMode::Confined);
  engine::Cursor::SetVisible(true);
}

void SetCameraLook(bool on) {
  if (Camera_Look* look = Camera_Look::Instance.Get()) look->SetEnabled(on);
}

void RequestInterstitial() {
  if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
}

// The flashlight's beam, when the level has a flashlight.
engine::Light* Beam() {
  FlashLight_Script* light = FlashLight_Script::Instance.Get();
  return light ? light->Beam() : nullptr;
}

}  // namespace

// Defined outside the unnamed namespace, unlike the helpers above, so other source files can link
// to it. An empty reference is skipped.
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
  // Registered in Awake, before other objects look for the canvas during play.
  Instance = this;
  SetShown(ENV, true);
}

void GameCanvas::Update() {
  // Input is handled first, so a panel opened or closed by a key is already taken into account by
  // the steps that follow in the same frame.
  ReadKeyboardControls(*this);
  FollowLevelPanels();
  // Nothing is usable for a moment after a drop, so the dropped item is not taken straight back.
  if (isDroppingSomething) {
    // Clears the current interactable and leaves the use button up only for a carried box. The
    // return also skips the gauge drain for this frame.
    SetUsable(nullptr);
    return;
  }
  CheckForInteractable();
  // The drain runs only while the escape panel is up, so the player has to tap faster than it
  // falls. A gauge at 0.5 would be empty after 2.5 s, and the lower limit keeps it from going
  // below 0.
  if (GameManager::Instance && GameManager::Instance->canPlayerEscapeByClickEnough &&
      IsShown(Panel_ClickToEscape) && Image_ClickToEscape)
    Image_ClickToEscape->SetFillAmount(std::max(
        0.0f, Image_ClickToEscape->FillAmount() - kEscapeDrainPerSecond * engine::Time::DeltaTime()));
}

// The level's instruction, complete and ending panels hold play while they are up, whoever
// shows or hides them (the level sequence, a designer event, a key, a click). The ending is
// final and its buttons are clicked; behind the others the player may still look around.
void GameCanvas::FollowLevelPanels() {
  PlayerLevelManager* levels = PlayerLevelManager::Instance.Get();
  const bool up = levels && levels->PanelShown();
  // Acts only when the panels' state changes. Without this test walking would be switched on again
  // every frame, against whatever else had switched it off.
  if (up == levelPanelUp_) return;
  levelPanelUp_ = up;
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  FirstPerson_Controller* walk = hero ? hero->firstPersonController.Get() : nullptr;
  if (up) {
    // Only walking stops: the player still stands in his reaches and triggers.
    if (walk) walk->SetEnabled(false);
    // The level manager can be used without a test here, since a panel can only be up when it
    // exists.
    if (levels->EndingShown()) {
      SetCameraLook(false);
      ConfinePointer();
      SetShown(Panel_GameUI, false);
    }
    return;
  }
  // Walking returns only if nothing else is holding the player: closing a level panel behind an
  // open inventory, note or pause leaves it off.
  if (walk && !isGameOver && !isPaused && !Inventory_Manager::IsOpen() && !IsShown(Panel_Note))
    walk->SetEnabled(true);
}

// ---- Prompts and hints -----------------------------------------------------------------------

engine::Text* GameCanvas::WarningText() const {
  if (!Panel_WarningPanel) return nullptr;
  // The label is looked up at each use, also while the panel is hidden: Hide_Warning empties it
  // after switching the panel off.
  return Panel_WarningPanel->GetComponentInChildren<engine::Text>(true);
}

void GameCanvas::ShowWarningPanel(const std::string& text) {
  SetShown(Panel_WarningPanel, true);
  // Warnings and hints share this one label, so the latest text replaces the one before.
  if (engine::Text* label = WarningText()) label->SetText(text);
}

void GameCanvas::Show_Warning(const std::string& textID) {
  // The argument is passed on unchanged as the text to show, not used to look one up.
  ShowWarningPanel(textID);
}

void GameCanvas::Hide_Warning() {
  SetShown(Panel_WarningPanel, false);
  if (engine::Text* label = WarningText()) label->SetText("");
}

void GameCanvas::ShowHint(const std::string& text) {
  StartSequence(ShowHintInTime(text));
}

// The text is taken by value because the sequence goes on after the caller's string may be gone.
engine::Task GameCanvas::ShowHintInTime(std::string text) {
  co_await engine::Wait(0.25f);
  // The player may have done what the hint asks during the short delay; DismissHint has then
  // recorded its text and the hint is dropped.
  if (text == dismissedHint_) co_return;
  if (Instance) Instance->ShowWarningPanel(text);
  co_await engine::Wait(3.0f);
  Hide_Warning();
}

void GameCanvas::DismissHint(const std::string& text) {
  // Covers a hint still waiting to appear, while the test below covers one already on screen. Only
  // the latest dismissed text is remembered, and it stays blocked until another one is dismissed.
  dismissedHint_ = text;
  // The panel is closed only if it shows this very text, so dismissing one hint does not remove a
  // different message.
  if (engine::Text* label = WarningText(); label && IsShown(Panel_WarningPanel) && label->text == text)
    Hide_Warning();
}

// ---- Health and effects -------------------------------------------------------------------------

void GameCanvas::UpdateHealth() {
  // Copies the hero's health into the label; it has to be called after each change, as nothing
  // here watches the value.
  if (Text_Health && HeroPlayer_Script::Instance)
    Text_Health->SetText(std::to_string(HeroPlayer_Script::Instance->Health));
}

engine::Task GameCanvas::HealingEffect() {
  if (image_Healing) image_Healing->gameObject.SetActive(true);
  co_await engine::Wait(1.0f);
  // The image is tested again because it may have gone with its scene during the wait.
  if (image_Healing) image_Healing->gameObject.SetActive(false);
}

void GameCanvas::IncreaseHealth() {
  // Shows the healing image for a second. The health number itself is not changed here.
  StartSequence(HealingEffect());
}

void GameCanvas::Show_Blood_Effect() {
  // The camera's red pulse goes with the blood image on the levels that draw it.
  engine::CameraEffects::PulseDamage();
  // The return comes after the camera pulse, so a level without the blood image still gets that
  // part of the effect.
  if (!Image_Sprite_Blood) return;
  Image_Sprite_Blood->gameObject.SetActive(true);
  if (auto* clips = Image_Sprite_Blood->gameObject.GetComponent<engine::Animation>())
    clips->Play("BloodEffect");
  // The image is hidden by time, one second after the hit, whatever the length of the clip.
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
  GameManager* rules = GameManager::Instance.Get();
  if (!rules || !rules->canPlayerEscapeByClickEnough || !Image_ClickToEscape) return;
  engine::Image& gauge = *Image_ClickToEscape;
  // A gauge that already reads as full takes no more taps.
  if (gauge.FillAmount() >= kGaugeFull) return;
  // The lower limit of 1 prevents a division by zero. With 10 needed clicks each tap adds 0.1, but
  // the drain in Update takes some of it back, so slow tapping needs more than 10.
  gauge.SetFillAmount(gauge.FillAmount() +
                      1.0f / static_cast<float>(std::max(1, rules->neededClickAmountToEscape)));
  if (Camera_Look* look = Camera_Look::Instance.Get()) look->fCamShakeImpulse = 0.5f;
  // The tolerance matters here: with 10 clicks the sum can end just under 1, at about 0.9999999,
  // and would otherwise ask for an eleventh tap.
  if (gauge.FillAmount() < kGaugeFull) return;
  // Emptied so that the next capture starts from zero.
  gauge.SetFillAmount(0);
  SetShown(Panel_ClickToEscape, false);
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->Escape();
}

// ---- Use button -------------------------------------------------------------------------------------

// The ray passes through trigger volumes (an item's range among them): only a solid collider
// of the item's own object counts, and only while the player stands in that item's range.
void GameCanvas::CheckForInteractable() {
  engine::Camera* camera = engine::Camera::Main();
  // Without a main camera the previous interactable and button state stay as they were.
  if (!camera) return;
  // While hiding, the hiding place is what E uses (to leave it); a hiding place whose camera is
  // the main one would otherwise lose it to its own view and keep a keyboard player in for good.
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get(); hero && hero->isHiding) return;
  // The halves are whole pixels: 1920 by 1080 gives 960 and 540, and an odd size loses its half
  // pixel.
  const engine::Vector3 centre(static_cast<float>(engine::Screen::Width() / 2),
                               static_cast<float>(engine::Screen::Height() / 2), 0);
  engine::RaycastHit hit;
  Item_Script* item = nullptr;
  // The mask ~0 includes every layer, so a wall in front of an item stops the ray and the item
  // cannot be used through it.
  if (engine::Physics::Raycast(camera->ScreenPointToRay(centre), hit, kUseRayLength, ~0,
                               engine::QueryTriggerInteraction::Ignore) &&
      hit.gameObject())
    item = hit.gameObject()->GetComponent<Item_Script>();
  // Called on a miss as well, which clears the previous item as soon as the player looks away or
  // leaves its range.
  SetUsable(item && item->playerInRange ? item : nullptr);
}

void GameCanvas::SetUsable(Item_Script* item) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  // UseButton_Down and UseButton_Up read the item from the hero, so it must be set even when the
  // button needs no change.
  if (hero) hero->currentInteractable = item;
  // A carried box is put down with the use button wherever the player looks, so the button
  // stays while he carries one.
  const bool shown = item || (hero && hero->isHoldingBox);
  // This runs every frame, so an unchanged state returns here; otherwise the button's animation
  // would restart each time.
  if (!UseButton || shown == UseButton->ActiveSelf()) return;
  if (shown) {
    // The button is active before its animation starts and, in the other branch, still active
    // while the animation is stopped and reset.
    UseButton->SetActive(true);
    PlayUseButtonAnimation();
  } else {
    StopUseButtonAnimation();
    UseButton->SetActive(false);
  }
}

bool GameCanvas::UseButtonShown() const {
  return IsShown(UseButton);
}

void GameCanvas::PlayUseButtonAnimation() {
  if (!UseButton) return;
  if (auto* animator = UseButton->GetComponent<engine::Animator>()) {
    // Unscaled time keeps the button moving while the game's time scale is 0.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    // Restarts the state the animator is in from its beginning, so no state name has to be known
    // here.
    animator->Play(animator->CurrentStateName(), -1, 0);
  } else if (auto* clips = UseButton->GetComponent<engine::Animation>()) {
    clips->Play();
  }
}

void GameCanvas::StopUseButtonAnimation() {
  if (!UseButton) return;
  if (auto* animator = UseButton->GetComponent<engine::Animator>()) {
    // Rebinding returns the animator to its starting state, and evaluating with a step of 0
    // applies that pose without advancing time.
    animator->Rebind();
    animator->Evaluate(0);
  } else if (auto* clips = UseButton->GetComponent<engine::Animation>()) {
    clips->Stop();
  }
}

namespace {
// The current interactable when it is used by pressing and holding, else nullptr.
Item_Script* PressAndHoldItem() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  Item_Script* item = hero ? hero->currentInteractable.Get() : nullptr;
  // Items used in another way give nullptr, so pressing and releasing the button does nothing for
  // them through these handlers.
  return item && item->interactionType == InteractionType::PressAndHold ? item : nullptr;
}
}  // namespace

void GameCanvas::UseButton_Down() {
  if (Item_Script* item = PressAndHoldItem()) item->StartHoldUse();
}

void GameCanvas::UseButton_Up() {
  if (Item_Script* item = PressAndHoldItem()) item->StopHoldUse();
}

// ---- Fire/hit button ----------------------------------------------------------------------------------

void GameCanvas::Click_Hit() {
  Pistol_Script* pistol = Pistol_Script::Instance.Get();
  Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get();
  // The pistol is asked first, so the bat swings only when no grabbed, enabled pistol is there.
  // With neither, the click does nothing.
  if (pistol && pistol->isGrabbed && pistol->IsEnabled())
    pistol->Fire();
  else if (bat && bat->isGrabbed && bat->IsEnabled())
    bat->Hit();
}

void GameCanvas::Switch_HitButtonToPistol() {
  // The sprite tells the player which weapon the shared button works, and the ammunition panel
  // goes with the pistol only.
  if (Button_FireOrHit) Button_FireOrHit->SetSprite(Pistol_Fire);
  SetShown(Panel_Ammo, true);
}

void GameCanvas::Switch_HitButtonToBaseball() {
  if (Button_FireOrHit) Button_FireOrHit->SetSprite(BaseballStick_Hit);
  SetShown(Panel_Ammo, false);
}

void GameCanvas::Activate_FiringButton() {
  // With keyboard and mouse the on-screen button is not brought up. Hiding it below has no such
  // condition, so it works in both modes.
  if (!KeyboardAndMouse()) SetShown(Button_Hit, true);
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
  // Shows the two numbers as given, for example 5 and 8 as "5/8".
  if (Text_Ammo) Text_Ammo->SetText(std::to_string(i) + "/" + std::to_string(capacity));
}

// ---- Flashlight and blue mode ---------------------------------------------------------------------------

void GameCanvas::Activate_FlashLightButton() {
  SetShown(Button_Flashlight, true);
}

void GameCanvas::FlashLight_Click() {
  if (FlashLight_Script* light = FlashLight_Script::Instance.Get()) light->FlashLight_Decision(true);
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Flashlight_Open();
  // Where blue mode is not allowed the button has nothing more to offer after this click and is
  // hidden. Otherwise it stays and takes the blue colour.
  if (!FlashLight_Script::BlueModeAllowed()) {
    SetShown(Button_Flashlight, false);
    return;
  }
  if (Button_Flashlight)
    if (auto* image = Button_Flashlight->GetComponent<engine::Image>()) image->color = BlueLightcolor;
}

void GameCanvas::FlashLight_BlueEffect_Down() {
  engine::Light* beam = Beam();
  // A beam exists only when the flashlight instance does, so the battery can be read without a
  // second test; the order of these conditions must be kept. A beam that is already blue is left
  // alone, so a held button does not repeat the sound.
  if (!beam || !beam->IsEnabled() || isFlashBlueNow || FlashLight_Script::Instance->BlueBattery <= 0 ||
      !FlashLight_Script::BlueModeAllowed())
    return;
  isFlashBlueNow = true;
  beam->color = engine::Color{0, 0, 1, 1};
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Flashlight_Close();
}

void GameCanvas::FlashLight_BlueEffect_Up() {
  engine::Light* beam = Beam();
  // Releasing the button counts only if the beam was actually turned blue, so a press refused for
  // an empty battery needs no undoing.
  if (!beam || !beam->IsEnabled() || !isFlashBlueNow || !FlashLight_Script::BlueModeAllowed()) return;
  FlashLight_Script::Instance->StopAudioBlueLight();
  isFlashBlueNow = false;
  beam->color = engine::Color{1, 1, 1, 1};
  // The normal beam is restored with fixed values, white at intensity 3, not with values saved
  // when blue mode began.
  beam->intensity = 3.0f;
}

void GameCanvas::Click_Button_HideOut() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  // The button works only for a hero who is hiding and whose hiding place is known; the call then
  // goes to that place.
  if (!hero || !hero->isHiding || !hero->hidingPlace) return;
  hero->hidingPlace->Hide();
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
  // The inventory has already stopped the player and freed the pointer, so pausing on top of it is
  // refused.
  if (Inventory_Manager::IsOpen()) return;
  if (KeyboardAndMouse()) ConfinePointer();
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->DeactivatePlayer();
  SetCameraLook(false);
  // Waits counted in game time, such as a hint's display, stand still until Click_Continue
  // restores the scale.
  engine::Time::SetTimeScale(0);
  isPaused = true;
  SetShown(Panel_Pause, true);
  SetShown(Panel_GameUI, false);
}

void GameCanvas::Click_Continue() {
  // The steps from here mirror Click_Pause; anything added to one side needs its counterpart on
  // the other.
  if (KeyboardAndMouse()) LockPointer();
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->ActivatePlayerInputs();
  SetCameraLook(true);
  engine::Time::SetTimeScale(1);
  isPaused = false;
  SetShown(Panel_Pause, false);
  // Settings opened from the pause panel are closed too, so continuing from either panel leaves a
  // clear screen.
  SetShown(Panel_Settings, false);
  SetShown(Panel_GameUI, true);
}

void GameCanvas::Click_Settings() {
  // Only the panels are exchanged: isPaused and the time scale stay as Click_Pause left them.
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
  // MainMenu_Canvas::Start sets the time scale back to 1 and releases the pointer, so neither is
  // done here.
  engine::SceneManager::LoadScene(SceneIndices::MainMenu);
}

// ---- Game over
// ------------------------------------------------------------------------------------------------

namespace {
bool DiesByHealth() {
  return GameManager::Instance && GameManager::Instance->gameType == GameType::DieWhenYourHealthIsRunOut;
}
}  // namespace

void GameCanvas::Show_GameOverPanel() {
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->DeactivatePlayer();
  SetCameraLook(false);
  // Also keeps FollowLevelPanels from giving walking back when a level panel closes after the
  // player has lost.
  isGameOver = true;
  // Where running out of health ends the game the panel comes after 1 s, otherwise after 3 s.
  StartSequence(WaitAndShowGameOver(DiesByHealth() ? 1 : 3));
}

engine::Task GameCanvas::WaitAndShowGameOver(int time) {
  ConfinePointer();
  SetCameraLook(false);
  // The camera's own clip is the fall of a player beaten to death.
  if (Camera_Look* look = Camera_Look::Instance.Get(); look && DiesByHealth())
    if (auto* clips = look->GetComponent<engine::Animation>()) clips->Play();
  co_await engine::Wait(static_cast<float>(time));
  // Time is stopped only after the wait: the wait counts game time, and at a scale of 0 it would
  // never end.
  engine::Time::SetTimeScale(0);
  SetShown(Panel_GameUI, false);
  SetShown(Panel_GameOver, true);
}

// ---- Notes
// ------------------------------------------------------------------------------------------------------

void GameCanvas::Show_Note(const std::string& text) {
  SetShown(Panel_GameUI, false);
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->DeactivatePlayer();
  SetShown(Panel_Note, true);
  // Control names are filled into the text when the note opens, so the label receives the finished
  // wording.
  if (Panel_Note_Text)
    if (auto* label = Panel_Note_Text->GetComponent<engine::Text>()) label->SetText(WithControlNames(text));
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Note_Reading();
  // Keyboard play closes the note with a key, so the button's label names it.
  if (KeyboardAndMouse() && Button_Close_Note_Text) Button_Close_Note_Text->SetText("CLOSE (E)");
}

void GameCanvas::Hide_Note() {
  SetShown(Panel_GameUI, true);
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->ActivatePlayerInputs();
  // Show_Note does not set CurrentNote; whoever opens a note must set it, since the panel is
  // closed and emptied here only for a known note.
  if (CurrentNote) {
    CurrentNote->Unread();
    SetShown(Panel_Note, false);
    if (Panel_Note_Text)
      if (auto* label = Panel_Note_Text->GetComponent<engine::Text>()) label->SetText("");
  }
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Item_Close();
}

void GameCanvas::Click_ShowNote() {
  // Clears the view and stops the player; the note panel itself is opened by Show_Note.
  SetShown(Panel_GameUI, false);
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->DeactivatePlayer();
}

// ---- Inventory
// --------------------------------------------------------------------------------------------------

void GameCanvas::Click_Inventory() {
  Pistol_Script* pistol = Pistol_Script::Instance.Get();
  Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get();
  // The inventory neither opens nor closes during a shot or a swing, so the weapon cannot be
  // changed halfway through.
  if ((pistol && pistol->IsEnabled() && pistol->isFiring) || (bat && bat->IsEnabled() && bat->isHitting))
    return;
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  Inventory_Manager* inventory = Inventory_Manager::Instance.Get();
  // The panel's own visibility decides the direction, so the same click opens and closes and no
  // separate flag has to be kept in step.
  if (IsShown(Panel_Inventory)) {
    SetShown(Panel_Inventory, false);
    // Called on closing as well as on opening, both times after the panel's state has changed;
    // that order should be kept.
    if (inventory) inventory->Show_Inventory();
    if (KeyboardAndMouse()) LockPointer();
    if (hero) {
      // Undoes the DeactivatePlayer of the opening branch, as the camera look below is undone too.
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
  if (inventory) inventory->Show_Inventory();
  // The pointer is freed in both control modes, while closing locks it again for keyboard play
  // only.
  ConfinePointer();
  if (hero) hero->DeactivatePlayer();
  SetCameraLook(false);
  SetShown(Button_Inventory, false);
}

void GameCanvas::Click_Inventory_UseIt() {
  if (Inventory_Manager* inventory = Inventory_Manager::Instance.Get()) inventory->Use_Item();
}
void GameCanvas::Click_Inventory_Drop() {
  if (Inventory_Manager* inventory = Inventory_Manager::Instance.Get()) inventory->Drop_Item();
}
void GameCanvas::Click_Inventory_Left() {
  if (Inventory_Manager* inventory = Inventory_Manager::Instance.Get()) inventory->Go_Left();
}
void GameCanvas::Click_Inventory_Right() {
  if (Inventory_Manager* inventory = Inventory_Manager::Instance.Get()) inventory->Go_Right();
}

void GameCanvas::Click_Inventory_NoHands() {
  // The sequence is started on the hero, not on the canvas, so it belongs to the object whose
  // hands it hides.
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) hero->StartSequence(hero->HideHands());
  // The same toggle as the inventory button: chosen from the open inventory, it closes it and
  // returns control to the player.
  Click_Inventory();
}

// ---- Ladder
// -------------------------------------------------------------------------------------------------------

void GameCanvas::Drop_GrabbedLadder(engine::Transform& LadderPutPoint) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  // Without a carried ladder nothing happens, and the put point stays for a later attempt.
  if (!hero || !hero->Carrying_Ladder) return;
  engine::GameObject& ladder = *hero->Carrying_Ladder;
  ladder.SetActive(true);
  // Detached before it is placed, so the scale copied below is not multiplied by the scale of a
  // former parent.
  ladder.transform.SetParent(nullptr);
  ladder.transform.SetPosition(LadderPutPoint.Position());
  ladder.transform.SetEulerAngles(LadderPutPoint.EulerAngles());
  ladder.transform.SetLocalScale(LadderPutPoint.LocalScale());
  // Switched on again so that the placed ladder is solid.
  if (auto* box = ladder.GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  ladder.tag = "Untagged";
  // A set-up ladder is plain level geometry from then on: its interactable parts go at the end
  // of the frame.
  if (auto* flag = ladder.GetComponent<Ladder_Script>()) {
    // Destroying takes effect at the end of the frame, so the flag tells code that still finds the
    // component that the ladder is in place.
    flag->isPut = true;
    engine::Destroy(flag);
  }
  if (auto* item = ladder.GetComponent<Item_Script>()) engine::Destroy(item);
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_Item_Grab();
  // Ends the carrying; a further call then returns at the test above.
  hero->Carrying_Ladder = nullptr;
  // Destroyed last, after its position, angles and scale have been read. Each put point therefore
  // takes one ladder, and the caller must not use it afterwards.
  engine::Destroy(&LadderPutPoint.gameObject);
}

}  // namespace Varkhold
