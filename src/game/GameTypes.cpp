/*
 * Hands the game's component classes to the engine's global type registry, each under a name
 * written out as a string. One function does it in a straight run: the core types first, then the
 * components, roughly grouped by area. The class is a template argument, so a new component needs
 * both its header included above and a line in the list. The engine's own UI components are
 * registered separately, by RegisterUiTypes.
 */
#include "game/GameTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/ads/AdTimer.h"
#include "game/ads/Ads_Manager.h"
#include "game/ads/ForAds.h"
#include "game/ads/InternetChecker.h"
#include "game/ads/ShowBannersOnStart.h"
#include "game/ads/ShowMediumBanner.h"
#include "game/ads/Tesk_AdIDs.h"
#include "game/analytics/Tesk_FirebaseHandler.h"
#include "game/atmosphere/Blink_Effect.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/atmosphere/Empty_Graphics.h"
#include "game/atmosphere/Entrance_Script.h"
#include "game/atmosphere/Flickable_Object.h"
#include "game/atmosphere/Horror_Detector.h"
#include "game/atmosphere/Light_Flicker.h"
#include "game/atmosphere/Shakable_Object.h"
#include "game/atmosphere/Thunder_Manager.h"
#include "game/core/AdEnums.h"
#include "game/enemies/ArenaRules.h"
#include "game/enemies/Demon_Script.h"
#include "game/enemies/Enemy_Spawner_Script.h"
#include "game/frontend/AudioManager.h"
#include "game/frontend/Loading.h"
#include "game/frontend/MainMenu_Canvas.h"
#include "game/frontend/SettingsScript.h"
#include "game/frontend/ShowHandOneTime.h"
#include "game/frontend/SplashManager.h"
#include "game/hud/GameCanvas.h"
#include "game/hud/KeyboardLabel.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Door_Script.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/interaction/Lock_Manager.h"
#include "game/interaction/Note_Script.h"
#include "game/level/CheckpointRestore.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/LevelCompleteTrigger.h"
#include "game/level/PlayerLevelManager.h"
#include "game/level/SaverScript.h"
#include "game/movement/Camera_Look.h"
#include "game/movement/FirstPerson_Controller.h"
#include "game/movement/SimpleJoystick.h"
#include "game/movement/Touchpad.h"
#include "game/movement/UseButtonMobile.h"
#include "game/uianim/ButtonAnimator.h"
#include "game/uianim/FullImageAnimator.h"
#include "game/weapons/FlashLight_Script.h"

namespace Varkhold {

// Has no guard against a second call: running it again passes every type to the registry again.
void RegisterGameTypes() {
  // Bound by reference so that the additions go into the shared registry itself.
  auto& registry = engine::TypeRegistry::Global();
  RegisterCoreTypes();
  // The string is not derived from the class, so renaming a class leaves its registered name as it
  // was. Change the string only together with whatever refers to the type by that name.
  registry.Add<Tesk_AdIDs>("Tesk_AdIDs");
  registry.Add<Ads_Manager>("Ads_Manager");
  registry.Add<ShowBannersOnStart>("ShowBannersOnStart");
  registry.Add<ForAds>("ForAds");
  // AdTimer shows what a registered class supplies: a static Register that takes a TypeBuilder and
  // lists its fields and operations by name.
  registry.Add<AdTimer>("AdTimer");
  registry.Add<InternetChecker>("InternetChecker");
  registry.Add<ShowMediumBanner>("ShowMediumBanner");
  // Has no header of its own name among the includes; it comes in through another one, so check
  // for such classes before removing an include that looks unused.
  registry.Add<MrecShowandhide>("MrecShowandhide");
  registry.Add<Tesk_FirebaseHandler>("Tesk_FirebaseHandler");
  registry.Add<AudioManager>("AudioManager");
  registry.Add<Loading>("Loading");
  registry.Add<SplashManager>("SplashManager");
  registry.Add<MainMenu_Canvas>("MainMenu_Canvas");
  registry.Add<ShowHandOneTime>("ShowHandOneTime");
  registry.Add<SettingsScript>("SettingsScript");
  registry.Add<SaverScript>("SaverScript");
  registry.Add<GameManager>("GameManager");
  registry.Add<CheckpointRestore>("CheckpointRestore");
  // The leading :: picks a class from the global namespace, unlike the unqualified names around
  // it. The registered string leaves the colons out.
  registry.Add<::LevelCompleteTrigger>("LevelCompleteTrigger");
  registry.Add<::PlayerLevelManager>("PlayerLevelManager");
  registry.Add<HeroPlayer_Script>("HeroPlayer_Script");
  registry.Add<GameCanvas>("GameCanvas");
  registry.Add<KeyboardLabel>("KeyboardLabel");
  registry.Add<Camera_Look>("Camera_Look");
  registry.Add<FPS_HandRotator>("FPS_HandRotator");
  registry.Add<FirstPerson_Controller>("FirstPerson_Controller");
  registry.Add<BasicRigid_BodyPush>("BasicRigid_BodyPush");
  registry.Add<SimpleJoystick>("SimpleJoystick");
  registry.Add<Touchpad>("Touchpad");
  // Another class named from the global namespace, again registered without the colons.
  registry.Add<::UseButtonMobile>("UseButtonMobile");
  registry.Add<Inventory_Manager>("Inventory_Manager");
  registry.Add<Item_Script>("Item_Script");
  registry.Add<Key_Script>("Key_Script");
  registry.Add<Note_Script>("Note_Script");
  registry.Add<ItemTo_MaintainScript>("ItemTo_MaintainScript");
  registry.Add<Horror_Item>("Horror_Item");
  registry.Add<Door_Script>("Door_Script");
  // A separate class from Door_Script, with its own entry; the final digit is part of both the
  // class name and the string.
  registry.Add<Door_Script1>("Door_Script1");
  registry.Add<Drawer_Script>("Drawer_Script");
  registry.Add<Cabinet_Script>("Cabinet_Script");
  registry.Add<Chest_Script>("Chest_Script");
  registry.Add<Lock_Manager>("Lock_Manager");
  registry.Add<Box_Script>("Box_Script");
  registry.Add<Hide_Script>("Hide_Script");
  registry.Add<Ladder_Script>("Ladder_Script");
  registry.Add<Blink_Effect>("Blink_Effect");
  registry.Add<Flickable_Object>("Flickable_Object");
  registry.Add<Light_Flicker>("Light_Flicker");
  registry.Add<Thunder_Manager>("Thunder_Manager");
  registry.Add<Empty_Graphics>("Empty_Graphics");
  registry.Add<Entrance_Script>("Entrance_Script");
  registry.Add<Horror_Detector>("Horror_Detector");
  registry.Add<Shakable_Object>("Shakable_Object");
  registry.Add<FlashLight_Script>("FlashLight_Script");
  registry.Add<ButtonAnimator>("ButtonAnimator");
  registry.Add<FullImageAnimator>("FullImageAnimator");
  registry.Add<AutopilotRoute>("AutopilotRoute");
  registry.Add<Demon_Script>("Demon_Script");
  registry.Add<Enemy_Spawner_Script>("Enemy_Spawner_Script");
  // The list has no required end marker, so further components can simply follow here.
  registry.Add<ArenaRules>("ArenaRules");
}

}  // namespace Varkhold
