// LevelCompleteTrigger: the exit of one level of the in-scene level sequence. The player
// entering it completes the level; the trigger then removes itself, so it fires once.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

class LevelCompleteTrigger final : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
