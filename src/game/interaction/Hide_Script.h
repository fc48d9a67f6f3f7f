// Hide_Script: a bed or wardrobe the player hides in, swapping his view for the hiding
// place's own camera. Ladder_Script: the flag that tells a set-up ladder from a movable one.
//
// - Hide enters this hiding place, or leaves when the player is hiding (the HUD's leave button
//   and the keyboard's E always call it on HeroPlayer_Script::hidingPlace, whatever its camera
//   sees). Calls within 0.25 s of game time of the last accepted one on the same hiding place
//   are ignored. The leave button shows while the player hides, in both control schemes.
// - While hiding, the player's object is inactive (no movement, no colliders, no per-frame
//   step) and the hiding place's camera object is the active view.
// - A ladder is set up by GameCanvas::Drop_GrabbedLadder, which marks it put and removes its
//   interactable parts.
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
