// What every harness shares: the engine and game types registered and one headless runtime over
// the shipped assets, as `varkhold --validate` has them, and a scratch folder for input files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzing {

// Starts the runtime once per process (later calls do nothing). The log stays off stdout.
void StartEngine();

// A folder of this process for files the harness writes.
const std::filesystem::path& ScratchDir();

// Writes `data` to `file` (replacing it).
void WriteFile(const std::filesystem::path& file, std::string_view data);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the fuzzer with a report when a property the harness checks does not hold.
[[noreturn]] void Broken(const std::string& what);

}  // namespace fuzzing
