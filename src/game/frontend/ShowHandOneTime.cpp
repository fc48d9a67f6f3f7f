/*
 * Plays a hint for a fixed time and remembers in the preferences, under a key, that it has been
 * seen.
 */
#include "game/frontend/ShowHandOneTime.h"

#include "engine/content/FieldCodec.h"
#include "engine/prefs/Prefs.h"

namespace Varkhold {

namespace {
constexpr int kShown = 1;
}  // namespace

void ShowHandOneTime::Register(engine::TypeBuilder<ShowHandOneTime>& t) {
  using H = ShowHandOneTime;
  t.Field("handObject", &H::handObject).Field("showDuration", &H::showDuration).Field("key", &H::key);
  t.Op("OnClick_ShowHand", &H::OnClick_ShowHand);
}

bool ShowHandOneTime::AlreadyShown() const {
  // A key that was never stored reads as 0, so the hint counts as not yet shown.
  return engine::Prefs::GetInt(key, 0) == kShown;
}

void ShowHandOneTime::Start() {
  if (AlreadyShown() && handObject) handObject->SetActive(false);
}

void ShowHandOneTime::OnClick_ShowHand() {
  if (!AlreadyShown()) StartSequence(ShowHandRoutine());
}

engine::Task ShowHandOneTime::ShowHandRoutine() {
  if (handObject) handObject->SetActive(true);
  co_await engine::Wait(showDuration);
  // Tested again because the object may disappear during the wait.
  if (handObject) handObject->SetActive(false);
  engine::Prefs::SetInt(key, kShown);
  engine::Prefs::Save();
}

}  // namespace Varkhold
