// --dump: every live object (path, id, active flags, transform) with each component's
// registered fields, as JSON, beside the run's clock, quality level and master volume, and the
// "statistics" of the last frame drawn ("drawCalls", "staticBatches", ...; empty headless).
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Runtime;

nlohmann::json DumpWorld(const Runtime& runtime);

}  // namespace engine
