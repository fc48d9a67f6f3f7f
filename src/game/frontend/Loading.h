// Loading: a timed loading screen — a progress bar filled over `loadingDuration` seconds of game
// time, a hint message changed about once a second and a slideshow of background pictures —
// that loads nothing itself. On the start-up screen (`SplashScene`) it then loads the scene
// after it.
//
// - Every enabling starts the presentation from 0 and asks for the menu music; disabling stops
//   it, so a screen switched off and on again runs once, from the start.
// - The pictures advance evenly over the duration in list order and the last one stays; the
//   messages come in random order (the same one may come twice).
// - The bar is optional. The text is required when there are messages (the scene is refused
//   without it); empty lists leave the text and picture as designed.
#pragma once

#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace Varkhold {

class Loading final : public engine::Component {
 public:
  engine::Ref<engine::Slider> loadingBar;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Image> backgroundImage;
  float loadingDuration = 12;
  std::vector<engine::Sprite> backgroundSprites;
  std::vector<std::string> messages;
  bool SplashScene = false;
  float elapsedTime = 0;
  int currentBgIndex = 0;

  static void Register(engine::TypeBuilder<Loading>& t);

  void OnEnable() override;
  void OnDisable() override;

  // The presentation, one step a frame, then the finish.
  engine::Task RunLoading();

 private:
  void ShowMessage(const std::string& message);
  void ShowPicture(int index);
  void Finish();
  engine::SequenceHandle run_ = 0;
};

}  // namespace Varkhold
