// Scripted input timelines (--input): a malformed one is refused with its line and reason, and
// never anything worse. Seeds: the walkthrough timelines of tests/e2e/.
#include <cstring>

#include "FuzzSupport.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto script = engine::ScriptedInput::Parse(fuzzing::AsText(data, size), "fuzz.txt");
    (void)script.Size();
  } catch (const engine::InputScriptError& e) {
    if (std::strncmp(e.what(), "fuzz.txt:", 9) != 0)
      fuzzing::Broken(std::string("a refusal without its line: ") + e.what());
  }
  return 0;
}
