/*
 * Plays the presentation as one sequence, whose handle is kept in run_ so that enabling can
 * restart it and disabling can stop it. Each frame adds its time to elapsedTime, and the bar, the
 * hint and the picture are all worked out from that one sum. When the sum reaches the duration the
 * sequence calls Finish, which may change the scene.
 */
#include "game/frontend/Loading.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/LoadContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/core/SceneIndices.h"
#include "game/frontend/AudioManager.h"

namespace Varkhold {

void Loading::Register(engine::TypeBuilder<Loading>& t) {
  using L = Loading;
  t.Field("loadingBar", &L::loadingBar)
      .Field("loadingText", &L::loadingText)
      .Field("backgroundImage", &L::backgroundImage)
      .Field("loadingDuration", &L::loadingDuration)
      .Field("backgroundSprites", &L::backgroundSprites)
      .Field("messages", &L::messages)
      .Field("SplashScene", &L::SplashScene)
      .Field("elapsedTime", &L::elapsedTime)
      .Field("currentBgIndex", &L::currentBgIndex);
  t.Validate([](const L& loading, engine::ValidationReport& report) {
    if (!loading.messages.empty() && !loading.loadingText)
      report.Error(loading, "has messages but no loadingText to show them in; set loadingText");
  });
}

void Loading::OnEnable() {
  // Any earlier run is stopped first, so two sequences never advance elapsedTime together.
  StopSequence(run_);
  run_ = StartSequence(RunLoading());
  if (auto* audio = AudioManager::Instance.Get()) audio->MainMenuBgm();
}

void Loading::OnDisable() {
  StopSequence(run_);
  run_ = 0;
}

engine::Task Loading::RunLoading() {
  elapsedTime = 0;
  currentBgIndex = 0;
  if (loadingBar) loadingBar->SetValue(0);
  if (!messages.empty()) ShowMessage(messages.front());
  if (!backgroundSprites.empty()) ShowPicture(0);
  const int pictures = static_cast<int>(backgroundSprites.size());
  // With no pictures the interval is infinite, which avoids a division by zero and keeps the slide
  // number at 0.
  const float slideInterval =
      pictures > 0 ? loadingDuration / static_cast<float>(pictures) : std::numeric_limits<float>::infinity();

  while (elapsedTime < loadingDuration) {
    const float frameTime = engine::Time::DeltaTime();
    elapsedTime += frameTime;
    // The loop is entered with a duration above 0, so the division is sound; the clamp absorbs the
    // last frame's overshoot.
    if (loadingBar) loadingBar->SetValue(std::clamp(elapsedTime / loadingDuration, 0.0f, 1.0f));
    // The elapsed time passed a whole second during this frame.
    if (elapsedTime - std::floor(elapsedTime) < frameTime && !messages.empty())
      ShowMessage(messages[engine::Random::Range(0, static_cast<int>(messages.size()) - 1)]);
    // With 12 s and 4 pictures the interval is 3 s, so 7.5 s gives slide 2, the third picture.
    const float slide = std::floor(elapsedTime / slideInterval);
    // The last frame can reach the picture count itself, which is no valid index; the first test
    // then leaves the final picture up.
    if (slide < static_cast<float>(pictures) && static_cast<int>(slide) != currentBgIndex) {
      currentBgIndex = static_cast<int>(slide);
      ShowPicture(currentBgIndex);
    }
    co_await engine::NextFrame();
  }
  Finish();
}

void Loading::ShowMessage(const std::string& message) {
  if (loadingText) loadingText->SetText(message);
}

void Loading::ShowPicture(int index) {
  if (backgroundImage) backgroundImage->SetSprite(backgroundSprites[static_cast<std::size_t>(index)]);
}

void Loading::Finish() {
  // The sequence is ending by itself, so its handle is cleared and a later disable has nothing to
  // stop.
  run_ = 0;
  if (loadingText) loadingText->SetText("Loading Complete!");
  engine::Log("✅ Loading Finished!");
  if (SplashScene) engine::SceneManager::LoadScene(SceneIndices::AfterStartupLoading);
}

}  // namespace Varkhold
