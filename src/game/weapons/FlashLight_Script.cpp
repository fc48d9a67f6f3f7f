/*
 * Switches the beam and, in blue mode, spends a battery to burn demons along a fan of rays. Input
 * and effect are split: Update turns F and the right mouse button into beam changes and HUD calls,
 * while LateUpdate follows the HUD's isFlashBlueNow flag, whoever raised it, to drain or refill
 * BlueBattery, cast the rays and fill the battery image. Both steps do nothing until Grabbed has
 * set isGrabbed.
 */
#include "game/weapons/FlashLight_Script.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/core/GameEnums.h"
#include "game/enemies/Demon_Script.h"
#include "game/frontend/AudioManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"

namespace Varkhold {

namespace {

constexpr float kRayLength = 5;
// Upward first: positive pitch looks down.
constexpr float kRayPitches[] = {-20, -10, 0, 10, 20};
constexpr int kRightMouseButton = 1;
constexpr const char* kHint = "Press F for Flashlight!";

void PlayClick() {
  if (AudioManager::Instance) AudioManager::Instance->Play_Flashlight_Open();
}

// The blue rays' last hit, for --dump; it is run-time state a scene may not set.
void RegisterHitField(engine::TypeBuilder<FlashLight_Script>& t) {
  // Built by hand instead of through t.Field, because the two directions differ: reading reports
  // an error, writing gives a summary of the hit.
  engine::FieldInfo field;
  field.name = "hit";
  field.typeName = [] { return std::string("RaycastHit"); };
  field.read = [](engine::Component&, const nlohmann::json&, engine::LoadContext& ctx) {
    ctx.Error("\"hit\" is the blue rays' last hit, kept at run time; remove it from the scene");
  };
  field.write = [](const engine::Component& c) -> nlohmann::json {
    const engine::RaycastHit& h = static_cast<const FlashLight_Script&>(c).hit;
    // Null until a ray has struck an object, so the dump then shows a null name.
    const engine::GameObject* go = h.gameObject();
    return {{"gameObject", go ? nlohmann::json(go->name) : nlohmann::json(nullptr)},
            {"point", engine::FieldCodec<engine::Vector3>::Write(h.point)},
            {"distance", h.distance}};
  };
  t.Info().fields.push_back(std::move(field));
}

}  // namespace

void FlashLight_Script::Register(engine::TypeBuilder<FlashLight_Script>& t) {
  using F = FlashLight_Script;
  t.Field("isGrabbed", &F::isGrabbed).Field("Light", &F::Light).Field("BlueBattery", &F::BlueBattery);
  t.Field("DamageRate", &F::DamageRate).Field("BatterySpendNumber", &F::BatterySpendNumber);
  RegisterHitField(t);
  t.Field("audioSource", &F::audioSource)
      .Field("aimPoint", &F::aimPoint)
      .Field("layerMask", &F::layerMask)
      .Field("isOn", &F::isOn)
      .Op("Grabbed", &F::Grabbed)
      .Op("FlashLight_Decision", &F::FlashLight_Decision)
      .Op("PlayAudioBlueLight", &F::PlayAudioBlueLight)
      .Op("StopAudioBlueLight", &F::StopAudioBlueLight);
}

bool FlashLight_Script::BlueModeAllowed() {
  return GameManager::Instance && GameManager::Instance->blueUVLightAttack;
}

void FlashLight_Script::Awake() {
  Instance = this;
}

// A light on this object takes precedence over one set in the `Light` field; without one the field
// keeps its value.
void FlashLight_Script::Start() {
  if (auto* own = GetComponent<engine::Light>()) Light = own;
}

engine::Light* FlashLight_Script::Beam() {
  if (!Light) Light = GetComponent<engine::Light>();
  return Light.Get();
}

// Keyboard players get a timed hint, touch players the HUD button.
void FlashLight_Script::Grabbed() {
  if (GameCanvas* hud = GameCanvas::Instance.Get()) {
    if (KeyboardAndMouse())
      hud->StartSequence(hud->ShowHintInTime(kHint));
    else
      hud->Activate_FlashLightButton();
  }
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) {
    SetShown(hero->FPSHands, true);
    // The light's hand shows only if neither weapon hand is up, so taking the flashlight does not
    // replace a drawn weapon.
    if (!IsShown(hero->Hand_Pistol) && !IsShown(hero->Hand_Baseball)) SetShown(hero->Hand_FlashLight, true);
  }
  isGrabbed = true;
}

// Leaves isOn alone: Update flips isOn first and passes it in, so another caller has to keep the
// two in step itself.
void FlashLight_Script::FlashLight_Decision(bool decision) {
  if (engine::Light* beam = Beam()) beam->SetEnabled(decision);
  if (BlueModeAllowed() && GameCanvas::Instance)
    SetShown(GameCanvas::Instance->Indicator_BlueLight, decision);
}

void FlashLight_Script::PlayAudioBlueLight() {
  if (audioSource) audioSource->Play();
}

void FlashLight_Script::StopAudioBlueLight() {
  if (audioSource) audioSource->Stop();
}

void FlashLight_Script::Update() {
  if (!isGrabbed || !KeyboardAndMouse() || Inventory_Manager::IsOpen()) return;
  if (engine::Input::GetKeyUp(engine::KeyCode::F)) {
    // The hint is dismissed by its text, so this must be the same constant that Grabbed showed.
    if (GameCanvas* hud = GameCanvas::Instance.Get()) hud->DismissHint(kHint);
    isOn = !isOn;
    FlashLight_Decision(isOn);
    // Switching on clicks twice at once, switching off once.
    if (isOn) PlayClick();
    PlayClick();
  }
  GameCanvas* hud = GameCanvas::Instance.Get();
  if (!hud || !BlueModeAllowed()) return;
  if (engine::Input::GetMouseButtonDown(kRightMouseButton))
    hud->FlashLight_BlueEffect_Down();
  else if (engine::Input::GetMouseButtonUp(kRightMouseButton))
    hud->FlashLight_BlueEffect_Up();
}

void FlashLight_Script::LateUpdate() {
  if (!isGrabbed) return;
  GameCanvas* hud = GameCanvas::Instance.Get();
  const float dt = engine::Time::DeltaTime();
  if (hud && hud->isFlashBlueNow && BlueBattery > 0) {
    // With BatterySpendNumber 1 a full battery lasts 100 / 2 = 50 seconds and takes 100 seconds to
    // refill; the clamps keep it within 0 to 100.
    BlueBattery = std::max(0.0f, BlueBattery - dt * BatterySpendNumber * 2);
    // Started only when silent, as a Play in each frame would keep restarting the sound.
    if (audioSource && !audioSource->isPlaying()) audioSource->Play();
    BurnWithBlueLight();
  } else if (BlueBattery < 100) {
    BlueBattery = std::min(100.0f, BlueBattery + dt * BatterySpendNumber);
  }
  // Reached in the same frame that drains the last charge, after that frame's burn: blue mode is
  // ended through the HUD and its sound stopped.
  if (BlueBattery <= 0) {
    if (hud) hud->FlashLight_BlueEffect_Up();
    StopAudioBlueLight();
  }
  // The image takes a fraction: a charge of 50 fills it to 0.5.
  if (hud && hud->Image_BlueLight) hud->Image_BlueLight->SetFillAmount(BlueBattery / 100);
}

void FlashLight_Script::BurnWithBlueLight() {
  if (!aimPoint) return;
  const engine::Transform& aim = aimPoint->transform;
  const engine::Vector3 origin = aim.Position();
  const engine::Vector3 forward = aim.Forward();
  const engine::Vector3 right = aim.Right();
  for (float pitch : kRayPitches) {
    const engine::Vector3 direction = glm::angleAxis(glm::radians(pitch), right) * forward;
    // A local result, so that a fan that misses altogether leaves `hit` at the last real one.
    engine::RaycastHit found;
    // Item reaches and scare volumes are triggers: they must not swallow the light.
    if (!engine::Physics::Raycast(origin, direction, found, kRayLength, layerMask.value,
                                  engine::QueryTriggerInteraction::Ignore))
      continue;
    hit = found;
    if (engine::GameObject* target = hit.gameObject())
      if (auto* demon = target->GetComponent<Demon_Script>()) demon->GetDamageByFlashlight(DamageRate);
    // The first ray to strike ends the fan even when it struck no demon: a wall met at 20 degrees
    // up keeps the four lower rays from being cast.
    return;
  }
}

}  // namespace Varkhold
