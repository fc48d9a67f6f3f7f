// Running the real program with the autopilot (or a timeline) and reading what it left: the
// --dump, the preferences file and the log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestWorld.h"

namespace e2e {

using nlohmann::json;

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Played {
  int code = -1;
  std::string output;
  std::string log;
  json dump;
  json prefs;
};

// Runs `varkhold --headless --fixed-dt 0.02 ARGS` from preferences holding `difficulty` (or
// fresh ones when negative) and reads back its dump, preferences and log.
inline Played RunGame(const std::string& args, int difficulty = -1) {
  testing_support::TempDir dir;
  const auto data = dir.Path() / "data";
  if (difficulty >= 0) dir.Write("data/prefs.json", json{{"Difficulty", difficulty}}.dump());
  const auto dump = dir.Path() / "dump.json";
  const auto log = dir.Path() / "log.txt";
  Played played;
  played.code =
      testing_support::RunProgram("--headless --fixed-dt 0.02 " + args + " --data-dir " + data.string() +
                                      " --dump " + dump.string() + " --log " + log.string(),
                                  &played.output);
  played.dump = json::parse(ReadText(dump), nullptr, false);
  played.prefs = json::parse(ReadText(data / "prefs.json"), nullptr, false);
  played.log = ReadText(log);
  return played;
}

inline const json* Object(const json& dump, const std::string& path) {
  if (!dump.is_object()) return nullptr;
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

inline const json* Fields(const json& dump, const std::string& path, const std::string& type) {
  const json* o = Object(dump, path);
  if (!o) return nullptr;
  for (const auto& c : (*o)["components"])
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

// One field of a component (null when the object or the component is missing).
inline json Field(const json& dump, const std::string& path, const std::string& type,
                  const std::string& field) {
  const json* fields = Fields(dump, path, type);
  return fields && fields->contains(field) ? (*fields)[field] : json();
}

// Whether the object at `path` is there and active (false when missing).
inline bool Active(const json& dump, const std::string& path) {
  const json* o = Object(dump, path);
  return o && (*o)["active"] == true;
}

// Whether the component of that type on the object at `path` is enabled.
inline bool Enabled(const json& dump, const std::string& path, const std::string& type) {
  const json* o = Object(dump, path);
  if (!o) return false;
  for (const auto& c : (*o)["components"])
    if (c["type"] == type) return c.value("enabled", false);
  return false;
}

inline int CountComponents(const json& dump, const std::string& type) {
  int n = 0;
  for (const auto& o : dump["objects"])
    for (const auto& c : o["components"]) n += c["type"] == type;
  return n;
}

// The last lines of the log, for failure messages.
inline std::string Tail(const std::string& log, std::size_t chars = 3000) {
  return log.size() > chars ? log.substr(log.size() - chars) : log;
}

// A copy of the game's assets folder in `dir`, so a test may change a scene.
inline std::filesystem::path CopyAssets(const testing_support::TempDir& dir) {
  const auto assets = dir.Path() / "assets";
  std::filesystem::copy(VARKHOLD_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
  return assets;
}

// Finds the object with `id` anywhere in a scene's object tree.
inline json* SceneObject(json& objects, const std::string& id) {
  for (auto& o : objects) {
    if (o.value("id", "") == id) return &o;
    if (o.contains("children"))
      if (json* found = SceneObject(o["children"], id)) return found;
  }
  return nullptr;
}

}  // namespace e2e
