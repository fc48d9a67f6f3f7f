// Empty_Graphics: an invisible UI element. It draws nothing but takes the pointer like any
// other graphic, so it makes an invisible touch area.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace Varkhold {

class Empty_Graphics final : public engine::Graphic {
 public:
  static void Register(engine::TypeBuilder<Empty_Graphics>& t);

  void Draw(engine::UiBatch& batch, const engine::Matrix4& toScreen, const engine::UiRect& rect,
            float alpha) const override;
};

}  // namespace Varkhold
