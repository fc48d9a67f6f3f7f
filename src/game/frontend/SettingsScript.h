// SettingsScript: the controls of a settings panel — graphics quality, difficulty, look
// sensitivity and sound — shown from the preferences store and stored on every change.
//
// - Set up before its first frame, in this order: quality, difficulty, sensitivity, sound. The
//   component listens to its own controls; each change is stored at once (the store writes the
//   file at its usual times).
// - Quality and sound act at once. Camera look reads the sensitivity every frame; the level
//   reads the difficulty when it starts (StoredDifficulty), so a change made during a level
//   counts from the next one.
// - The stored quality and sound also take effect at launch (ApplyStoredSettings), before any
//   panel has been opened, so that what the panel shows is what the player gets.
// - Controls left empty in a scene are skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace Varkhold {

class SettingsScript final : public engine::Component {
 public:
  std::vector<std::string> Difficulties;
  engine::Ref<engine::Slider> Slider_Mouse;
  engine::Ref<engine::Dropdown> DropDown_Difficulty;
  engine::Ref<engine::Dropdown> DropDown_Quality;
  engine::Ref<engine::Toggle> Toggle_SoundFX;

  static void Register(engine::TypeBuilder<SettingsScript>& t);

  void Start() override;

  // ---- Set-up ------------------------------------------------------------------------------
  void AddQualityOptions();
  void AddDifficultyOptions();
  void GetMouseSlider();
  void GetMusicToggle();

  // ---- Changes (the controls' listeners) ------------------------------------------------------
  void SelectQualityLevel(engine::Dropdown& dropdown);
  void SelectDifficulty(engine::Dropdown& dropdown);
  void ChangeMouse(engine::Slider& slider);
  void ChangeMusic(engine::Toggle& toggle);

  // The stored difficulty, 0 to 2; anything else reads as the standard one.
  static int StoredDifficulty();
  // Puts the stored quality level and sound setting into effect (at launch).
  static void ApplyStoredSettings();
};

}  // namespace Varkhold
