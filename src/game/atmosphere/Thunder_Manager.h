// Thunder_Manager: lightning. At random intervals its light flashes a few times while a
// thunder sound plays. Designer events switch between a loud, frequent setting
// (IncreaseVolume) and a quiet, rare one (DecreaseVolume).
//
// - The first gap is drawn from the scene's range (5 to 10 s by default); later gaps from
//   10 to 30 s, or whatever range the last setting chose.
// - Each thunder toggles the light `count` times and leaves it off. A thunder that comes while
//   the previous one still flashes runs beside it, each counting its own toggles.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Task.h"

namespace Varkhold {

class Thunder_Manager final : public engine::Component {
 public:
  engine::Ref<engine::Light> testLight;
  float anonymousWaitTime = 0;
  float maxWaitTime = 0;
  float LastThunderTime = 0;
  float ThunderPeriod = 0;
  float ThunderPeriodMin = 5;
  float ThunderPeriodMax = 10;
  std::vector<engine::AudioClip> thunderSounds;
  engine::Ref<engine::AudioSource> audioSource;
  int count = 0;  // toggles drawn for the latest thunder

  static void Register(engine::TypeBuilder<Thunder_Manager>& t);

  void Start() override;
  void Update() override;

  engine::Task Flashing(int toggles);
  void DecreaseVolume();
  void IncreaseVolume();
};

}  // namespace Varkhold
