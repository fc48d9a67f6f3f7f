/*
 * Prints the misuse message with its place to stderr, then aborts the process.
 */
#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
void AssertFailed(const char* message, const char* file, int line) {
  std::fprintf(stderr, "engine misuse at %s:%d: %s\n", file, line, message);
  std::abort();
}
}  // namespace engine
