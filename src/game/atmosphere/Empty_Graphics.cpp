/*
 * Registers two fields inherited from engine::Graphic and overrides Draw with an empty body.
 */
#include "game/atmosphere/Empty_Graphics.h"

#include "engine/content/FieldCodec.h"

namespace Varkhold {

void Empty_Graphics::Register(engine::TypeBuilder<Empty_Graphics>& t) {
  using E = Empty_Graphics;
  // A pointer to an inherited member has the base class's type, so the casts turn it into one of
  // Empty_Graphics.
  t.Field("color", static_cast<engine::Color E::*>(&engine::Graphic::color))
      .Field("raycastTarget", static_cast<bool E::*>(&engine::Graphic::raycastTarget));
}

void Empty_Graphics::Draw(engine::UiBatch&, const engine::Matrix4&, const engine::UiRect&, float) const {}

}  // namespace Varkhold
