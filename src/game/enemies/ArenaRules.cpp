/*
 * Turns three designer operations into one call of Apply, which overwrites the level's rule fields
 * and then updates the HUD.
 */
#include "game/enemies/ArenaRules.h"

#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"

namespace Varkhold {

void ArenaRules::Register(engine::TypeBuilder<ArenaRules>& t) {
  t.Op("UseHealthRule", &ArenaRules::UseHealthRule)
      .Op("UseCatchRule", &ArenaRules::UseCatchRule)
      .Op("UseCatchRuleWithoutEscape", &ArenaRules::UseCatchRuleWithoutEscape);
}

void ArenaRules::UseHealthRule() {
  Apply(GameType::DieWhenYourHealthIsRunOut, true, "Demons strike now: watch your health.");
}

void ArenaRules::UseCatchRule() {
  Apply(GameType::DieWhenYouAreCaught, true, "Demons catch now: tap to break free!");
}

void ArenaRules::UseCatchRuleWithoutEscape() {
  Apply(GameType::DieWhenYouAreCaught, false, "Demons catch now, and nobody escapes.");
}

void ArenaRules::Apply(GameType type, bool escape, std::string hint) {
  GameManager* rules = GameManager::Instance.Get();
  // Without a level there are no rules to change, so no hint appears either.
  if (!rules) return;
  rules->gameType = type;
  rules->canPlayerEscapeByClickEnough = escape;
  if (GameCanvas* hud = GameCanvas::Instance.Get()) {
    // The rules are already written here and hold even without a HUD. A level that hides its
    // health bar keeps it hidden.
    if (rules->showHealthBar) SetShown(hud->Panel_Health, type == GameType::DieWhenYourHealthIsRunOut);
    hud->StartSequence(hud->ShowHintInTime(std::move(hint)));
  }
}

}  // namespace Varkhold
