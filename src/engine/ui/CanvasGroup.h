// CanvasGroup: opacity and pointer flags for an element and everything under it.
//
// - alpha multiplies down the tree (nested groups multiply).
// - blocksRaycasts false: the pointer passes through the whole subtree to what lies beneath.
// - interactable false: controls in the subtree ignore the pointer (they still block it).
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  static void Register(TypeBuilder<CanvasGroup>& t);

  // Product of the alphas of every enabled group on `object` and above it.
  static float AlphaOf(const GameObject& object);
  // False when an enabled group on or above `object` turns off pointer blocking.
  static bool BlocksRaycastsOf(const GameObject& object);
  // False when an enabled group on or above `object` is not interactable.
  static bool InteractableOf(const GameObject& object);
};

}  // namespace engine
