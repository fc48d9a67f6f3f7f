// ShowBannersOnStart: asks the ad manager for both small banners when its scene starts, as a
// level or menu does.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace Varkhold {

class ShowBannersOnStart final : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<ShowBannersOnStart>&) {}
  void Start() override;
};

}  // namespace Varkhold
