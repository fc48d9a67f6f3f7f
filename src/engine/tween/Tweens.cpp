/*
 * Builds tweens for transforms and UI components, and kills or counts running ones by target. A
 * builder captures a raw pointer to its object in a getter and setter and hands them to Tween::To,
 * ToRotation or Shake; the getter supplies the start value when the tween begins, and the setter
 * writes the steps. SetTarget then ties the tween to the life of the object named and stores the
 * key that Kill and Count search for. Movement, scale and rotation tweens use the transform as
 * that key, while colour, alpha, fill and slider tweens use the component itself.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::Tweens {

namespace {

// Maps a RectTransform or GameObject to its transform, the key the builders here store for
// movement. Other objects, and null, come back unchanged. Killing by game object therefore does
// not reach a Fade or Tint keyed by its Image.
const void* KeyOf(const Object* target) {
  if (auto* rect = dynamic_cast<const RectTransform*>(target)) return &rect->transform;
  if (auto* go = dynamic_cast<const GameObject*>(target)) return &go->transform;
  return target;
}

// Callers must name V, since it cannot be deduced from a lambda. It has to be one of the types
// Tween.h lists for To: float, Vector2, Vector3 or Color.
template <class V>
Tween On(const Object& target, std::function<V()> get, std::function<void(V)> set, V end, float duration) {
  // Passing an Object picks the SetTarget overload that also takes the object's anchor; the void
  // pointer overload would store the key without a life check.
  return Tween::To<V>(std::move(get), std::move(set), end, duration).SetTarget(target);
}

}  // namespace

Tween Scale(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return On<Vector3>(
      t, [p] { return p->LocalScale(); }, [p](Vector3 v) { p->SetLocalScale(v); }, end, duration);
}

// The end is an absolute scale for all three axes, not a factor: 2 on a scale of (1, 1, 3) ends at
// (2, 2, 2).
Tween Scale(Transform& t, float end, float duration) {
  return Scale(t, Vector3{end, end, end}, duration);
}

Tween ScaleX(Transform& t, float end, float duration) {
  Transform* p = &t;
  return On<float>(
      t, [p] { return p->LocalScale().x; },
      [p](float v) {
        // The other axes are read again at each step, so tweens on different axes can overlap.
        // From (1, 1, 1), ScaleX to 2 and ScaleY to 3 end at (2, 3, 1); a y saved at the start
        // would undo ScaleY.
        Vector3 s = p->LocalScale();
        p->SetLocalScale({v, s.y, s.z});
      },
      end, duration);
}

Tween ScaleY(Transform& t, float end, float duration) {
  Transform* p = &t;
  return On<float>(
      t, [p] { return p->LocalScale().y; },
      [p](float v) {
        Vector3 s = p->LocalScale();
        p->SetLocalScale({s.x, v, s.z});
      },
      end, duration);
}

Tween LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
  Transform* p = &t;
  return Tween::ToRotation([p] { return p->LocalRotation(); }, [p](Quaternion q) { p->SetLocalRotation(q); },
                           endEuler, duration, mode)
      .SetTarget(t);
}

Tween Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
  Transform* p = &t;
  return Tween::ToRotation([p] { return p->Rotation(); }, [p](Quaternion q) { p->SetRotation(q); }, endEuler,
                           duration, mode)
      .SetTarget(t);
}

// Writes all three axes at each step, so it overrides or is overridden by a LocalMoveX or
// LocalMoveY running on the same transform.
Tween LocalMove(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return On<Vector3>(
      t, [p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); }, end, duration);
}

Tween LocalMoveX(Transform& t, float end, float duration) {
  Transform* p = &t;
  return On<float>(
      t, [p] { return p->LocalPosition().x; },
      [p](float v) {
        Vector3 l = p->LocalPosition();
        p->SetLocalPosition({v, l.y, l.z});
      },
      end, duration);
}

Tween LocalMoveY(Transform& t, float end, float duration) {
  Transform* p = &t;
  return On<float>(
      t, [p] { return p->LocalPosition().y; },
      [p](float v) {
        Vector3 l = p->LocalPosition();
        p->SetLocalPosition({l.x, v, l.z});
      },
      end, duration);
}

Tween Move(Transform& t, Vector3 end, float duration) {
  Transform* p = &t;
  return On<Vector3>(
      t, [p] { return p->Position(); }, [p](Vector3 v) { p->SetPosition(v); }, end, duration);
}

// Keyed by the transform rather than the rect, so Kill finds it through either: KeyOf turns the
// rect into that same transform.
Tween AnchorPos(RectTransform& rect, Vector2 end, float duration) {
  RectTransform* p = &rect;
  return On<Vector2>(
      rect.transform, [p] { return p->AnchoredPosition(); }, [p](Vector2 v) { p->SetAnchoredPosition(v); },
      end, duration);
}

Tween AnchorPosX(RectTransform& rect, float end, float duration) {
  RectTransform* p = &rect;
  return On<float>(
      rect.transform, [p] { return p->AnchoredPosition().x; },
      [p](float v) {
        p->SetAnchoredPosition({v, p->AnchoredPosition().y});
      },
      end, duration);
}

Tween AnchorPosY(RectTransform& rect, float end, float duration) {
  RectTransform* p = &rect;
  return On<float>(
      rect.transform, [p] { return p->AnchoredPosition().y; },
      [p](float v) {
        p->SetAnchoredPosition({p->AnchoredPosition().x, v});
      },
      end, duration);
}

Tween Fade(CanvasGroup& group, float endAlpha, float duration) {
  CanvasGroup* p = &group;
  return On<float>(
      group, [p] { return p->alpha; }, [p](float v) { p->alpha = v; }, endAlpha, duration);
}

Tween FillAmount(Image& image, float end, float duration) {
  Image* p = &image;
  return On<float>(
      image, [p] { return p->FillAmount(); }, [p](float v) { p->SetFillAmount(v); }, end, duration);
}

Tween Tint(Image& image, Color end, float duration) {
  Image* p = &image;
  return On<Color>(
      image, [p] { return p->color; }, [p](Color c) { p->color = c; }, end, duration);
}

// Touches only the alpha, so colour changes made meanwhile stay. Tint writes alpha too; if both
// run, the one updated later in the frame wins.
Tween Fade(Image& image, float endAlpha, float duration) {
  Image* p = &image;
  return On<float>(
      image, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, endAlpha, duration);
}

Tween Tint(Text& text, Color end, float duration) {
  Text* p = &text;
  return On<Color>(
      text, [p] { return p->color; }, [p](Color c) { p->color = c; }, end, duration);
}

Tween Fade(Text& text, float endAlpha, float duration) {
  Text* p = &text;
  return On<float>(
      text, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, endAlpha, duration);
}

Tween Value(Slider& slider, float end, float duration) {
  Slider* p = &slider;
  return On<float>(
      slider, [p] { return p->Value(); }, [p](float v) { p->SetValue(v); }, end, duration);
}

Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  Transform* p = &t;
  return Tween::Shake([p] { return p->LocalPosition(); }, [p](Vector3 v) { p->SetLocalPosition(v); },
                      duration, strength, vibrato, randomness, snapping, fadeOut)
      .SetTarget(t);
}

Tween ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  return ShakePosition(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, snapping,
                       fadeOut);
}

Tween ShakeRotation(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
  Transform* p = &t;
  return Tween::Shake([p] { return p->LocalEulerAngles(); }, [p](Vector3 v) { p->SetLocalEulerAngles(v); },
                      duration, strength, vibrato, randomness, false, fadeOut)
      .SetTarget(t);
}

Tween ShakeAnchorPos(RectTransform& rect, float duration, Vector2 strength, int vibrato, float randomness,
                     bool snapping, bool fadeOut) {
  RectTransform* p = &rect;
  return Tween::Shake(
             [p] {
               // Shake works on Vector3, so the position is widened with z 0 and the setter drops
               // z again. A strength of (10, 5) goes in as (10, 5, 0).
               Vector2 a = p->AnchoredPosition();
               return Vector3{a.x, a.y, 0};
             },
             [p](Vector3 v) {
               p->SetAnchoredPosition({v.x, v.y});
             },
             duration, Vector3{strength.x, strength.y, 0}, vibrato, randomness, snapping, fadeOut)
      .SetTarget(rect.transform);
}

int Kill(const Object* target, bool complete) {
  const void* key = KeyOf(target);
  int killed = TweenSystem::Get().Kill(key, complete);
  // Also reaches tweens a caller targeted at the rect or game object directly. A tween has one
  // target, so none is counted twice: two on the transform and one on the rect give 3.
  if (key != target) killed += TweenSystem::Get().Kill(target, complete);
  return killed;
}
// Matches the key exactly as given, without the mapping to a transform.
int Kill(const void* key, bool complete) {
  return TweenSystem::Get().Kill(key, complete);
}
int KillAll(bool complete) {
  return TweenSystem::Get().KillAll(complete);
}
// Paused tweens count, sequence steps do not. A null target counts all running tweens, whereas
// Kill with null takes only those that have no target.
int Count(const Object* target) {
  const void* key = KeyOf(target);
  int n = TweenSystem::Get().CountActive(key);
  if (key != target) n += TweenSystem::Get().CountActive(target);
  return n;
}

}  // namespace engine::Tweens
