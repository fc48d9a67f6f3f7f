// Lock_Manager: the padlock on a chest, a timing puzzle. A needle sweeps between -80 and +80
// degrees; releasing the pointer stops it, and a stop within 19 degrees of the randomly placed
// mark opens the chest. A miss shakes the padlock and frees the needle 2 s later.
//
// - It starts when its padlock object is first activated (the chest's first use).
// - Readings are local z rotations normalised to [0, 360), compared as plain numbers.
#pragma once

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Chest_Script;

class Lock_Manager final : public engine::Component {
 public:
  engine::Ref<engine::Animation> lockAnim;
  std::vector<engine::AnimationClip> clips;  // failed-attempt shakes; one of the first two plays
  bool isLocked = true;
  engine::Ref<engine::GameObject> lockItem;       // the mark
  engine::Ref<engine::GameObject> rotatableItem;  // the needle
  engine::Ref<engine::GameObject> lockObject;     // the whole padlock, hidden when solved
  float angle = 0;
  float offset = 0;  // sweep speed, degrees per second
  engine::Ref<Chest_Script> treasureScript;
  bool state = false;  // true while the angle increases
  bool selected = false;
  bool firstselect = false;

  static void Register(engine::TypeBuilder<Lock_Manager>& t);

  void Start() override;
  void Update() override;

  void OpenTreasure();
  void SetSelectable();

 private:
  void Sweep();
  void Release();
};

}  // namespace Varkhold
