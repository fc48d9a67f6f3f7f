// Entry points into gameplay components that the level, the player and the HUD call through
// those components' single instances (camera look, inventory, weapons, flashlight, items,
// hiding places, notes, ladders, interstitials, demons).
//
// - Each of those components fills its group here when it is created and clears it when it
//   is destroyed, so an empty entry means that no instance is live.
// - Callers go through the Call/Ask helpers, which skip an empty entry (an absent instance):
//   `Collaborators::Call(Collaborators::cameraLook.shake, 0.5f);`
// - Entries that act on a particular item, note or hiding place take that component.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace Varkhold::Collaborators {

struct CameraLook {
  std::function<void(float)> shake;       // writes fCamShakeImpulse
  std::function<void(bool)> setEnabled;   // camera look on/off
  std::function<void()> playDeathMotion;  // default clip of its clip player
};

struct Inventory {
  std::function<bool()> isInventoryOpened;
  std::function<void()> Show_Inventory;
  std::function<void()> Use_Item;
  std::function<void()> Drop_Item;
  std::function<void()> Go_Left;
  std::function<void()> Go_Right;
};

struct Weapon {
  std::function<void(bool)> setEnabled;
  std::function<bool()> isEnabled;
  std::function<bool()> isGrabbed;
  std::function<bool()> isBusy;  // the pistol's isFiring, the bat's isHitting
  std::function<void()> use;     // Fire or Hit
  // Picked up from the world: the pistol's Grabbed(isGrabbedBefore); the bat ignores the flag.
  std::function<void(bool)> grabbed;
};

struct FlashLight {
  std::function<void(bool)> FlashLight_Decision;
  std::function<bool()> lightEnabled;
  std::function<float()> BlueBattery;
  std::function<void(engine::Color)> setLightColor;
  std::function<void(float)> setLightIntensity;
  std::function<void()> stopHum;
};

struct Items {
  // The Item_Script on exactly this object (parents are not searched), or nullptr.
  std::function<engine::Component*(engine::GameObject&)> itemOn;
  std::function<bool(engine::Component&)> playerInRange;
  std::function<int(engine::Component&)> interactionType;
  std::function<void(engine::Component&)> StartHoldUse;
  std::function<void(engine::Component&)> StopHoldUse;
  std::function<void(engine::Component&)> Interact;  // Item_Script.Interact
  std::function<engine::Component*()> LastHeldBox;   // Item_Script.LastHeldBox, or nullptr
  std::function<void(engine::Component&)> Hide;      // Hide_Script.Hide
  std::function<void(engine::Component&)> Unread;    // Note_Script.Unread
  // Removes Item_Script and Ladder_Script from a placed ladder and sets its isPut.
  std::function<void(engine::GameObject&)> placeLadder;
  // PistolAmmo_Script.GrabIt on that object (it removes the pickup itself).
  std::function<void(engine::GameObject&)> grabAmmo;
};

struct Ads {
  std::function<void()> ShowInterstitial;
};

struct Demons {
  // Demon_Script.GetDamageByFlashlight on that object; false when it carries no demon.
  std::function<bool(engine::GameObject&, float)> damageDemon;
};

inline CameraLook cameraLook;
inline Inventory inventory;
inline Weapon pistol;
inline Weapon bat;
inline FlashLight flashLight;
inline Items items;
inline Ads ads;
inline Demons demons;

template <class Fn, class... Args>
void Call(const Fn& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}

template <class R, class... Args, class... Given>
R Ask(const std::function<R(Args...)>& fn, std::type_identity_t<R> fallback, Given&&... args) {
  return fn ? fn(std::forward<Given>(args)...) : fallback;
}

// Empties every entry (a fresh launch; tests).
inline void ResetAll() {
  cameraLook = {};
  inventory = {};
  pistol = {};
  bat = {};
  flashLight = {};
  items = {};
  ads = {};
  demons = {};
}

}  // namespace Varkhold::Collaborators
