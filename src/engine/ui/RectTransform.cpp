/*
 * Places an element's rectangle in its parent's and maps between its local space and screen
 * pixels. Sizes and matrices are worked out on demand by walking up the parents; the methods
 * ending in In take the parent's rectangle instead. The position lives both in anchoredPosition_
 * and in the Transform, and synced_ holds the last x and y they agreed on. A Transform that
 * differs from synced_ was moved from outside and wins, so even const reads may update these
 * mutable fields.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/render/Overlay2D.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Register(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::Awake() {
  SyncTransform();
}

// A Canvas nested under another Canvas does not count as a root and is laid out by its anchors
// like an ordinary element.
bool RectTransform::IsCanvasRoot() const {
  if (!gameObject.GetComponent<Canvas>()) return false;
  const Transform* parent = transform.Parent();
  return !parent || !parent->gameObject.GetComponentInParent<Canvas>();
}

Canvas* RectTransform::RootCanvas() const {
  Canvas* found = nullptr;
  // No stop at the first hit: later finds are further up and overwrite it, which leaves the
  // outermost.
  for (const Transform* t = &transform; t; t = t->Parent())
    if (Canvas* c = t->gameObject.GetComponent<Canvas>()) found = c;
  return found;
}

RectTransform* RectTransform::ParentRect() const {
  const Transform* parent = transform.Parent();
  return parent ? parent->gameObject.GetComponent<RectTransform>() : nullptr;
}

// With a parent 800 wide, anchors 0.25 to 0.75 and sizeDelta -20, the width is 800 * 0.5 - 20 =
// 380. Where both anchors are equal, or there is no parent rectangle, sizeDelta alone is the size.
Vector2 RectTransform::Size() const {
  if (IsCanvasRoot()) return gameObject.GetComponent<Canvas>()->CanvasSize();
  const RectTransform* parent = ParentRect();
  Vector2 parentSize = parent ? parent->Size() : Vector2{0, 0};
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

UiRect RectTransform::Rect() const {
  Vector2 size = Size();
  // LocalMatrix puts a root's origin at the middle of the screen, so its rectangle has to be
  // centred whatever pivot says.
  Vector2 p = IsCanvasRoot() ? Vector2{0.5f, 0.5f} : pivot;
  return {-p.x * size.x, -p.y * size.y, size.x, size.y};
}

// Size solved for sizeDelta: 300 wide in a parent of 800 with anchors 0.25 to 0.75 gives 300 - 400
// = -100.
void RectTransform::SetSizeWithCurrentAnchors(Vector2 size) {
  const RectTransform* parent = ParentRect();
  Vector2 parentSize = parent ? parent->Size() : Vector2{0, 0};
  sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
  Vector2 size = parentRect.Size() * (anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReferenceIn(const UiRect& r) const {
  // For a parent from x = -400, 800 wide, and anchors 0.25 to 0.75, pivot 0 gives -200 and pivot 1
  // gives 200.
  return r.Min() + r.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect();
  if (!parent) return {0, 0};
  return AnchorReferenceIn(parent->Rect());
}

Vector2 RectTransform::AnchoredPositionIn(const UiRect& parentRect) const {
  // Until the first sync the stored anchoredPosition_ stands, whatever the Transform holds.
  if (hasSynced_) {
    Vector3 local = transform.LocalPosition();
    if (local.x != synced_.x || local.y != synced_.y) {
      // Something moved the Transform itself: follow it.
      anchoredPosition_ = Vector2{local.x, local.y} - AnchorReferenceIn(parentRect);
      synced_ = {local.x, local.y};
    }
  }
  return anchoredPosition_;
}

Vector2 RectTransform::AnchoredPosition() const {
  if (!hasSynced_ || IsCanvasRoot()) return anchoredPosition_;
  Vector3 local = transform.LocalPosition();
  if (local.x == synced_.x && local.y == synced_.y) return anchoredPosition_;
  const RectTransform* parent = ParentRect();
  return AnchoredPositionIn(parent ? parent->Rect() : UiRect{});
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  // Called for its side effect: it absorbs a pending outside move into synced_. Otherwise
  // SyncTransform would find that move and overwrite the position set below.
  AnchoredPosition();
  anchoredPosition_ = position;
  SyncTransform();
}

void RectTransform::SyncTransform() {
  if (IsCanvasRoot()) return;
  const RectTransform* parent = ParentRect();
  SyncTransformIn(parent ? parent->Rect() : UiRect{});
}

void RectTransform::SyncTransformIn(const UiRect& parentRect) {
  // Takes in an outside move before the Transform is written, or the write would undo it.
  AnchoredPositionIn(parentRect);
  Vector2 p = AnchorReferenceIn(parentRect) + anchoredPosition_;
  Vector3 local = transform.LocalPosition();
  if (!hasSynced_ || local.x != p.x || local.y != p.y) transform.SetLocalPosition({p.x, p.y, local.z});
  synced_ = p;
  hasSynced_ = true;
}

Matrix4 RectTransform::LocalMatrix() const {
  if (IsCanvasRoot()) {
    float scale = gameObject.GetComponent<Canvas>()->ScaleFactor();
    // On a 1920 by 1080 screen with scale 2, local (100, 0) lands on pixel (960 + 200, 540).
    Matrix4 m = glm::translate(Matrix4(1), Vector3{Screen::Width() / 2.0f, Screen::Height() / 2.0f, 0});
    return glm::scale(m, Vector3{scale, scale, 1});
  }
  const RectTransform* parent = ParentRect();
  return LocalMatrixIn(parent ? parent->Rect() : UiRect{});
}

Matrix4 RectTransform::LocalMatrixIn(const UiRect& parentRect) const {
  // Built from the layout position and not the Transform's, so it also holds before the first
  // sync.
  Vector2 p = AnchorReferenceIn(parentRect) + AnchoredPositionIn(parentRect);
  Matrix4 m = glm::translate(Matrix4(1), Vector3{p.x, p.y, 0});
  m = m * glm::mat4_cast(transform.LocalRotation());
  return glm::scale(m, transform.LocalScale());
}

Matrix4 RectTransform::LocalToScreen() const {
  if (IsCanvasRoot()) return LocalMatrix();
  const RectTransform* parent = ParentRect();
  // The chain ends at a canvas root or at a parent without a RectTransform.
  return parent ? parent->LocalToScreen() * LocalMatrix() : LocalMatrix();
}

bool detail::ScreenToLocalWith(const Matrix4& m, Vector2 screen, Vector2& local) {
  // Screen overlay: the plane z = 0 seen straight on, so only the x/y part of the mapping counts.
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  // Edge-on (turned a quarter about an in-plane axis): the plane has no area on screen.
  float spanX = glm::length(Vector3(m[0])), spanY = glm::length(Vector3(m[1]));
  // The limit is relative to the axes' lengths, so a tiny scale is not taken for edge-on: 0.001 on
  // both axes gives det 1e-6 against a limit of 1e-11. A zero scale gives 0 <= 0 and is refused,
  // before the division and with local untouched.
  if (std::abs(det) <= 1e-5f * spanX * spanY) return false;
  Vector2 v = screen - Vector2{m[3][0], m[3][1]};
  local = {(d * v.x - b * v.y) / det, (-c * v.x + a * v.y) / det};
  return true;
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
  return detail::ScreenToLocalWith(LocalToScreen(), screen, local);
}

}  // namespace engine
