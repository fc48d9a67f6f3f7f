#include "engine/prefs/Prefs.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace engine {

PrefsStore::PrefsStore(std::filesystem::path dataDir) : file_(std::move(dataDir) / "prefs.json") { Load(); }

void PrefsStore::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string why;
  try {
    nlohmann::json doc = nlohmann::json::parse(buffer.str());
    if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const auto& v = it.value();
      if (v.is_number_integer())
        values_[it.key()] = v.get<int>();
      else if (v.is_number_float())
        values_[it.key()] = v.get<float>();
      else if (v.is_string())
        values_[it.key()] = v.get<std::string>();
      else
        throw std::runtime_error("key \"" + it.key() + "\" holds neither a number nor a string");
    }
    return;
  } catch (const std::exception& e) {
    why = e.what();
  }
  values_.clear();
  std::filesystem::path bad = file_;
  bad += ".bad";
  std::filesystem::rename(file_, bad, ec);
  Log("Preferences file " + file_.string() + " is damaged (" + why + "); kept it as " + bad.string() +
      " and started from defaults");
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  // A non-finite value cannot be written as JSON; keep the last good one.
  if (!std::isfinite(value)) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void PrefsStore::DeleteAll() {
  values_.clear();
  dirty_ = true;
}

bool PrefsStore::Save() {
  if (file_.empty()) return false;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) std::visit([&](const auto& v) { doc[key] = v; }, value);
  std::string error = WriteFileAtomically(file_, doc.dump(2) + "\n", beforeRename_);
  if (!error.empty()) {
    Log("Preferences not saved: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

namespace {
PrefsStore& Store() { return Runtime::Current().prefs; }
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::Save() { Store().Save(); }

}  // namespace engine
