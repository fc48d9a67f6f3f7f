// Device facilities: quality levels, memory size, network reachability, screen sleep, app focus
// and opening outside links.
//
// Rules of use:
// - Every value starts fresh with each Runtime (a new launch): quality at its default level,
//   reachability from --offline, focus held, the screen's own sleep setting.
// - Focus changes come from the window (or the scripted timeline); AppFocus::Notify delivers a
//   change once: OnApplicationFocus on every active component, then the listeners.
// - Device::OpenURL opens only http, https and app-store links (market://, itms-apps://), by
//   starting xdg-open directly with the address as its one argument (never through a shell).
//   Anything else is refused and logged. Tests install their own launcher.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

// What a quality level asks of the renderer. The renderer reads it every frame, so a change of
// level shows on the next frame drawn.
struct RenderQuality {
  float renderScale = 1;     // the 3D view is drawn at this fraction of the window, then scaled up
  int pixelLights = 16;      // lights that light a pixel at once
  int spotShadows = 0;       // spot lights that cast shadows at once (the flashlight first)
  int spotShadowSize = 0;    // texels along a side of a spot light's shadow map
  int pointShadows = 0;      // point lights that cast shadows (six-sided maps)
  int pointShadowSize = 0;   // texels along a side of each of a point light's six maps
  int shadowTaps = 1;        // depth comparisons that soften a shadow's edge (1, 4, 8 or 12)
  bool normalMaps = false;   // surfaces take their normal maps
  bool postProcess = false;  // lit in high range and finished by a full-screen pass; off: plain
  bool toneMapping = false;  // of the post pass: highlights roll off instead of clipping
  bool vignette = false;     // of the post pass: darker corners
  bool filmGrain = false;    // of the post pass: a faint moving grain
  bool damagePulse = false;  // of the post pass: the red pulse of a hit
};

class QualitySettings {
 public:
  // "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
  static const std::vector<std::string>& Names();
  static int GetQualityLevel();
  // An index out of range is logged and ignored. `applyExpensiveChanges` is accepted for
  // callers' sake: every change here is cheap and applies on the next frame.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  // What the current level means to the renderer.
  static float RenderScale();
  static int PixelLightCount();
  static const RenderQuality& Render();
  // What a level means to the renderer (an index out of range gives the nearest level).
  static const RenderQuality& Render(int index);
};

class SystemInfo {
 public:
  // Physical memory in MB.
  static int SystemMemorySize();
  // Tests pretend a device size (0 returns to the real one).
  static void OverrideSystemMemorySize(int megabytes);
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Network {
 public:
  // Local network unless --offline (or a test or the timeline says otherwise).
  static NetworkReachability Reachability();
  static void SetReachability(NetworkReachability reachability);
};

// Screen sleep timeout values besides a number of seconds.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

class AppFocus {
 public:
  static bool HasFocus();
  // Delivers a change (a repeat of the current state is ignored).
  static void Notify(bool hasFocus);
  using Listener = std::function<void(bool hasFocus)>;
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

class Device {
 public:
  static int SleepTimeout();
  static void SetSleepTimeout(int timeout);

  // True when the link was handed to the system.
  static bool OpenURL(std::string_view url);
  // Whether OpenURL would take the link (scheme and characters); the reason when not.
  static bool IsOpenableUrl(std::string_view url, std::string* reason = nullptr);
  // Starts the opener; by default xdg-open. Returns whether it started.
  using Launcher = std::function<bool(const std::string& url)>;
  static void SetUrlLauncher(Launcher launcher);
};

// Applies the program options (--offline) to a new run.
void InstallDevice(Runtime& runtime);

}  // namespace engine
