/*
 * Draws the canvases and delivers pointer events, both through one recursive walk that places each
 * element inside its parent and carries group alpha and hit blocking downwards. OnAnimation draws
 * what the walk visits and Raycast keeps the last element hit, so what is painted on top also
 * receives the pointer. PointerDown opens an entry per pointer id, PointerMove updates it and
 * PointerUp removes it; a move or release without an entry is ignored. Handlers are looked up from
 * the hit object towards its ancestors.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/app/Runtime.h"
#include "engine/content/FieldCodec.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBatch.h"

namespace engine {

namespace {

// Not an owner: the constructor sets it and the destructor clears it, so the system built last is
// the one Get returns.
UiSystem* instance = nullptr;

// Carries a UI system made on first use into the runtime at the start of the next frame, where
// adding a system cannot disturb a frame phase that is running through the systems.
class AdoptedUi final : public System {
 public:
  explicit AdoptedUi(std::unique_ptr<UiSystem> system) : system_(std::move(system)) {}
  // Another System hook overridden in UiSystem must be forwarded here too, or it stays silent for
  // a system made by Get.
  void OnAnimation() override { system_->OnAnimation(); }
  void OnSceneUnloading() override { system_->OnSceneUnloading(); }

 private:
  std::unique_ptr<UiSystem> system_;
};

// Groups on one object: their alpha product and whether they all let the pointer hit.
void OwnGroups(const GameObject& go, float& alpha, bool& blocks) {
  // Alpha multiplies down the tree: 0.5 inherited and 0.5 here give 0.25. Once `blocks` is false,
  // no group further down can turn it back on.
  for (CanvasGroup* g : go.GetComponents<CanvasGroup>())
    if (g->IsEnabled()) {
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
    }
}

// Each element's rectangle comes from its parent's, so a tree is laid out in one pass.
struct Placed {
  RectTransform& rect;
  // In the element's own local space; `toScreen` takes that space to screen pixels.
  UiRect area;
  Matrix4 toScreen;
  // Empty for the root, which has no parent rectangle to be laid out in.
  UiRect parentArea;
  bool root = false;
};

// Visits a canvas tree in draw order with each element's placement, its group alpha and whether
// the pointer may hit it.
template <class Fn>
void Walk(GameObject& go, const Placed& here, float alpha, bool blocks, Fn&& visit) {
  // `alpha` and `blocks` are this call's own copies, so the groups affect this element and its
  // descendants but not its siblings.
  OwnGroups(go, alpha, blocks);
  visit(go, here, alpha, blocks);
  for (Transform* child : go.transform.Children()) {
    GameObject& c = child->gameObject;
    if (!c.ActiveInHierarchy() || c.IsDestroying()) continue;
    auto* childRect = c.GetComponent<RectTransform>();
    // A child without a RectTransform ends its branch, even when objects below it have one.
    if (!childRect) continue;
    Placed placed{*childRect, childRect->RectIn(here.area),
                  here.toScreen * childRect->LocalMatrixIn(here.area), here.area};
    Walk(c, placed, alpha, blocks, visit);
  }
}

template <class Fn>
void WalkCanvas(Canvas& canvas, Fn&& visit) {
  // The canvas must have a RectTransform; RootCanvases lists only those that do.
  RectTransform& root = *canvas.GetComponent<RectTransform>();
  Walk(canvas.gameObject, Placed{root, root.Rect(), root.LocalMatrix(), UiRect{}, true}, 1, true, visit);
}

template <class I, class Fn>
bool Send(GameObject* target, Fn&& fn) {
  if (!target || !target->ActiveInHierarchy() || target->IsDestroying()) return false;
  bool handled = false;
  // A local list, so a handler that adds or removes components does not disturb the loop.
  std::vector<Component*> components = target->Components();
  for (Component* c : components)
    if (auto* h = dynamic_cast<I*>(c); h && !c->IsDestroying() && c->IsActiveAndEnabled()) {
      fn(*h);
      handled = true;
    }
  return handled;
}

// Climbs from the hit object to the nearest one with an active handler, so pressing a label inside
// a button can reach the button. A null start gives nullptr.
template <class I>
GameObject* FindHandler(GameObject* from) {
  for (Transform* t = from ? &from->transform : nullptr; t; t = t->Parent())
    for (Component* c : t->gameObject.Components())
      if (dynamic_cast<I*>(c) && !c->IsDestroying() && c->IsActiveAndEnabled()) return &t->gameObject;
  return nullptr;
}

}  // namespace

UiSystem::UiSystem() {
  instance = this;
}

UiSystem::~UiSystem() {
  // Destroying an older system must not unhook a newer one that has taken its place.
  if (instance == this) instance = nullptr;
}

void UiSystem::DrawScreenText(std::string_view text, Vector2 centre, int fontSize, Color color) {
  if (!batch_) batch_ = std::make_unique<UiBatch>(Runtime::Current().Config().assetsDir / "ui");
  float width = static_cast<float>(Screen::Width());
  float height = static_cast<float>(fontSize) * 2;
  // Twice the font size high and as wide as the screen: size 20 at (400, 300) on an 800 pixel
  // screen gives x 0, y 280, 800 by 40.
  UiRect area{centre.x - width / 2, centre.y - height / 2, width, height};
  DrawTextRun(*batch_, Matrix4(1.0f), area, text, fontSize, color, TextAnchor::MiddleCenter, false, 1);
}

UiSystem& UiSystem::Get() {
  if (instance) return *instance;
  // Pointer events work at once; drawing starts when the queue hands the system to the runtime.
  auto made = std::make_shared<std::unique_ptr<UiSystem>>(std::make_unique<UiSystem>());
  // Stays valid after the hand-over, because moving the unique_ptr changes the owner and not the
  // object's address.
  UiSystem& system = **made;
  Runtime::Current().queue.Post([made] {
    // The move empties the pointer, so this can add the system only once.
    if (*made) Runtime::Current().AddSystem<AdoptedUi>(std::move(*made));
  });
  return system;
}

std::vector<Canvas*> UiSystem::RootCanvases() {
  std::vector<Canvas*> roots;
  // Without a runtime `world` is null, no canvas matches it, and the list comes back empty.
  const World* world = Runtime::TryCurrent() ? &Runtime::Current().world : nullptr;
  for (Canvas* c : Canvas::Live()) {
    if (&c->gameObject.GetWorld() != world || c->IsDestroying() || c->gameObject.IsDestroying()) continue;
    // A nested canvas has another root and is reached by that root's walk; listing it here would
    // draw it twice.
    if (const RectTransform* rect = c->GetComponent<RectTransform>(); rect && rect->RootCanvas() == c)
      roots.push_back(c);
  }
  std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    // std::sort does not keep the order of equal items, so equal sortingOrder falls back to which
    // was made first.
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->MadeBefore(*b);
  });
  return roots;
}

void UiSystem::OnAnimation() {
  if (!batch_) batch_ = std::make_unique<UiBatch>(Runtime::Current().Config().assetsDir / "ui");
  batch_->drawnElements = 0;
  for (Canvas* canvas : RootCanvases()) {
    WalkCanvas(*canvas, [&](GameObject& go, const Placed& placed, float alpha, bool) {
      // Done before the alpha test, so fully faded elements still have their transforms kept up to
      // date.
      if (!placed.root) placed.rect.SyncTransformIn(placed.parentArea);
      if (alpha <= 0) return;
      for (Graphic* g : go.GetComponents<Graphic>())
        if (g->IsEnabled() && g->color.a * alpha > 0) g->Draw(*batch_, placed.toScreen, placed.area, alpha);
    });
  }
  drawn_ = batch_->drawnElements;
}

void UiSystem::OnSceneUnloading() {
  // Presses end here without up or end-drag events; later moves and releases of those pointers
  // find no entry.
  pointers_.clear();
}

GameObject* UiSystem::Raycast(Vector2 position) const {
  GameObject* top = nullptr;
  for (Canvas* canvas : RootCanvases()) {
    WalkCanvas(*canvas, [&](GameObject& go, const Placed& placed, float, bool blocks) {
      if (!blocks) return;
      // Alpha plays no part here: a faded graphic still takes hits unless its raycastTarget or a
      // group's blocksRaycasts is off.
      for (Graphic* g : go.GetComponents<Graphic>()) {
        if (!g->IsEnabled() || !g->raycastTarget) continue;
        Vector2 local;
        if (detail::ScreenToLocalWith(placed.toScreen, position, local) && placed.area.Contains(local)) {
          top = &go;  // later in draw order is on top
          break;
        }
      }
    });
  }
  return top;
}

void UiSystem::PointerDown(int pointerId, Vector2 position) {
  // A second press without a release (a lost up event) first ends the old press.
  if (pointers_.count(pointerId)) PointerUp(pointerId, position);
  Pointer p;
  PointerEventData& d = p.data;
  d.pointerId = pointerId;
  d.position = d.pressPosition = position;
  d.eligibleForClick = true;
  p.last = position;
  GameObject* hit = Raycast(position);
  d.pointerCurrentRaycast = hit;
  GameObject* press = FindHandler<IPointerDownHandler>(hit);
  d.pointerDrag = FindHandler<IDragHandler>(hit);
  // Without a down handler, the nearest click handler becomes the press target, so it can still
  // get its click on release.
  if (press)
    Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  else
    press = FindHandler<IPointerClickHandler>(hit);
  d.pointerPress = press;
  pointers_[pointerId] = p;
}

void UiSystem::PointerMove(int pointerId, Vector2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // Works on a copy, since a handler may clear `pointers_` and leave `it` dangling; the entry is
  // looked up again before the write-back.
  Pointer p = it->second;
  PointerEventData& d = p.data;
  d.delta = position - p.last;
  d.position = position;
  p.last = position;
  d.pointerCurrentRaycast = Raycast(position);
  GameObject* drag = d.pointerDrag.Get();
  // Measured from the press position and not the last move, so slow movement adds up: an offset of
  // (3, 4) counts as 5.
  if (drag && !d.dragging && glm::length(position - d.pressPosition) >= EventSystem::dragThreshold) {
    Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    d.dragging = true;
    // An object that is both press and drag target keeps its press and may still be clicked on
    // release.
    if (GameObject* press = d.pointerPress.Get(); press != drag) {
      // Dragging something else ends the press without a click.
      if (press) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
    }
  }
  if (d.dragging && drag) Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
  if (auto again = pointers_.find(pointerId); again != pointers_.end()) again->second = p;
}

void UiSystem::PointerUp(int pointerId, Vector2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Pointer p = it->second;
  // Removed before any handler runs, so a handler that calls back in finds this pointer already
  // released.
  pointers_.erase(it);
  PointerEventData& d = p.data;
  d.delta = position - p.last;
  d.position = position;
  GameObject* hit = Raycast(position);
  d.pointerCurrentRaycast = hit;
  GameObject* press = d.pointerPress.Get();
  if (press) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // A click needs the release to resolve to the pressed object, so sliding off before letting go
  // cancels it.
  if (press && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging) Send<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

void RegisterUiTypes() {
  RegisterEnum<ImageType>("ImageType", {{0, "Simple"}, {1, "Filled"}});
  RegisterEnum<FillMethod>("FillMethod", {{0, "Horizontal"}, {1, "Vertical"}, {2, "Radial360"}});
  // Rows of three from the top, left to right: row 1, column 1 is 1 * 3 + 1 = 4, MiddleCenter.
  RegisterEnum<TextAnchor>("TextAnchor", {{0, "UpperLeft"},
                                          {1, "UpperCenter"},
                                          {2, "UpperRight"},
                                          {3, "MiddleLeft"},
                                          {4, "MiddleCenter"},
                                          {5, "MiddleRight"},
                                          {6, "LowerLeft"},
                                          {7, "LowerCenter"},
                                          {8, "LowerRight"}});
  RegisterEnum<SliderDirection>(
      "SliderDirection", {{0, "LeftToRight"}, {1, "RightToLeft"}, {2, "BottomToTop"}, {3, "TopToBottom"}});
  auto& registry = TypeRegistry::Global();
  registry.Add<RectTransform>("RectTransform");
  registry.Add<Canvas>("Canvas");
  registry.Add<CanvasGroup>("CanvasGroup");
  registry.Add<Image>("Image");
  registry.Add<Text>("Text");
  registry.Add<Button>("Button");
  registry.Add<Slider>("Slider");
  registry.Add<Toggle>("Toggle");
  registry.Add<Dropdown>("Dropdown");
}

void InstallUi(Runtime& runtime) {
  // A system made earlier by Get also counts, even while it still waits in the queue.
  if (!instance) runtime.AddSystem<UiSystem>();
}

}  // namespace engine
