// ShowHandOneTime: a pointing-hand hint that stays on screen until `showDuration` seconds of
// game time after the player first uses the control it belongs to, and never shows again: the
// flag under `key` is stored (and written at once) when the hint goes away.
//
// - The control's click is bound to OnClick_ShowHand in the scene.
// - Several uses within the duration each run their own sequence; each hides the hand and
//   stores the flag at its end.
#pragma once

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"

namespace Varkhold {

class ShowHandOneTime final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> handObject;
  float showDuration = 2;
  std::string key = "HandShownOnce";

  static void Register(engine::TypeBuilder<ShowHandOneTime>& t);

  void Start() override;

  void OnClick_ShowHand();
  engine::Task ShowHandRoutine();

 private:
  bool AlreadyShown() const;
};

}  // namespace Varkhold
