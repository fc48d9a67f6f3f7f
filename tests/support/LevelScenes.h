// Scene builders for the game's tests, compiled once here rather than in every test file:
//
// - level_testing: the small level — rules, a player with a character controller and a camera,
//   a canvas holding every HUD element the canvas names (each object's id is its field name),
//   two checkpoints and an audio manager.
// - item_testing: that level's inventory with its eight-slot carousel, and a hold gauge.
// - interaction_testing: clip players, placed objects and an audio manager whose every effect
//   has a clip of its own.
// - movement_testing: a floor, a crate and a joystick to walk with.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace level_testing {

using nlohmann::json;

// Scenes A, B and C, so that "back to the menu" (index 2) has somewhere to go.
extern const char* const kBuild;

struct LevelSetup {
  json rules = json::object();         // GameManager fields
  std::map<std::string, bool> active;  // HUD objects' starting state (default shown)
  std::vector<json> extraObjects;
  bool audioManager = true;
  bool cameraLook = false;  // a Camera_Look, without a view target, on the camera
};

// A UI object: a RectTransform first, then `components`.
json Ui(const std::string& id, json components, json children = json::array());
json AudioManagerObject(const std::string& id, const std::string& healing);
std::string LevelScene(const LevelSetup& setup);

}  // namespace level_testing

namespace item_testing {

// Adds the inventory (object "inventory", carousel "carousel" with slots "slot0".."slot7") and
// an inactive filled image "gauge".
void AddInventory(level_testing::LevelSetup& setup);

}  // namespace item_testing

namespace interaction_testing {

using level_testing::json;

// A clip of `length` seconds turning its object from 0 to 90 degrees about y.
json Clip(const std::string& name, float length = 1);
json ClipPlayer(std::vector<json> clips);
json Placed(const std::string& id, std::vector<float> at, std::vector<json> components,
            std::vector<json> children = {});
// The audio manager "audio": door_open, door_close, door_locked, door_unlock, padlock_try,
// chest_open, cabinet_open, drawer_open, item_grab and hide.
json SoundsObject();

}  // namespace interaction_testing

namespace movement_testing {

// A joystick (the given object, or "stick" when null), a wide floor when asked and a crate
// far off.
void AddWalkerObjects(level_testing::LevelSetup& setup, bool floor, level_testing::json joystick);

}  // namespace movement_testing
