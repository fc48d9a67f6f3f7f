// Whole-file writes that a crash can never leave half done: the data goes to a temporary file
// beside the target, is flushed to disk, and only then renamed over the target.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The moments of a write, in order; TempWritten comes after every write to the temporary file.
enum class AtomicWriteStage { TempOpened, TempWritten, TempFlushed, Renamed };

// Returns "" on success, or the reason it failed (the previous file is then untouched).
// `onStage` runs at each moment of the write (TempFlushed: the data is on disk, the rename is
// next); tests use it to simulate a crash there, by throwing or by killing the process.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view data,
                                const std::function<void(AtomicWriteStage)>& onStage = {});

}  // namespace engine
