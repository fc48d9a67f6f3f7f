// GameCanvas: the level's screen-space HUD. It holds the HUD elements the designer placed,
// gives gameplay feedback (use button, warnings and hints, health, blood and healing flashes,
// the escape gauge, the fire/hit button, the flashlight button) and hosts the handlers the
// on-screen controls and panels are bound to (pause, settings, restart, back to menu, game
// over, notes, inventory, ladder drop).
//
// - One per level scene, reached through `Instance`; it never creates HUD elements.
// - Timed feedback runs as sequences on the canvas in game time: it stands still while time
//   is stopped.
// - Element fields left empty in a scene are skipped.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/interaction/Item_Script.h"
#include "game/interaction/Note_Script.h"

namespace Varkhold {

class GameCanvas final : public engine::Component {
 public:
  static inline engine::Ref<GameCanvas> Instance;

  // ---- In-play HUD -------------------------------------------------------------------------
  engine::Ref<engine::GameObject> ENV;
  engine::Ref<engine::GameObject> UseButton;
  engine::Ref<engine::Image> image_Blinking;
  engine::Ref<engine::Image> image_Healing;
  engine::Ref<engine::GameObject> Indicator_BlueLight;
  engine::Ref<engine::GameObject> Panel_ClickToEscape;
  engine::Ref<engine::Image> Image_ClickToEscape;
  engine::Ref<engine::Image> Image_BlueLight;
  engine::Ref<engine::GameObject> Panel_WarningPanel;
  engine::Ref<engine::GameObject> Button_Flashlight;
  engine::Ref<engine::GameObject> Button_Jump;
  engine::Ref<engine::GameObject> Button_Crouch;
  engine::Ref<engine::GameObject> Button_Sprint;
  engine::Ref<engine::GameObject> Image_CaughtBlood;
  engine::Ref<engine::GameObject> Button_Pause;
  engine::Color BlueLightcolor{0, 0, 1, 1};
  engine::Ref<engine::GameObject> Panel_GameUI;
  engine::Ref<engine::GameObject> Panel_Health;
  engine::Ref<engine::Image> Slider_Stamina;
  engine::Ref<engine::GameObject> Panel_Ammo;
  engine::Ref<engine::GameObject> Button_HideOut;
  engine::Ref<engine::Image> Image_Sprite_Blood;
  engine::Ref<engine::GameObject> Controller_Joystick;
  engine::Ref<engine::GameObject> Controller_Touchpad;
  engine::Ref<engine::Text> Text_Health;
  engine::Ref<engine::Text> Text_Ammo;
  bool isFlashBlueNow = false;
  engine::Ref<engine::GameObject> Button_Hit;
  engine::Ref<engine::GameObject> Crosshair;
  engine::Sprite Pistol_Fire;
  engine::Sprite BaseballStick_Hit;
  engine::Ref<engine::Image> Button_FireOrHit;
  bool isDroppingSomething = false;

  // ---- Panels ------------------------------------------------------------------------------
  engine::Ref<engine::GameObject> Panel_Pause;
  engine::Ref<engine::GameObject> Panel_Settings;
  engine::Ref<engine::GameObject> Panel_GameOver;
  engine::Ref<engine::GameObject> Panel_Note;
  engine::Ref<engine::GameObject> Panel_Note_Text;
  engine::Ref<engine::Text> Button_Close_Note_Text;
  engine::Ref<Note_Script> CurrentNote;  // the note being read
  engine::Ref<engine::GameObject> Panel_Inventory;
  engine::Ref<engine::GameObject> Button_Inventory;
  engine::Ref<engine::GameObject> Button_Inventory_Use;
  engine::Ref<engine::Text> Text_Current_Object_Name;
  bool isGameOver = false;
  bool isPaused = false;

  static void Register(engine::TypeBuilder<GameCanvas>& t);

  void Awake() override;
  void Update() override;

  // ---- Prompts and hints -------------------------------------------------------------------
  void ShowWarningPanel(const std::string& text);
  void Show_Warning(const std::string& textID);
  void Hide_Warning();
  void ShowHint(const std::string& text);
  engine::Task ShowHintInTime(std::string text);
  // The player did what the hint asks: it goes now, or never shows if it is still waiting.
  void DismissHint(const std::string& text);

  // ---- Health and effects ------------------------------------------------------------------
  void UpdateHealth();
  engine::Task HealingEffect();
  void IncreaseHealth();
  void Show_Blood_Effect();
  engine::Task HideEffect();
  void Blink();

  // ---- Escape gauge, use button, weapons, flashlight, hiding -------------------------------
  void Click_Escape();
  // Decides, once a frame, what the player can use and so whether the use button shows: an
  // item whose solid collider on its own object the screen-centre ray meets within 3 units
  // while the player stands in its range, or the box he carries (the button puts it down).
  void CheckForInteractable();
  // Whether the use button is up; nothing but CheckForInteractable changes it during play.
  bool UseButtonShown() const;
  void PlayUseButtonAnimation();
  void StopUseButtonAnimation();
  void UseButton_Down();
  void UseButton_Up();
  void Click_Hit();
  void Switch_HitButtonToPistol();
  void Switch_HitButtonToBaseball();
  void Activate_FiringButton();
  void Deactivate_FiringButton();
  void Activate_PistolPanel();
  void Deactivate_PistolPanel();
  void Update_Text_Ammo(int i, int capacity);
  void Activate_FlashLightButton();
  void FlashLight_Click();
  void FlashLight_BlueEffect_Down();
  void FlashLight_BlueEffect_Up();
  void Click_Button_HideOut();
  void Show_GameUI();
  void Hide_GameUI();

  // ---- Panels ------------------------------------------------------------------------------
  void Click_Pause();
  void Click_Continue();
  void Click_Settings();
  void Click_Close_Settings();
  void Click_Restart();
  void Click_BacktoMenu();
  void Show_GameOverPanel();
  engine::Task WaitAndShowGameOver(int time);
  void Show_Note(const std::string& text);
  void Hide_Note();
  void Click_ShowNote();
  void Click_Inventory();
  void Click_Inventory_UseIt();
  void Click_Inventory_Drop();
  void Click_Inventory_Left();
  void Click_Inventory_Right();
  void Click_Inventory_NoHands();
  void Drop_GrabbedLadder(engine::Transform& LadderPutPoint);

 private:
  void SetUsable(Item_Script* item);
  void FollowLevelPanels();
  engine::Text* WarningText() const;

  bool levelPanelUp_ = false;
  std::string dismissedHint_;
};

// Shows or hides a HUD object; an unset reference is skipped.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
bool IsShown(const engine::Ref<engine::GameObject>& object);

}  // namespace Varkhold
