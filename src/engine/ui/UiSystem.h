// UiSystem: draws every canvas over the 3D view (through Overlay2D) and routes pointer events to
// UI elements; see EventSystem.h for the delivery rules and Canvas.h for the draw order.
//
// - Headless runs keep layout and events exactly as windowed ones; only the pixels are skipped.
// - Canvases are submitted in the animation phase (after tweens and animation of the frame's
//   earlier systems), so the renderer finds them queued when it draws, whatever order the
//   systems were installed in. Install the UI after the animation module for animated UI.
// - Installed at start-up (InstallUi). Without one, the first pointer event makes a system that
//   handles events at once and joins the runtime (and starts drawing) at the next frame.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/app/System.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Runtime;
class UiBatch;
class Canvas;

class UiSystem final : public System {
 public:
  UiSystem();
  ~UiSystem() override;

  static UiSystem& Get();

  void OnAnimation() override;
  void OnSceneUnloading() override;

  void PointerDown(int pointerId, Vector2 position);
  void PointerMove(int pointerId, Vector2 position);
  void PointerUp(int pointerId, Vector2 position);
  void CancelAll() { pointers_.clear(); }
  GameObject* Raycast(Vector2 position) const;
  // UI elements drawn in the last frame.
  int DrawnElements() const { return drawn_; }

  // Root canvases in draw order.
  static std::vector<Canvas*> RootCanvases();

  // Draws a line of text centred on a screen point (pixels, y up) with the UI font, over what is
  // already queued this frame — for engine overlays that are not scene content (ad stand-ins).
  void DrawScreenText(std::string_view text, Vector2 centre, int fontSize, Color color);

 private:
  struct Pointer {
    PointerEventData data;
    Vector2 last{0, 0};
  };
  std::map<int, Pointer> pointers_;
  std::unique_ptr<UiBatch> batch_;
  int drawn_ = 0;
};

// Registers the UI component types and enumerations for content.
void RegisterUiTypes();
// Adds the UI system to a runtime (once).
void InstallUi(Runtime& runtime);

}  // namespace engine
