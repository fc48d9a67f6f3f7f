// CameraEffects: what game code asks of the finished picture — today the short red pulse of a
// hit, which the HUD starts beside its blood image.
//
// - PulseDamage starts a pulse at full strength; it fades over `seconds` of unscaled time, so it
//   finishes on a paused or slowed game too. A new pulse replaces the one still fading.
// - The pulse shows on quality levels with the post pass and the damage pulse
//   (QualitySettings::Render); headless, its strength is still kept, so game tests can read it.
// - The state starts fresh with each run.
#pragma once

namespace engine {

class CameraEffects {
 public:
  // `strength` 0..1 (1 is a full hit).
  static void PulseDamage(float strength = 1, float seconds = 0.6f);
  // The pulse's strength now, 0 when none shows.
  static float DamagePulse();
};

}  // namespace engine
