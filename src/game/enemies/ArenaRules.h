// ArenaRules: the switches of the test level's demon arena, which change how a demon ends the
// player so that every rule can be tried in one level: strikes that wear the health down, a
// catch with the escape window, and a catch that kills at once.
//
// - Each operation writes the level's rules (GameManager) and names the rule on the HUD. The
//   demons read the rules when they attack, so the change holds from their next attack.
// - Level tooling: designer events call it; nothing else relies on it.
#pragma once

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

class ArenaRules final : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<ArenaRules>& t);

  void UseHealthRule();
  void UseCatchRule();
  void UseCatchRuleWithoutEscape();

 private:
  void Apply(GameType type, bool escape, std::string hint);
};

}  // namespace Varkhold
