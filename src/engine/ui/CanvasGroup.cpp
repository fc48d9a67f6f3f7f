/*
 * Works out an object's effective opacity and pointer flags by folding over the enabled groups on
 * it and its ancestors. Nothing is cached, so a changed group counts from the next query. With no
 * groups the results are 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/content/FieldCodec.h"

namespace engine {

void CanvasGroup::Register(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

namespace {
template <class Fn>
void ForEachGroup(const GameObject& object, Fn&& fn) {
  for (const Transform* t = &object.transform; t; t = t->Parent())
    for (CanvasGroup* g : t->gameObject.GetComponents<CanvasGroup>())
      if (g->IsEnabled()) fn(*g);
}
}  // namespace

float CanvasGroup::AlphaOf(const GameObject& object) {
  float a = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::BlocksRaycastsOf(const GameObject& object) {
  bool blocks = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
  return blocks;
}

bool CanvasGroup::InteractableOf(const GameObject& object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

}  // namespace engine
