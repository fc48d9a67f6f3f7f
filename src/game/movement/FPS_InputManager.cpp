/*
 * Answers named axis and button queries by combining the platform's input with virtual controls
 * that register pointers to themselves under a name. The queries are static and go through one
 * shared object holding two maps from a name to its list of controls. Controls change their own
 * state through Press, Release or Value, and queries read that state on demand, so no per-frame
 * update is needed. A control's Name must not change while it is registered, because unregistering
 * looks the list up by that name.
 */
#include "game/movement/FPS_InputManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace Varkhold {

namespace {

int FrameNumber() {
  return static_cast<int>(engine::Time::FrameCount());
}

// The platform's approximate float equality, against zero.
bool ApproximatelyZero(float v) {
  // The limit is about 9.4e-38, so this is no dead zone: a physical axis resting at 0.001 already
  // counts as moved.
  return std::abs(v) < FLT_MIN * 8;
}

float PlatformAxis(const std::string& name, bool isRaw) {
  return isRaw ? engine::Input::GetAxisRaw(name) : engine::Input::GetAxis(name);
}

}  // namespace

void VirtualButton::Press() {
  // Repeated calls while held must not move the recorded frame, or the down edge would show again.
  if (IsPressed) return;
  IsPressed = true;
  _lastPressedFrame = FrameNumber();
}

void VirtualButton::Release() {
  IsPressed = false;
  _lastReleasedFrame = FrameNumber();
}

bool VirtualButton::GetButtonDown() const {
  // A press in frame 10 reads as down throughout frame 11, so readers see it whether they run
  // before or after the control. The -1 test matters in frame 0, where FrameNumber() - 1 equals
  // the unset marker.
  return _lastPressedFrame != -1 && _lastPressedFrame == FrameNumber() - 1;
}

bool VirtualButton::GetButtonUp() const {
  return _lastReleasedFrame != -1 && _lastReleasedFrame == FrameNumber() - 1;
}

FPS_InputManager& FPS_InputManager::Instance() {
  static FPS_InputManager* instance = new FPS_InputManager();  // lives for the whole run
  return *instance;
}

int FPS_InputManager::TouchCount() {
  return engine::Input::TouchCount();
}

engine::Touch FPS_InputManager::GetTouch(int touchIndex) {
  return engine::Input::GetTouch(touchIndex);
}

float FPS_InputManager::GetAxis(const std::string& axisName) {
  return GetAxis(axisName, false);
}

float FPS_InputManager::GetAxisRaw(const std::string& axisName) {
  return GetAxis(axisName, true);
}

// A name found in the axis map is settled there, and a virtual button of the same name is not
// asked. Otherwise a held virtual button reads as 1, and an idle one lets the query fall through
// to the platform.
float FPS_InputManager::GetAxis(const std::string& axisName, bool isRaw) {
  auto& self = Instance();
  if (auto it = self._virtualAxisDictionary.find(axisName); it != self._virtualAxisDictionary.end())
    return GetVirtualAxisValue(it->second, axisName, isRaw);
  if (auto it = self._virtualButtonsDictionary.find(axisName);
      it != self._virtualButtonsDictionary.end() && GetAnyVirtualButton(it->second))
    return 1;
  return PlatformAxis(axisName, isRaw);
}

bool FPS_InputManager::AxisExists(const std::string& axisName) {
  return Instance()._virtualAxisDictionary.contains(axisName);
}

bool FPS_InputManager::ButtonExists(const std::string& buttonName) {
  return Instance()._virtualButtonsDictionary.contains(buttonName);
}

bool FPS_InputManager::GetButton(const std::string& buttonName) {
  if (engine::Input::GetButton(buttonName)) return true;
  auto& buttons = Instance()._virtualButtonsDictionary;
  auto it = buttons.find(buttonName);
  return it != buttons.end() && GetAnyVirtualButton(it->second);
}

bool FPS_InputManager::GetButtonDown(const std::string& buttonName) {
  if (engine::Input::GetButtonDown(buttonName)) return true;
  auto& buttons = Instance()._virtualButtonsDictionary;
  auto it = buttons.find(buttonName);
  return it != buttons.end() && GetAnyVirtualButtonDown(it->second);
}

bool FPS_InputManager::GetButtonUp(const std::string& buttonName) {
  if (engine::Input::GetButtonUp(buttonName)) return true;
  auto& buttons = Instance()._virtualButtonsDictionary;
  auto it = buttons.find(buttonName);
  return it != buttons.end() && GetAnyVirtualButtonUp(it->second);
}

// Registering the same control twice stores two entries, and one unregister call removes just the
// first of them.
void FPS_InputManager::RegisterVirtualAxis(VirtualAxis& axis) {
  Instance()._virtualAxisDictionary[axis.Name].push_back(&axis);
}

void FPS_InputManager::UnregisterVirtualAxis(VirtualAxis& axis) {
  auto& axes = Instance()._virtualAxisDictionary;
  auto it = axes.find(axis.Name);
  if (it == axes.end()) {
    engine::Log("Trying to unregister an axis " + axis.Name + " is not registered");
    return;
  }
  auto found = std::find(it->second.begin(), it->second.end(), &axis);
  if (found == it->second.end()) {
    engine::Log("Requested axis " + axis.Name + " exists.");
    return;
  }
  // The name stays in the map even when its list becomes empty; GetVirtualAxisValue then gives the
  // platform's value or 0.
  it->second.erase(found);
}

void FPS_InputManager::RegisterVirtualButton(VirtualButton& button) {
  Instance()._virtualButtonsDictionary[button.Name].push_back(&button);
}

void FPS_InputManager::UnregisterVirtualButton(VirtualButton& button) {
  auto& buttons = Instance()._virtualButtonsDictionary;
  auto it = buttons.find(button.Name);
  if (it == buttons.end()) {
    engine::Log("Trying to unregister a button that was never registered");
    return;
  }
  auto found = std::find(it->second.begin(), it->second.end(), &button);
  if (found == it->second.end()) {
    engine::Log(
        "Requested button axis exists, but there's no such virtual button that you're trying to "
        "unregister");
    return;
  }
  it->second.erase(found);
}

float FPS_InputManager::GetVirtualAxisValue(const std::vector<VirtualAxis*>& axes,
                                            const std::string& axisName, bool isRaw) {
  float value = PlatformAxis(axisName, isRaw);
  // With the platform at 0 and virtual axes at 0, 0.4 and 0.9 the result is 0.4: values are not
  // summed. An empty or all-zero list ends in 0.
  for (std::size_t next = 0; ApproximatelyZero(value); ++next) {
    if (next >= axes.size()) return 0;
    value = axes[next]->Value;
  }
  return value;
}

bool FPS_InputManager::GetAnyVirtualButton(const std::vector<VirtualButton*>& buttons) {
  return std::any_of(buttons.begin(), buttons.end(), [](auto* b) { return b->GetButton(); });
}

bool FPS_InputManager::GetAnyVirtualButtonDown(const std::vector<VirtualButton*>& buttons) {
  return std::any_of(buttons.begin(), buttons.end(), [](auto* b) { return b->GetButtonDown(); });
}

bool FPS_InputManager::GetAnyVirtualButtonUp(const std::vector<VirtualButton*>& buttons) {
  return std::any_of(buttons.begin(), buttons.end(), [](auto* b) { return b->GetButtonUp(); });
}

}  // namespace Varkhold
