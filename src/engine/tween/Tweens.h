// Ready-made tweens of the usual targets, and killing tweens by target.
//
// - Each helper reads the start value when the tween starts and names its target, so
//   Tweens::Kill(target) stops it and destroying the target ends it quietly.
// - Transform and RectTransform helpers all target the object's Transform, so killing either
//   the Transform or the RectTransform stops its scale, rotation, move, anchored-position and
//   shake tweens alike.
// - The X / Y variants move one axis and leave the other free for other tweens.
#pragma once

#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;
class CanvasGroup;
class Image;
class Text;
class Slider;

namespace Tweens {

Tween Scale(Transform& transform, Vector3 end, float duration);
Tween Scale(Transform& transform, float end, float duration);
Tween ScaleX(Transform& transform, float end, float duration);
Tween ScaleY(Transform& transform, float end, float duration);
// Local Euler angles (degrees).
Tween LocalRotate(Transform& transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform& transform, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalMove(Transform& transform, Vector3 end, float duration);
Tween LocalMoveX(Transform& transform, float end, float duration);
Tween LocalMoveY(Transform& transform, float end, float duration);
Tween Move(Transform& transform, Vector3 end, float duration);

Tween AnchorPos(RectTransform& rect, Vector2 end, float duration);
Tween AnchorPosX(RectTransform& rect, float end, float duration);
Tween AnchorPosY(RectTransform& rect, float end, float duration);

Tween Fade(CanvasGroup& group, float endAlpha, float duration);
Tween FillAmount(Image& image, float end, float duration);
Tween Tint(Image& image, Color end, float duration);
Tween Fade(Image& image, float endAlpha, float duration);
Tween Tint(Text& text, Color end, float duration);
Tween Fade(Text& text, float endAlpha, float duration);
// Sets the slider's value (with its listeners) on every step.
Tween Value(Slider& slider, float end, float duration);

// Shakes of the local position / local rotation (strength in units / degrees per axis).
Tween ShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween ShakePosition(Transform& transform, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween ShakeRotation(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeAnchorPos(RectTransform& rect, float duration, Vector2 strength, int vibrato = 10,
                     float randomness = 90, bool snapping = false, bool fadeOut = true);

// Kills the running tweens of a target without completing them (with `complete`, each first
// jumps to its end and runs OnComplete). Returns how many. A RectTransform or GameObject means
// its Transform.
int Kill(const Object* target, bool complete = false);
int Kill(const void* key, bool complete = false);
int KillAll(bool complete = false);
// Running tweens of the target.
int Count(const Object* target);

}  // namespace Tweens
}  // namespace engine
