/*
 * Builds the JSON scenes that tests load, as text made in memory. LevelScene turns the name tables
 * below into HUD objects and, in the same loops, into the GameCanvas fields that refer to them,
 * then adds the rules, the player, the checkpoints, the audio manager and the caller's extra
 * objects. AddInventory and AddWalkerObjects append to a LevelSetup, so they must be called before
 * LevelScene reads it. The remaining helpers return single pieces for the caller to place. Objects
 * are tied together by {"ref": id}, so an id changed in one place must change wherever it is
 * referred to.
 */
#include "support/LevelScenes.h"

#include <cmath>
#include <glm/glm.hpp>

namespace level_testing {

namespace {

// Each name is used three times: as the object's id, as its name and as the GameCanvas field that
// refers to it. A name added here must therefore match a field of the canvas.
const std::vector<std::string> kHudObjects = {"ENV",
                                              "UseButton",
                                              "Indicator_BlueLight",
                                              "Panel_ClickToEscape",
                                              "Button_Flashlight",
                                              "Button_Jump",
                                              "Button_Crouch",
                                              "Button_Sprint",
                                              "Image_CaughtBlood",
                                              "Button_Pause",
                                              "Panel_GameUI",
                                              "Panel_Health",
                                              "Panel_Ammo",
                                              "Button_HideOut",
                                              "Controller_Joystick",
                                              "Controller_Touchpad",
                                              "Button_Hit",
                                              "Crosshair",
                                              "Panel_Pause",
                                              "Panel_Settings",
                                              "Panel_GameOver",
                                              "Panel_Note",
                                              "Panel_Inventory",
                                              "Button_Inventory",
                                              "Button_Inventory_Use"};
// Panels and overlays the scene starts hidden; every other HUD object starts shown.
const std::set<std::string> kHiddenAtStart = {"Panel_Pause",       "Panel_Settings",  "Panel_GameOver",
                                              "Panel_Note",        "Panel_Inventory", "Panel_ClickToEscape",
                                              "Image_CaughtBlood", "UseButton"};
// Made as filled images, with no "active" entry. LevelScene looks up setup.active for kHudObjects
// alone, so an entry there for one of these images or of the texts below has no effect.
const std::vector<std::string> kHudImages = {"image_Blinking",  "image_Healing",  "Image_ClickToEscape",
                                             "Image_BlueLight", "Slider_Stamina", "Image_Sprite_Blood",
                                             "Button_FireOrHit"};
// These start with the text "designed", so a test can tell whether the game has written over it.
const std::vector<std::string> kHudTexts = {"Text_Health", "Text_Ammo", "Button_Close_Note_Text",
                                            "Text_Current_Object_Name"};

}  // namespace

// The order gives the build index: A is 0, B is 1 and C is 2. LevelScene names its scene "A", the
// one at index 0.
const char* const kBuild = R"({
  "scenes": ["scenes/A.json", "scenes/B.json", "scenes/C.json"],
  "tags": ["Untagged", "Player", "Item", "MainCamera"],
  "layers": {"0": "Default", "2": "Ignore Raycast", "5": "UI"}
})";

// `components` must be a JSON array, since the RectTransform is inserted at its front. It is taken
// by value, so the caller's array stays as it was. The "children" key is left out when there are
// none.
json Ui(const std::string& id, json components, json children) {
  components.insert(components.begin(), json{{"type", "RectTransform"}});
  json o = {{"id", id}, {"name", id}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}

// The source and the manager share one object, so the manager's audioSource refers to the object's
// own id. `healing` is a parameter so that a caller can choose that clip.
json AudioManagerObject(const std::string& id, const std::string& healing) {
  json source = {{"type", "AudioSource"}, {"playOnAwake", false}};
  json manager = {{"type", "AudioManager"},       {"audioSource", {{"ref", id}}},
                  {"GameplayBGM", "music_level"}, {"BGm_MainMenuPannel", "music_menu"},
                  {"Audio_Healing", healing},     {"Note_Reading", "page_turn"},
                  {"Item_Close", "paper_close"},  {"Flashlight", "flashlight_click"}};
  json o = {{"id", id}, {"name", id}};
  o["components"] = json::array({source, manager});
  return o;
}

std::string LevelScene(const LevelSetup& setup) {
  json hud = json::array();
  json canvasFields = {{"type", "GameCanvas"}};
  for (const auto& id : kHudObjects) {
    json components = json::array();
    // The one object of this table that gets a component besides its RectTransform.
    if (id == "Button_Flashlight") components.push_back({{"type", "Image"}});
    json o = Ui(id, components);
    auto it = setup.active.find(id);
    const bool panel = kHiddenAtStart.count(id) > 0;
    // An entry in setup.active wins over the default. With no entry "Panel_Pause" starts hidden
    // and "Crosshair" shown; with {"Panel_Pause", true} the panel starts open.
    o["active"] = it == setup.active.end() ? !panel : it->second;
    hud.push_back(o);
    canvasFields[id] = {{"ref", id}};
  }
  // Built apart from the loop because it needs a child text. That text starts as "old", so a new
  // warning can be told from it.
  hud.push_back(Ui("Panel_WarningPanel", json::array(),
                   json::array({Ui("WarningLabel", json::array({{{"type", "Text"}, {"text", "old"}}}))})));
  // Applies to the object just pushed, so nothing may be pushed between the two statements. The
  // panel starts hidden whatever setup.active says.
  hud.back()["active"] = false;
  canvasFields["Panel_WarningPanel"] = {{"ref", "Panel_WarningPanel"}};
  hud.push_back(Ui("Panel_Note_Text", json::array({{{"type", "Text"}}})));
  canvasFields["Panel_Note_Text"] = {{"ref", "Panel_Note_Text"}};
  for (const auto& id : kHudImages) {
    json components = json::array({{{"type", "Image"}, {"imageType", "Filled"}}});
    // The escape gauge starts empty. The other images set no fill and keep the component's
    // default.
    if (id == "Image_ClickToEscape") components[0]["fillAmount"] = 0;
    hud.push_back(Ui(id, components));
    canvasFields[id] = {{"ref", id}};
  }
  for (const auto& id : kHudTexts) {
    hud.push_back(Ui(id, json::array({{{"type", "Text"}, {"text", "designed"}}})));
    canvasFields[id] = {{"ref", id}};
  }

  // The order of SavingAreas follows the checkpoints made below, whose ranks are 0, 1 and 1.
  json rules = {{"type", "GameManager"},
                {"SavingAreas", {{{"ref", "cp0"}}, {{"ref", "cp1"}}, {{"ref", "cp1b"}}}}};
  // Copied after the defaults, so the caller's value wins. A field is replaced whole: passing
  // SavingAreas drops all three references above rather than adding to them.
  for (auto& [k, v] : setup.rules.items()) rules[k] = v;

  json objects = json::array();
  objects.push_back({{"id", "rules"}, {"name", "GameManager"}, {"components", {rules}}});
  objects.push_back({{"id", "canvas"},
                     {"name", "Canvas"},
                     {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}, canvasFields}},
                     {"children", hud}});
  // The ids here are the ones the HeroPlayer_Script fields refer to. Only the flashlight hand
  // starts active; the key, pistol and bat hands start hidden.
  json hands = {{"id", "hands"},
                {"name", "FPSHands"},
                {"children",
                 {{{"id", "handsRig"}, {"name", "Rig"}},
                  {{"id", "handKey"}, {"name", "Hand_Key"}, {"active", false}},
                  {{"id", "handPistol"}, {"name", "Hand_Pistol"}, {"active", false}},
                  {{"id", "handBat"}, {"name", "Hand_Baseball"}, {"active", false}},
                  {{"id", "handLight"}, {"name", "Hand_FlashLight"}, {"active", true}}}}};
  // Kept as a separate array so that Camera_Look can be added on request.
  json camera = json::array({{{"type", "Camera"}}});
  if (setup.cameraLook) camera.push_back({{"type", "Camera_Look"}});
  // The controller and the script sit on the same object, so characterController refers to
  // "player" itself. The camera and the hands are its children, with the camera 0.6 above the
  // player's own height of 1.
  objects.push_back({{"id", "player"},
                     {"name", "Player"},
                     {"tag", "Player"},
                     {"position", {0, 1, 0}},
                     {"components",
                      {{{"type", "CharacterController"}},
                       {{"type", "HeroPlayer_Script"},
                        {"characterController", {{"ref", "player"}}},
                        {"FPSHands", {{"ref", "hands"}}},
                        {"Hand_Key", {{"ref", "handKey"}}},
                        {"Hand_Pistol", {{"ref", "handPistol"}}},
                        {"Hand_Baseball", {{"ref", "handBat"}}},
                        {"Hand_FlashLight", {{"ref", "handLight"}}},
                        {"MainCamera", {{"ref", "camera"}}}}}},
                     {"children",
                      {{{"id", "camera"},
                        {"name", "Main Camera"},
                        {"tag", "MainCamera"},
                        {"position", {0, 0.6, 0}},
                        {"components", camera}},
                       hands}}});
  // Makes a trigger box whose SaverScript carries `rank` as its SavingIndex.
  auto checkpoint = [](const std::string& id, int rank, std::vector<float> at) {
    return json{
        {"id", id},
        {"name", id},
        {"position", at},
        {"components",
         {{{"type", "BoxCollider"}, {"isTrigger", true}}, {{"type", "SaverScript"}, {"SavingIndex", rank}}}}};
  };
  objects.push_back(checkpoint("cp0", 0, {0, 1, 10}));
  objects.push_back(checkpoint("cp1", 1, {0, 1, 20}));
  // Shares rank 1 with cp1, 5 to its side, so a test can have two different places of equal rank.
  objects.push_back(checkpoint("cp1b", 1, {5, 1, 20}));
  // SoundsObject uses the id "audio" too. A level that adds it should set audioManager to false,
  // or two objects will carry the same id.
  if (setup.audioManager) objects.push_back(AudioManagerObject("audio", "healing"));
  // Added last and at the top level, in the caller's order.
  for (const auto& o : setup.extraObjects) objects.push_back(o);
  return json{{"name", "A"}, {"objects", objects}}.dump();
}

}  // namespace level_testing

namespace item_testing {

using level_testing::json;

// Appends three objects to setup.extraObjects, so call it once per setup; a second call would
// repeat their ids.
void AddInventory(level_testing::LevelSetup& setup) {
  json slots = json::array(), slotRefs = json::array();
  for (int i = 0; i < 8; ++i) {
    // Eight slots at steps of 45 degrees on a circle of radius 1. Slot 0 is at (0, 0, 1), slot 2
    // at 90 degrees is at (1, 0, 0) and slot 4 is at (0, 0, -1), but for float rounding.
    const float a = glm::radians(45.0f * static_cast<float>(i));
    const std::string id = "slot" + std::to_string(i);
    slots.push_back({{"id", id}, {"name", id}, {"position", {std::sin(a), 0, std::cos(a)}}});
    // Pushed in the same pass as the slots, so index i of the manager's Slots is "slot" + i.
    slotRefs.push_back({{"ref", id}});
  }
  setup.extraObjects.push_back({{"id", "carousel"},
                                {"name", "SlotContainer"},
                                {"active", false},
                                {"position", {0, 1, 3}},
                                {"children", slots}});
  // The manager is on an object of its own rather than on the carousel, which starts inactive.
  setup.extraObjects.push_back(
      {{"id", "inventory"},
       {"name", "Inventory"},
       {"components",
        {{{"type", "Inventory_Manager"}, {"Slots", slotRefs}, {"SlotContainer", {{"ref", "carousel"}}}}}}});
  // Nothing here refers to the gauge; an object that needs it does so by the id "gauge".
  setup.extraObjects.push_back(
      {{"id", "gauge"},
       {"name", "Gauge"},
       {"active", false},
       {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}, {"imageType", "Filled"}}}}});
}

}  // namespace item_testing

namespace interaction_testing {

// A key holds the time followed by the three angles. For a length of 2 the keys are {0, 0, 0, 0}
// and {2, 0, 90, 0}, so the turn ends exactly with the clip.
json Clip(const std::string& name, float length) {
  return {
      {"name", name},
      {"length", length},
      {"curves", {{{"path", ""}, {"property", "rotation"}, {"keys", {{0, 0, 0, 0}, {length, 0, 90, 0}}}}}}};
}

// Automatic play is off, so the object stays still until something plays a clip.
json ClipPlayer(std::vector<json> clips) {
  return {{"type", "Animation"}, {"playAutomatically", false}, {"clips", clips}};
}

// Unlike Ui, this sets a position and adds no RectTransform, so the object has just the components
// passed in.
json Placed(const std::string& id, std::vector<float> at, std::vector<json> components,
            std::vector<json> children) {
  json o = {{"id", id}, {"name", id}, {"position", at}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}

// The door's open and close sounds are lists, here of one clip each, while the other effects are
// single names. Since no two effects share a clip, the name of a played clip tells which effect it
// was.
json SoundsObject() {
  json manager = {{"type", "AudioManager"},
                  {"audioSource", {{"ref", "audio"}}},
                  {"Door_Wooden_Open", {"door_open"}},
                  {"Door_Close", {"door_close"}},
                  {"Door_TryOpen", "door_locked"},
                  {"Door_UnLock", "door_unlock"},
                  {"Audio_PadlockTry", "padlock_try"},
                  {"Audio_TreasureOpen", "chest_open"},
                  {"Audio_Cabinet_Open", "cabinet_open"},
                  {"Audio_Drawer_Open", "drawer_open"},
                  {"Item_Grab", "item_grab"},
                  {"Audio_Hide", "hide"}};
  return {{"id", "audio"},
          {"name", "audio"},
          {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}, manager}}};
}

}  // namespace interaction_testing

namespace movement_testing {

using level_testing::json;

// `joystick` is taken by value so that a null can be replaced by the default stick. A caller that
// needs other fields passes a whole object, which is added unchanged.
void AddWalkerObjects(level_testing::LevelSetup& setup, bool floor, json joystick) {
  if (joystick.is_null())
    joystick = {
        {"id", "stick"}, {"name", "Stick"}, {"components", json::array({{{"type", "SimpleJoystick"}}})}};
  setup.extraObjects.push_back(joystick);
  // The box is 1 thick and centred at y = -0.5, so its top is at y = 0. It reaches 200 from the
  // origin along x and z.
  if (floor)
    setup.extraObjects.push_back(
        {{"id", "floor"},
         {"name", "Floor"},
         {"position", {0, -0.5, 0}},
         {"components", json::array({{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}})}});
  // Without gravity the crate does not fall from its height of 5, even in a level with no floor.
  setup.extraObjects.push_back(
      {{"id", "crate"},
       {"name", "Crate"},
       {"position", {50, 5, 50}},
       {"components",
        json::array({{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}, {"useGravity", false}}})}});
}

}  // namespace movement_testing
