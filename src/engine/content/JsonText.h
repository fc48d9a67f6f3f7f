// Strict JSON reading for every file the game reads (content, preferences, service profiles).
//
// Beyond what the JSON parser itself refuses, text is refused when:
// - it holds a NUL byte (the parser would otherwise stop there and keep what came before);
// - arrays and objects nest deeper than kMaxJsonNesting (deeper input could exhaust the stack of
//   whatever walks it later);
// - an object names the same key twice (the parser would keep the last one silently);
// - a number is beyond the range of a double (1e400).
// No exception leaves ParseJsonText: every problem comes back as a JsonProblem.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxJsonNesting = 256;

struct JsonProblem {
  // "line L, column C" for a problem in the text, or the JSON path of a duplicated key.
  std::string path;
  std::string reason;
};

// Parses `text` into `out`. `allowComments` accepts // and /* */ comments (content files).
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonProblem& problem,
                   bool allowComments = true);

// The problem as one line ("line 3, column 18: malformed JSON: ...").
std::string Describe(const JsonProblem& problem);

}  // namespace engine
