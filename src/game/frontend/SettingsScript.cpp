/*
 * Links four controls to the preferences store in both directions. Each set-up method fills its
 * control from the store and attaches a listener; the listener passes the control to a change
 * method, which stores the new value and, for quality and sound, applies it. Two static methods
 * need no panel: one applies stored settings, the other gives a difficulty that is certain to be
 * in range unless the default itself is not.
 */
#include "game/frontend/SettingsScript.h"

#include "engine/audio/AudioListener.h"
#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/device/Device.h"
#include "engine/prefs/Prefs.h"
#include "game/core/PrefKeys.h"

namespace Varkhold {

namespace {
constexpr int kEasiest = 0;
constexpr int kHardest = 2;

void SetSoundOn(bool on) {
  // Sound is switched through the listener's volume, so it is either full or silent, with no level
  // in between.
  engine::AudioListener::volume = on ? 1.0f : 0.0f;
}

bool StoredSoundOn() {
  // Only a stored 1 counts as on; any other number reads as off.
  return engine::Prefs::GetInt(PrefKeys::Music, PrefKeys::MusicDefault) == 1;
}
}  // namespace

void SettingsScript::Register(engine::TypeBuilder<SettingsScript>& t) {
  using S = SettingsScript;
  t.Field("Difficulties", &S::Difficulties)
      .Field("Slider_Mouse", &S::Slider_Mouse)
      .Field("DropDown_Difficulty", &S::DropDown_Difficulty)
      .Field("DropDown_Quality", &S::DropDown_Quality)
      .Field("Toggle_SoundFX", &S::Toggle_SoundFX);
  t.Op("AddQualityOptions", &S::AddQualityOptions)
      .Op("AddDifficultyOptions", &S::AddDifficultyOptions)
      .Op("GetMouseSlider", &S::GetMouseSlider)
      .Op("GetMusicToggle", &S::GetMusicToggle);
}

void SettingsScript::Start() {
  AddQualityOptions();
  AddDifficultyOptions();
  GetMouseSlider();
  GetMusicToggle();
}

int SettingsScript::StoredDifficulty() {
  const int stored = engine::Prefs::GetInt(PrefKeys::Difficulty, PrefKeys::DifficultyDefault);
  // A stored 3 or -1 gives the default, while 0, 1 and 2 pass unchanged. The stored value itself
  // is not corrected here.
  return stored < kEasiest || stored > kHardest ? PrefKeys::DifficultyDefault : stored;
}

void SettingsScript::ApplyStoredSettings() {
  // Without a stored level the engine keeps the one it has chosen.
  if (engine::Prefs::HasKey(PrefKeys::QualitySetting))
    engine::QualitySettings::SetQualityLevel(engine::Prefs::GetInt(PrefKeys::QualitySetting), true);
  SetSoundOn(StoredSoundOn());
}

// ---- Set-up ----------------------------------------------------------------------------------

void SettingsScript::AddQualityOptions() {
  engine::Dropdown* dropdown = DropDown_Quality.Get();
  if (!dropdown) return;
  // Old entries are removed so that repeated set-up does not list the quality names twice.
  dropdown->ClearOptions();
  // Attached before the value is set: a first launch stores the engine's level when it is not
  // the drop-down's first option.
  dropdown->onValueChanged.AddListener([self = engine::Ref<SettingsScript>(this)](int) {
    // The listener holds a reference, not a bare pointer, and tests it, because the drop-down
    // could still call it after this component is gone.
    if (self && self->DropDown_Quality) self->SelectQualityLevel(*self->DropDown_Quality);
  });
  dropdown->AddOptions(engine::QualitySettings::Names());
  if (!engine::Prefs::HasKey(PrefKeys::QualitySetting)) {
    // This notifies the listener on purpose, which is how the engine's level reaches the store.
    dropdown->SetValue(engine::QualitySettings::GetQualityLevel());
  } else {
    const int stored = engine::Prefs::GetInt(PrefKeys::QualitySetting);
    // The level is applied directly because SetValue may find the drop-down already at this value
    // and then have no change to report.
    engine::QualitySettings::SetQualityLevel(stored, true);
    dropdown->SetValue(stored);
  }
  dropdown->RefreshShownValue();
}

void SettingsScript::AddDifficultyOptions() {
  engine::Dropdown* dropdown = DropDown_Difficulty.Get();
  if (!dropdown) return;
  // Emptied first, so a panel set up again never lists the labels twice.
  dropdown->ClearOptions();
  dropdown->AddOptions(Difficulties);
  // Set silently and before the listener is attached, so showing the panel neither logs nor stores
  // a difficulty.
  dropdown->SetValueWithoutNotify(StoredDifficulty());
  dropdown->RefreshShownValue();
  dropdown->onValueChanged.AddListener([self = engine::Ref<SettingsScript>(this)](int) {
    if (self && self->DropDown_Difficulty) self->SelectDifficulty(*self->DropDown_Difficulty);
  });
}

void SettingsScript::GetMouseSlider() {
  engine::Slider* slider = Slider_Mouse.Get();
  if (!slider) return;
  // The silent setter keeps the set-up from writing the value it has just read back into the
  // store.
  slider->SetValueWithoutNotify(
      engine::Prefs::GetFloat(PrefKeys::MouseSensivity, PrefKeys::MouseSensivityDefault));
  slider->onValueChanged.AddListener([self = engine::Ref<SettingsScript>(this)](float) {
    if (self && self->Slider_Mouse) self->ChangeMouse(*self->Slider_Mouse);
  });
}

void SettingsScript::GetMusicToggle() {
  engine::Toggle* toggle = Toggle_SoundFX.Get();
  if (!toggle) return;
  // Set without a notification, so opening the panel leaves both the store and the current volume
  // alone.
  toggle->SetIsOnWithoutNotify(StoredSoundOn());
  toggle->onValueChanged.AddListener([self = engine::Ref<SettingsScript>(this)](bool) {
    if (self && self->Toggle_SoundFX) self->ChangeMusic(*self->Toggle_SoundFX);
  });
}

// ---- Changes ---------------------------------------------------------------------------------

void SettingsScript::SelectQualityLevel(engine::Dropdown& dropdown) {
  engine::Prefs::SetInt(PrefKeys::QualitySetting, dropdown.Value());
  engine::QualitySettings::SetQualityLevel(dropdown.Value(), true);
}

void SettingsScript::SelectDifficulty(engine::Dropdown& dropdown) {
  // Logs the option's index, which is also the number stored below.
  engine::Log(std::to_string(dropdown.Value()));
  engine::Prefs::SetInt(PrefKeys::Difficulty, dropdown.Value());
}

void SettingsScript::ChangeMouse(engine::Slider& slider) {
  engine::Prefs::SetFloat(PrefKeys::MouseSensivity, slider.Value());
}

void SettingsScript::ChangeMusic(engine::Toggle& toggle) {
  // Stored as 1 or 0, the form StoredSoundOn compares against.
  engine::Prefs::SetInt(PrefKeys::Music, toggle.IsOn() ? 1 : 0);
  SetSoundOn(toggle.IsOn());
}

}  // namespace Varkhold
