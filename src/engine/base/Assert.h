// Engine misuse (a programming error) stops debug builds with a message in plain words.
#pragma once

namespace engine {
[[noreturn]] void AssertFailed(const char* message, const char* file, int line);
}

#ifdef NDEBUG
#define ENGINE_ASSERT(cond, message) ((void)0)
#else
#define ENGINE_ASSERT(cond, message) \
  ((cond) ? (void)0 : ::engine::AssertFailed(message, __FILE__, __LINE__))
#endif
