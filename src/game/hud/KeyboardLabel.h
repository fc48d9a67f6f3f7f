// KeyboardLabel: the text a label reads in keyboard-and-mouse play, where the on-screen button
// it belongs to answers a key (KeyboardControls) or a click rather than a tap: "OK (E)",
// "LEAVE (E)", "CLOSE (Tab)". In touch play the label keeps the text the scene gave it.
//
// - Sits on an object with a Text; it sets that text once, when it starts.
//
// WithControlNames fills the control names into a text meant for the player (a note, a hint)
// for the scheme being played: {use}, {light}, {bag}, {pause}, {leave}.
#pragma once

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class KeyboardLabel final : public engine::Component {
 public:
  std::string keyboardText;

  static void Register(engine::TypeBuilder<KeyboardLabel>& t);
  void Start() override;
};

std::string WithControlNames(std::string text);

}  // namespace Varkhold
