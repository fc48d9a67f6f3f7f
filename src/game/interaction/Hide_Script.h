// Hide_Script: a bed or wardrobe the player hides in, swapping his view for the hiding
// place's own camera. Ladder_Script: the flag that tells a set-up ladder from a movable one.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Hide_Script final : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
  float lastHidingTime = 0;

  static void Register(engine::TypeBuilder<Hide_Script>& t);

  void Hide();
};

class Ladder_Script final : public engine::Component {
 public:
  bool isPut = false;

  static void Register(engine::TypeBuilder<Ladder_Script>& t);
};

}  // namespace Varkhold
