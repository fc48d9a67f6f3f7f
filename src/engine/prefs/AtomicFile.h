// Whole-file writes that a crash can never leave half done: the data goes to a temporary file
// beside the target, is flushed to disk, and only then renamed over the target.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Returns "" on success, or the reason it failed (the previous file is then untouched).
// `beforeRename` runs after the data is on disk and before the rename; tests use it to
// simulate a crash at the worst moment (by throwing).
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view data,
                                const std::function<void()>& beforeRename = {});

}  // namespace engine
