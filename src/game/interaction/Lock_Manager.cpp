/*
 * Runs the padlock as a small per-frame state machine. While `selected` is false the needle swings
 * between the two limits; a pointer release freezes it and compares its reading with the mark's. A
 * hit goes through OpenTreasure, which turns this component off and makes the chest's contents
 * reachable. A miss gives its feedback and schedules SetSelectable, which sets the needle moving
 * again.
 */
#include "game/interaction/Lock_Manager.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Containers.h"
#include "game/level/GameManager.h"

namespace Varkhold {

namespace {
constexpr float kSweepLimit = 80;
// Degrees allowed on either side: with the mark at 30, a needle stopped anywhere from 11 to 49 is
// a hit.
constexpr float kHitTolerance = 19;
constexpr float kStopAfterMiss = 2;
constexpr const char* kHowToStopByClick = "Click (left mouse button) as the needle meets the red mark";
constexpr const char* kHowToStopByTap = "Tap the screen as the needle meets the red mark";

float LocalZ(const engine::Ref<engine::GameObject>& object) {
  return object ? object->transform.LocalEulerAngles().z : 0;
}

void SetLocalZ(const engine::Ref<engine::GameObject>& object, float degrees) {
  // x and y are written as 0, so the needle and the mark must be mounted to turn about z alone.
  if (object) object->transform.SetLocalEulerAngles({0, 0, degrees});
}

// The primary pointer: mouse button 0, or any finger lifted.
bool PointerReleased() {
  if (engine::Input::GetMouseButtonUp(0)) return true;
  for (int i = 0; i < engine::Input::TouchCount(); ++i) {
    if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Ended) return true;
  }
  return false;
}

}  // namespace

void Lock_Manager::Register(engine::TypeBuilder<Lock_Manager>& t) {
  using L = Lock_Manager;
  t.Field("lockAnim", &L::lockAnim)
      .Field("clips", &L::clips)
      .Field("isLocked", &L::isLocked)
      .Field("lockItem", &L::lockItem)
      .Field("rotatableItem", &L::rotatableItem)
      .Field("lockObject", &L::lockObject)
      .Field("angle", &L::angle)
      .Field("offset", &L::offset)
      .Field("treasureScript", &L::treasureScript)
      .Field("state", &L::state)
      .Field("selected", &L::selected)
      .Field("firstselect", &L::firstselect);
  t.Op("OpenTreasure", &L::OpenTreasure).Op("SetSelectable", &L::SetSelectable);
}

void Lock_Manager::Start() {
  SetLocalZ(lockItem, static_cast<float>(engine::Random::Range(-80, 79)));
  angle = LocalZ(rotatableItem);
  // Nothing on the padlock says how the needle is stopped.
  if (GameCanvas* hud = GameCanvas::Instance.Get())
    hud->ShowWarningPanel(KeyboardAndMouse() ? kHowToStopByClick : kHowToStopByTap);
}

void Lock_Manager::Update() {
  if (!selected) Sweep();
  // Comes after the sweep, so the angle judged is the one just written for this frame.
  if (PointerReleased()) Release();
}

void Lock_Manager::Sweep() {
  const float step = offset * engine::Time::DeltaTime();
  // The direction follows from the limit reached and is not toggled: at 60 degrees per second and
  // a 0.02 s frame, 79.5 becomes 80.7 and `state` turns false. A shorter next frame that still
  // leaves the angle above 80 keeps it going down.
  angle += state ? step : -step;
  SetLocalZ(rotatableItem, angle);
  // A start reading above the band (a needle set below 0 reads near 360) sweeps down into it.
  if (angle <= -kSweepLimit || angle >= kSweepLimit) state = angle < kSweepLimit;
}

void Lock_Manager::Release() {
  selected = true;
  if (std::abs(LocalZ(rotatableItem) - LocalZ(lockItem)) <= kHitTolerance) {
    // A hit leaves `selected` true, so the needle rests where it stopped; `firstselect` keeps a
    // later release from opening the chest again.
    if (!firstselect) {
      firstselect = true;
      isLocked = false;
      OpenTreasure();
      if (lockObject) lockObject->SetActive(false);
    }
    return;
  }
  const auto shake = static_cast<std::size_t>(engine::Random::Range(0, 1));
  if (lockAnim && shake < clips.size()) {
    lockAnim->clip = clips[shake];
    lockAnim->Play();
  }
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_PadlockTry();
  Invoke("SetSelectable", kStopAfterMiss);
}

void Lock_Manager::SetSelectable() {
  selected = false;
}

void Lock_Manager::OpenTreasure() {
  SetEnabled(false);
  if (GameCanvas* hud = GameCanvas::Instance.Get()) hud->Hide_Warning();
  Chest_Script* chest = treasureScript.Get();
  if (chest) {
    // The chest's own collider goes off and the one on its contents comes on below, so the use ray
    // meets the item inside.
    if (chest->collider) chest->collider->SetEnabled(false);
    chest->isOpened = true;
  }
  if (AudioManager* audio = AudioManager::Instance.Get()) audio->Play_TreasureOpen();
  if (!chest) return;
  if (chest->Cover)
    if (auto* lid = chest->Cover->GetComponent<engine::Animation>()) lid->Play("Chest_Cover_Open");
  if (chest->itemInChest)
    if (auto* inside = chest->itemInChest->GetComponent<engine::Collider>()) inside->SetEnabled(true);
}

}  // namespace Varkhold
