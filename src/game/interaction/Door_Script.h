// Door_Script and Door_Script1: hinged doors, possibly locked and opened by the matching key
// in the player's hands. A door finds its partner leaf within 4 m; the second variant swings
// its partner with it.
//
// - Both variants share their fields and the whole attempt (DoorLeaf); they differ only in
//   their clip names and in whether an unlocked use also tries the partner.
// - Attempts closer than 1 s of game time to the last accepted one are ignored, whoever makes
//   them (the player or the partner), which is what ends the partners' calls into each other.
// - Clips are played by name on the door's own clip player; closing runs the open clip
//   backwards from its end.
#pragma once

#include <string>

#include "engine/anim/Animation.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class HeroPlayer_Script;

// `Leaf` is the concrete door class. It provides
//   static constexpr bool kSwingsPartner;        // an unlocked use also tries the partner
//   static const char* OpenClip(bool leftDoor);  // open (and, backwards, close)
//   static const char* TryClip(bool leftDoor);   // the rattle of a locked attempt
template <class Leaf>
class DoorLeaf : public engine::Component {
 public:
  bool isLocked = false;
  bool giveLockMessage = false;
  bool isOpened = false;
  int KeyID_ToOpen = 0;
  engine::Ref<engine::Animation> animation;
  bool leftDoor = false;
  float LastTimeTry = 0;

  void Start() override;

  void TryToOpen();
  // Opens the door half a second later; the coming attempt passes the 1 s spacing.
  engine::Task OpenTheDoor();
  void UnlockAndOpen();

 protected:
  static void RegisterDoor(engine::TypeBuilder<Leaf>& t);

 private:
  Leaf* FindPartner() const;
  void StartOpening();
  void SwingOpenOrShut();
  void Unlock(HeroPlayer_Script& hero);
  void Rattle(const std::string& message);
  void PlayClip(const char* name, bool backwards);
};

class Door_Script final : public DoorLeaf<Door_Script> {
 public:
  static constexpr bool kSwingsPartner = false;
  static const char* OpenClip(bool left) {
    return left ? "Custom_Animation_DoorLeft_Open" : "Custom_Animation_DoorRight_Open";
  }
  static const char* TryClip(bool left) {
    return left ? "Custom_Animation_DoorLeft_Try" : "Custom_Animation_DoorRight_Try";
  }

  static void Register(engine::TypeBuilder<Door_Script>& t) { RegisterDoor(t); }
};

class Door_Script1 final : public DoorLeaf<Door_Script1> {
 public:
  static constexpr bool kSwingsPartner = true;
  // This variant has one clip per leaf: a locked attempt swings it through its open clip.
  static const char* OpenClip(bool left) { return left ? "lr" : "rr"; }
  static const char* TryClip(bool left) { return OpenClip(left); }

  static void Register(engine::TypeBuilder<Door_Script1>& t) { RegisterDoor(t); }
};

extern template class DoorLeaf<Door_Script>;
extern template class DoorLeaf<Door_Script1>;

}  // namespace Varkhold
