// Animation clips and animator controllers: the input is read as a clip and as a controller,
// and so is every object inside it that looks like one (so whole scene files with inline
// animations are good seeds). A clip that reads is also sampled across and beyond its length.
// Seeds: assets/scenes/*.json, assets/templates/*.json.
#include <cmath>
#include <vector>

#include "FuzzSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/JsonText.h"

namespace {

void Sample(const engine::AnimationClip& clip) {
  for (float t : {-1.0f, 0.0f, 0.25f, clip.length(), clip.length() * 3.5f, 1e9f}) {
    float wrapped = clip.WrapTime(t);
    if (!std::isfinite(wrapped)) fuzzing::Broken("a clip's wrapped time is not finite");
    for (const auto& curve : clip.curves()) {
      engine::Vector3 v = curve.Evaluate(wrapped);
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        fuzzing::Broken("a curve evaluates to a value that is not finite");
    }
  }
}

void ReadAsAnimation(const nlohmann::json& j) {
  std::string error;
  engine::AnimationClip clip = engine::AnimationClip::Parse(j, "Fuzzed", error);
  if (clip)
    Sample(clip);
  else if (error.empty())
    fuzzing::Broken("a refused clip without a reason");
  error.clear();
  engine::AnimatorController controller = engine::AnimatorController::Parse(j, "Fuzzed", error);
  if (controller) {
    for (const auto& state : controller.data().states)
      if (state.clip) Sample(state.clip);
  } else if (error.empty()) {
    fuzzing::Broken("a refused controller without a reason");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::StartEngine();
  nlohmann::json doc;
  engine::JsonProblem problem;
  if (!engine::ParseJsonText(fuzzing::AsText(data, size), doc, problem)) return 0;
  std::vector<const nlohmann::json*> pending{&doc};
  while (!pending.empty()) {
    const nlohmann::json* j = pending.back();
    pending.pop_back();
    if (j->is_object() && (j == &doc || j->contains("curves") || j->contains("states"))) ReadAsAnimation(*j);
    if (j->is_structured())
      for (const auto& child : *j) pending.push_back(&child);
  }
  return 0;
}
