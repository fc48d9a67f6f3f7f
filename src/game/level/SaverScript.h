// SaverScript: a checkpoint trigger. The player entering it records its rank in the
// preferences store when that rank is beyond the one stored, so progress only moves forward.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class SaverScript final : public engine::Component {
 public:
  int SavingIndex = 0;

  static void Register(engine::TypeBuilder<SaverScript>& t);

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Varkhold
