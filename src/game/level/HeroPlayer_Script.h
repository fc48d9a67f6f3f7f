// HeroPlayer_Script: the player's state. Health, the interactable in reach, the hand objects
// showing what is held, the key in hand, the hiding, carrying and busy flags, and the
// caught-and-escape and death sequences.
//
// - One per level scene, on the player's object, reached through `Instance`.
// - Nothing here is saved: every scene load starts at 100 health with empty hands.
// - Timed steps (hand switches, the escape deadline) run in game time.
#pragma once

#include <vector>

#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/movement/FirstPerson_Controller.h"
#include "game/weapons/FlashLight_Script.h"

namespace Varkhold {

struct HandSwitch;

class HeroPlayer_Script final : public engine::Component {
 public:
  static inline engine::Ref<HeroPlayer_Script> Instance;

  engine::Ref<engine::GameObject> LadderPointInCamera;
  engine::Ref<FirstPerson_Controller> firstPersonController;
  engine::Ref<engine::CharacterController> characterController;
  engine::Ref<engine::GameObject> DemonComingPoint;
  int Health = 100;
  std::vector<int> Keys_Grabbed;
  engine::Ref<engine::GameObject> Carrying_Ladder;
  engine::Ref<engine::GameObject> FPSHands;
  engine::Ref<FlashLight_Script> FlashLight;
  bool isHoldingBox = false;
  engine::Ref<engine::GameObject> Hand_FlashLight;
  engine::Ref<engine::GameObject> Hand_Pistol;
  engine::Ref<engine::GameObject> Hand_Baseball;
  engine::Ref<engine::GameObject> Hand_Key;
  bool isHiding = false;
  engine::Ref<Hide_Script> hidingPlace;  // the one in use, kept after leaving
  engine::Ref<engine::GameObject> MainCamera;
  bool isCaughtByEnemy = false;
  int currentKeyIdinHands = -1;
  bool isHeroBusy = false;
  float lastInteractionTime = 0;
  engine::Ref<Item_Script> currentInteractable;  // the interactable in reach

  static void Register(engine::TypeBuilder<HeroPlayer_Script>& t);

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetHeroBusy(bool b);
  bool GetHeroBusy() const { return isHeroBusy; }
  int GetCurrentKey() const { return currentKeyIdinHands; }
  void ToggleHandObjects();
  engine::Task HideHands();

  void GetCaught();
  engine::Task Die();
  void Escape();
  void GetDamage(int Damage);
  void Get_Health();
  void Grab_Key(int ID);

  void Take_Key_OnHand(int keyID);
  void Take_Pistol_OnHand();
  void Take_BaseballBat_OnHand();
  engine::Task ActivateKey();
  engine::Task ActivatePistol();
  engine::Task ActivateBaseballBat();

  void ActivatePlayer();
  void ActivatePlayerInputs();
  void DeactivatePlayer();
  void ChangeTag(bool hide);

 private:
  engine::Ref<Item_Script> announcedInteractable_;  // the last one written to the log

  void PlaySwitchMotion();
  engine::Task SwitchHands(const HandSwitch& to);
  void SetMovementEnabled(bool enabled);
};

}  // namespace Varkhold
