// ShowMediumBanner and its twin MrecShowandhide: the medium rectangle is on screen while the
// object they sit on is enabled. Enabled before the rectangle has loaded, nothing shows.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"

namespace Varkhold {

class ShowMediumBanner final : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<ShowMediumBanner>&) {}
  void OnEnable() override;
  void OnDisable() override;
};

class MrecShowandhide final : public engine::Component {
 public:
  static void Register(engine::TypeBuilder<MrecShowandhide>&) {}
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Varkhold
