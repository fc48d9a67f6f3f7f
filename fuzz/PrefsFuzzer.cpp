// prefs.json: whatever the file holds, the store starts (from defaults when it is damaged), and
// what it then saves reads back as exactly the same values.
// Seeds: fuzz/seeds/prefs/ (files as the game writes them).
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::StartEngine();
  static const auto dir = fuzzing::ScratchDir() / "prefs";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  fuzzing::WriteFile(dir / "prefs.json", fuzzing::AsText(data, size));

  engine::PrefsStore prefs(dir);
  const char* keys[] = {"SavingIndex",    "Difficulty", "MouseSensivity",
                        "QualitySetting", "Music",      "HandShownOnce"};
  prefs.SetInt("SavingIndex", 3);
  prefs.SetFloat("MouseSensivity", prefs.GetFloat("MouseSensivity", 1) * 0.5f);
  if (!prefs.Save()) fuzzing::Broken("a store over a fresh folder could not save");

  engine::LogSink::StartCapture();
  engine::PrefsStore again(dir);
  engine::LogSink::StopCapture();
  if (!engine::LogSink::Captured().empty())
    fuzzing::Broken("the store's own file read back with: " + engine::LogSink::Captured().front());
  engine::LogSink::ClearCaptured();
  for (const char* key : keys) {
    if (prefs.GetInt(key, -7) != again.GetInt(key, -7) ||
        prefs.GetFloat(key, -7) != again.GetFloat(key, -7) ||
        prefs.GetString(key, "-") != again.GetString(key, "-"))
      fuzzing::Broken(std::string("the value of \"") + key + "\" changed through a save");
  }
  return 0;
}
