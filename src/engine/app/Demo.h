// Small components for the demo scene and for trying the engine without the game.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Turns its object about its local axes, in degrees per second of game time.
class Spinner final : public Component {
 public:
  Vector3 degreesPerSecond{0, 45, 0};
  static void Register(TypeBuilder<Spinner>& t);
  void Update() override;
};

// Logs a line every `interval` seconds of game time, through a timed sequence.
class Heartbeat final : public Component {
 public:
  float interval = 1.0f;
  std::string message = "tick";
  int beats = 0;
  static void Register(TypeBuilder<Heartbeat>& t);
  void Start() override;
  void Beat();
};

}  // namespace engine
