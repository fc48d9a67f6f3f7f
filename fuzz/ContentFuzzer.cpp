// Scene and template files: the input is read as a scene and as a template, built over the
// shipped assets (their templates resolve) and checked, as `varkhold --validate` does.
// Seeds: assets/scenes/*.json, assets/templates/*.json.
#include "FuzzSupport.h"
#include "engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::StartEngine();
  static const auto scene = fuzzing::ScratchDir() / "scenes" / "Input.json";
  static const auto asTemplate = fuzzing::ScratchDir() / "templates" / "Input.json";
  fuzzing::WriteFile(scene, fuzzing::AsText(data, size));
  fuzzing::WriteFile(asTemplate, fuzzing::AsText(data, size));
  auto errors =
      engine::ValidateFiles(*engine::Runtime::Current().content, {scene.string(), asTemplate.string()});
  for (const auto& e : errors)
    if (e.reason.empty()) fuzzing::Broken("an error without a reason in " + e.file + " at " + e.path);
  return 0;
}
