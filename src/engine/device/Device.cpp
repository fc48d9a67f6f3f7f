#include "engine/device/Device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"

extern char** environ;

namespace engine {

namespace {

struct QualityLevel {
  const char* name;
  RenderQuality render;
};
// Software and phone GPUs pay per pixel: the lower levels shrink the view, drop the shadow maps
// and the post pass before they drop lights. Ceiling lamps (point lights) cast only from Very
// High up. One spot light casts up to High (the flashlight, or the lightning at the windows
// while no torch is lit): a second shadowed spot costs a software rasteriser a fifth of its
// frame wherever both reach. From Very High up the lightning casts beside the flashlight.
//                  scale lights spots size points size taps normal post  tone   vign   grain  pulse
const QualityLevel kLevels[] = {
    {"Very Low", {0.5f, 4, 0, 0, 0, 0, 1, false, false, false, false, false, false}},
    {"Low", {0.7f, 8, 1, 512, 0, 0, 1, false, true, true, true, false, true}},
    {"Medium", {0.85f, 12, 1, 512, 0, 0, 4, true, true, true, true, true, true}},
    {"High", {1.0f, 16, 1, 1024, 0, 0, 4, true, true, true, true, true, true}},
    {"Very High", {1.0f, 24, 3, 1024, 2, 256, 8, true, true, true, true, true, true}},
    {"Ultra", {1.0f, 32, 4, 1024, 4, 512, 12, true, true, true, true, true, true}}};
constexpr int kDefaultLevel = 3;

bool SpawnXdgOpen(const std::string& url) {
  // The address is one argv entry of xdg-open: no shell ever sees it.
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
  static std::vector<pid_t> children;
  children.push_back(pid);
  std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
  return true;
}

struct State {
  int quality = kDefaultLevel;
  int memoryOverride = 0;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  int sleepTimeout = SleepTimeout::SystemSetting;
  bool focus = true;
  std::map<int, AppFocus::Listener> listeners;
  int nextListener = 1;
  Device::Launcher launcher = SpawnXdgOpen;
};

State& S() {
  return PerRunState<State>([](State& state, const Runtime& rt) {
    if (rt.Config().app.offline) state.reachability = NetworkReachability::NotReachable;
  });
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

// ---- QualitySettings --------------------------------------------------------------------------

const std::vector<std::string>& QualitySettings::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& level : kLevels) out.push_back(level.name);
    return out;
  }();
  return names;
}

int QualitySettings::GetQualityLevel() {
  return S().quality;
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  (void)applyExpensiveChanges;
  if (index < 0 || index >= static_cast<int>(std::size(kLevels))) {
    Log("quality: no level " + std::to_string(index) + " (there are " + std::to_string(std::size(kLevels)) +
        ", 0.." + std::to_string(std::size(kLevels) - 1) + "); kept " + kLevels[S().quality].name);
    return;
  }
  S().quality = index;
}

float QualitySettings::RenderScale() {
  return kLevels[S().quality].render.renderScale;
}
int QualitySettings::PixelLightCount() {
  return kLevels[S().quality].render.pixelLights;
}
const RenderQuality& QualitySettings::Render() {
  return kLevels[S().quality].render;
}
const RenderQuality& QualitySettings::Render(int index) {
  return kLevels[std::clamp(index, 0, static_cast<int>(std::size(kLevels)) - 1)].render;
}

// ---- SystemInfo -------------------------------------------------------------------------------

int SystemInfo::SystemMemorySize() {
  if (S().memoryOverride > 0) return S().memoryOverride;
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

void SystemInfo::OverrideSystemMemorySize(int megabytes) {
  S().memoryOverride = std::max(0, megabytes);
}

// ---- Network ----------------------------------------------------------------------------------

NetworkReachability Network::Reachability() {
  return S().reachability;
}
void Network::SetReachability(NetworkReachability reachability) {
  S().reachability = reachability;
}

// ---- AppFocus ---------------------------------------------------------------------------------

bool AppFocus::HasFocus() {
  return S().focus;
}

void AppFocus::Notify(bool hasFocus) {
  State& s = S();
  if (s.focus == hasFocus) return;
  s.focus = hasFocus;
  // Keys let go while another window has focus never reach us.
  if (!hasFocus) InputFeed::ReleaseAll();
  if (Runtime* rt = Runtime::TryCurrent()) rt->world.BroadcastFocus(hasFocus);
  auto listeners = s.listeners;  // a listener may remove itself
  for (auto& [id, listener] : listeners)
    if (listener) listener(hasFocus);
}

int AppFocus::AddListener(Listener listener) {
  int id = S().nextListener++;
  S().listeners[id] = std::move(listener);
  return id;
}

void AppFocus::RemoveListener(int id) {
  S().listeners.erase(id);
}

// ---- Device -----------------------------------------------------------------------------------

int Device::SleepTimeout() {
  return S().sleepTimeout;
}
void Device::SetSleepTimeout(int timeout) {
  S().sleepTimeout = timeout;
}

bool Device::IsOpenableUrl(std::string_view url, std::string* reason) {
  auto refuse = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (url.empty()) return refuse("the address is empty");
  if (url.size() > 2048) return refuse("the address is longer than 2048 characters");
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return refuse("the address holds a space or control character");
    // Never passed through a shell, but an address holding these is not one we hand out.
    if (std::string_view("`$;|<>\\\"'{}").find(static_cast<char>(c)) != std::string_view::npos)
      return refuse(std::string("the address holds the character '") + static_cast<char>(c) + "'");
  }
  auto colon = url.find(':');
  if (colon == std::string_view::npos)
    return refuse("the address has no scheme (http, https, market, itms-apps)");
  std::string scheme = Lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//" || rest.size() <= 2 || rest[2] == '/')
      return refuse("a web address needs a host (" + scheme + "://host/...)");
    return true;
  }
  if (scheme == "market" || scheme == "itms-apps") {
    if (rest.empty()) return refuse("a store address needs a target");
    return true;
  }
  return refuse("links with the \"" + scheme +
                ":\" scheme are not opened (only http, https, market, itms-apps)");
}

bool Device::OpenURL(std::string_view url) {
  std::string reason;
  if (!IsOpenableUrl(url, &reason)) {
    Log("OpenURL refused: " + reason);
    return false;
  }
  std::string address(url);
  if (!S().launcher || !S().launcher(address)) {
    Log("OpenURL: could not start the link opener for " + address);
    return false;
  }
  return true;
}

void Device::SetUrlLauncher(Launcher launcher) {
  S().launcher = launcher ? std::move(launcher) : SpawnXdgOpen;
}

void InstallDevice(Runtime& runtime) {
  (void)runtime;
  (void)S();  // binds this run's state (and --offline) now
}

}  // namespace engine
