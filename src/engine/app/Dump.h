// --dump: every live object (path, id, active flags, transform) with each component's
// registered fields, as JSON, beside the run's clock, quality level and master volume.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Runtime;

nlohmann::json DumpWorld(const Runtime& runtime);

}  // namespace engine
