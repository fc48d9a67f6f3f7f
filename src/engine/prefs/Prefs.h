// The preferences store: the player's settings and progress as typed key/value pairs.
//
// - Lives in DATA_DIR/prefs.json; Save() writes it atomically (see AtomicFile.h), so a crash
//   mid-save leaves the previous file intact.
// - A damaged file is reported once, kept aside as prefs.json.bad, and the game goes on with
//   defaults. Damaged means anything this store would not have written: malformed or not quite
//   JSON (JsonText.h), or a value that does not fit its type (an int beyond int, a number beyond
//   float). When it cannot be kept aside (the name is taken by a folder, the folder is read-only)
//   the log says so, the file stays where it is, and nothing is saved over it this session.
// - Get* of a missing key, or of a key stored with another type, returns the default.
// - Values set but not saved are lost on a crash; the runtime also saves on a clean exit.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/AtomicFile.h"

namespace engine {

class PrefsStore {
 public:
  PrefsStore() = default;
  // Reads DIR/prefs.json if it exists.
  explicit PrefsStore(std::filesystem::path dataDir);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file now. Returns false (and logs why) when it could not be written.
  bool Save();
  bool Dirty() const { return dirty_; }
  const std::filesystem::path& File() const { return file_; }

  // Test seams: the first runs between the flushed temporary file and the rename, the second at
  // every moment of a save (AtomicFile.h).
  void SetBeforeRenameHook(std::function<void()> hook) { beforeRename_ = std::move(hook); }
  void SetWriteStageHook(std::function<void(AtomicWriteStage)> hook) { writeStage_ = std::move(hook); }

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  // Why `text` is not a file this store wrote, or "" (the values are then in `values`).
  static std::string ReadValues(const std::string& text, std::map<std::string, Value, std::less<>>& values);
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool keepAsIs_ = false;  // the damaged file could not be moved aside
  std::function<void()> beforeRename_;
  std::function<void(AtomicWriteStage)> writeStage_;
};

// The running game's store.
class Prefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void Save();
};

}  // namespace engine
