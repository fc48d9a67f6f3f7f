// FPS_InputManager: named virtual axes and buttons merged with the platform's own named input.
//
// - A plain process-wide object, made on first use and never cleared. Several virtual controls
//   may share a name; they are consulted in registration order.
// - A physical axis that moves wins over the virtual ones; among virtual axes the first non-zero
//   one wins.
// - Registration does not own the controls: a control unregisters itself before it dies.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace Varkhold {

class VirtualAxis {
 public:
  explicit VirtualAxis(std::string name) : Name(std::move(name)) {}

  std::string Name;
  float Value = 0;
};

// Down and up edges show during the frame after the one in which they happened, for one frame.
class VirtualButton {
 public:
  explicit VirtualButton(std::string name) : Name(std::move(name)) {}

  std::string Name;
  bool IsPressed = false;

  void Press();
  void Release();
  bool GetButton() const { return IsPressed; }
  bool GetButtonDown() const;
  bool GetButtonUp() const;

 private:
  int _lastPressedFrame = -1;
  int _lastReleasedFrame = -1;
};

class FPS_InputManager {
 public:
  static FPS_InputManager& Instance();

  static int TouchCount();
  static engine::Touch GetTouch(int touchIndex);
  static float GetAxis(const std::string& axisName);
  static float GetAxisRaw(const std::string& axisName);
  static float GetAxis(const std::string& axisName, bool isRaw);
  static bool AxisExists(const std::string& axisName);
  static bool ButtonExists(const std::string& buttonName);
  static bool GetButton(const std::string& buttonName);
  static bool GetButtonDown(const std::string& buttonName);
  static bool GetButtonUp(const std::string& buttonName);
  static void RegisterVirtualAxis(VirtualAxis& axis);
  static void UnregisterVirtualAxis(VirtualAxis& axis);
  static void RegisterVirtualButton(VirtualButton& button);
  static void UnregisterVirtualButton(VirtualButton& button);
  static float GetVirtualAxisValue(const std::vector<VirtualAxis*>& axes, const std::string& axisName,
                                   bool isRaw);
  static bool GetAnyVirtualButton(const std::vector<VirtualButton*>& buttons);
  static bool GetAnyVirtualButtonDown(const std::vector<VirtualButton*>& buttons);
  static bool GetAnyVirtualButtonUp(const std::vector<VirtualButton*>& buttons);

 private:
  FPS_InputManager() = default;

  std::map<std::string, std::vector<VirtualAxis*>, std::less<>> _virtualAxisDictionary;
  std::map<std::string, std::vector<VirtualButton*>, std::less<>> _virtualButtonsDictionary;
};

}  // namespace Varkhold
