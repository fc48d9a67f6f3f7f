/*
 * Keeps typed values in a sorted map in memory, reads them from a JSON file at construction and
 * writes the whole map back on Save. Load either accepts the full file or drops every value and
 * renames the file; if that rename fails, keepAsIs_ blocks Save for the life of the store. Setters
 * and deletions change the map and mark dirty_, which a successful Save clears. The static Prefs
 * calls go to the store of the current Runtime.
 */
#include "engine/prefs/Prefs.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/JsonText.h"
#include "engine/prefs/AtomicFile.h"

namespace engine {

PrefsStore::PrefsStore(std::filesystem::path dataDir) : file_(std::move(dataDir) / "prefs.json") { Load(); }

std::string PrefsStore::ReadValues(const std::string& text,
                                   std::map<std::string, Value, std::less<>>& values) {
  nlohmann::json doc;
  JsonProblem problem;
  if (!ParseJsonText(text, doc, problem, /*allowComments=*/false)) return Describe(problem);
  if (!doc.is_object()) return "the top level is not an object";
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    const std::string where = "key \"" + it.key() + "\" ";
    // Checked before the signed read below, since is_number_integer is true for unsigned values
    // too and a large one would wrap: 18446744073709551615 would read as -1 and pass as an int.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
      return where + "holds " + v.dump() + ", beyond the range of int";
    if (v.is_number_integer()) {
      long long n = v.get<long long>();
      if (n < INT32_MIN || n > INT32_MAX) return where + "holds " + v.dump() + ", beyond the range of int";
      values[it.key()] = static_cast<int>(n);
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      // A double can hold more than a float: 1e39 is finite here but lies beyond the float maximum
      // of about 3.4e38.
      if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return where + "holds " + v.dump() + ", beyond the range of float";
      values[it.key()] = static_cast<float>(d);
    } else if (v.is_string()) {
      values[it.key()] = v.get<std::string>();
    } else {
      return where + "holds neither a number nor a string";
    }
  }
  return "";
}

void PrefsStore::Load() {
  std::error_code ec;
  // Only a certain absence counts as a start with no values. If the check itself fails, the read
  // below decides.
  if (!std::filesystem::exists(file_, ec) && !ec) return;
  std::string why;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buffer;
  // Tests `in` rather than `buffer`, because inserting an empty file sets the fail bit on
  // `buffer`; the empty text goes on to ReadValues like any other.
  if (in && (buffer << in.rdbuf(), !in.bad()))
    why = ReadValues(buffer.str(), values_);
  else
    why = "it cannot be read";
  if (why.empty()) return;
  // ReadValues fills the map as it goes, so keys ahead of the bad one are already in it.
  values_.clear();
  std::filesystem::path bad = file_;
  bad += ".bad";
  std::filesystem::rename(file_, bad, ec);
  if (!ec) {
    Log("Preferences file " + file_.string() + " is damaged (" + why + "); kept it as " + bad.string() +
        " and started from defaults");
    return;
  }
  // Saving now would overwrite the only copy of the damaged file.
  keepAsIs_ = true;
  Log("Preferences file " + file_.string() + " is damaged (" + why + "); it could not be kept aside as " +
      bad.string() + " (" + ec.message() +
      "), so it is left as it is: the game runs on defaults and saves no preferences this session");
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // The types must match exactly: a stored float 2.0 is not converted and gives the default.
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
  // Only a real removal makes the store dirty, unlike DeleteAll, which marks it even when it was
  // empty.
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
  // A default-constructed store has no file, so its values live in memory only.
  if (file_.empty()) return false;
  if (keepAsIs_) return false;
  nlohmann::json doc = nlohmann::json::object();
  // visit hands over each value in its own type, so an int is written as a JSON integer and a
  // float with a decimal point (2.0f as 2.0), and Load gets the same type back.
  for (const auto& entry : values_) std::visit([&](const auto& v) { doc[entry.first] = v; }, entry.second);
  // A string that is not UTF-8 is written with replacement characters rather than throwing.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::string error = WriteFileAtomically(file_, text, [this](AtomicWriteStage stage) {
    if (writeStage_) writeStage_(stage);
    if (stage == AtomicWriteStage::TempFlushed && beforeRename_) beforeRename_();
  });
  if (!error.empty()) {
    Log("Preferences not saved: " + error);
    return false;
  }
  // Stays true after a failure, or when a hook throws, so Dirty() still reports the unsaved
  // changes.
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
