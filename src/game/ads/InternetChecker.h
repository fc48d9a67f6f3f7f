// InternetChecker: watches network reachability every `checkInterval` seconds of game time.
// While offline it shows `noInternetPanel` and stops game time; `tryAgainButton` re-checks at
// once. Its own wait stands still while time is stopped, so after going offline only the
// try-again button or a return to the foreground (which restarts time) lets it check again.
//
// It survives scene loads; it belongs in a scene loaded once per launch (no duplicate guard).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "engine/ui/Button.h"

namespace Varkhold {

class InternetChecker final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> noInternetPanel;
  engine::Ref<engine::Button> tryAgainButton;
  float checkInterval = 3;
  bool isConnected = true;

  static void Register(engine::TypeBuilder<InternetChecker>& t);

  void Awake() override;

  bool IsInternetAvailable() const;
  void HandleConnectionChange(bool connected);
  void OnTryAgainClicked();

 private:
  engine::Task CheckLoop();
};

}  // namespace Varkhold
