/*
 * Builds animation clips from JSON and poses transforms with them. A field holds either a name,
 * which Find looks up among the files, or an inline object; both end in Parse, which checks every
 * curve and passes the result to Create. A clip is a handle on shared data, and an empty handle
 * reads as no name, length 0, Once and no curves. For playback the caller folds its running time
 * with WrapTime and gives it to SampleAnimation, which evaluates each curve and writes the local
 * position, rotation or scale.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/AnimationFiles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/app/Runtime.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Sets `out` only on success. The check must precede the cast, because converting a double beyond
// float range is undefined.
bool ReadNumber(const nlohmann::json& j, float& out) {
  if (!j.is_number() || !detail::FloatProblem(j).empty()) return false;
  out = static_cast<float>(j.get<double>());
  return true;
}

// Each failure uses the comma operator to set the error and yield false. Messages that begin with
// a slash join the prefix Parse adds, as in "/curves/1/keys/0: ...".
bool ParseCurve(const nlohmann::json& j, AnimationCurve& curve, std::string& error) {
  if (!j.is_object()) return error = "expected a curve {\"path\", \"property\", \"keys\"}", false;
  // Refusing unknown names turns a misspelled field into an error where it would otherwise be
  // ignored.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "path" && it.key() != "property" && it.key() != "keys")
      return error = "/" + it.key() + ": unknown curve field (a curve has path, property and keys)", false;
  if (j.contains("path")) {
    if (!j["path"].is_string()) return error = "/path: expected a string (\"\" for the object itself)", false;
    curve.path = j["path"].get<std::string>();
  }
  // A missing or non-string property becomes empty text and so ends in the same error as an
  // unknown one.
  std::string property =
      j.contains("property") && j["property"].is_string() ? j["property"].get<std::string>() : "";
  if (property == "position")
    curve.property = AnimationCurve::Property::Position;
  else if (property == "rotation")
    curve.property = AnimationCurve::Property::Rotation;
  else if (property == "scale")
    curve.property = AnimationCurve::Property::Scale;
  else
    return error = "/property: expected \"position\", \"rotation\" or \"scale\"", false;
  // Parse reads the last key of every accepted curve without a test, so an empty list must be
  // refused here.
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    return error = "/keys: expected a non-empty array of [time, x, y, z]", false;
  for (std::size_t i = 0; i < j["keys"].size(); ++i) {
    const auto& k = j["keys"][i];
    Keyframe key;
    if (!k.is_array() || k.size() != 4 || !ReadNumber(k[0], key.time) || !ReadNumber(k[1], key.value.x) ||
        !ReadNumber(k[2], key.value.y) || !ReadNumber(k[3], key.value.z))
      return error = "/keys/" + std::to_string(i) + ": expected [time, x, y, z] numbers (within float range)",
             false;
    // Evaluate searches by time and needs this order. Equal times are allowed and make a sudden
    // jump in value.
    if (!curve.keys.empty() && key.time < curve.keys.back().time)
      return error = "/keys/" + std::to_string(i) + ": keys must be in time order", false;
    curve.keys.push_back(key);
  }
  return true;
}

}  // namespace

std::filesystem::path AnimationsDir() {
  // The assets folder of the running content comes first; the default one serves when there is no
  // runtime or it has no content.
  if (Runtime* rt = Runtime::TryCurrent(); rt && rt->content) return rt->content->AssetsDir() / "animations";
  return DefaultAssetsDir() / "animations";
}

Vector3 AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return {0, 0, 0};
  // Outside the keys the nearest end value holds. These two returns also ensure that the search
  // below finds a key with another before it.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  // Keys at time 1 with value 0 and time 3 with value 10 give, at time 1.5, u = 0.25 and the value
  // 2.5.
  float u = span > 0 ? (time - prev->time) / span : 1;
  return prev->value + (next->value - prev->value) * u;
}

AnimationClip AnimationClip::Create(std::string name, float length, WrapMode wrapMode,
                                    std::vector<AnimationCurve> curves) {
  auto data = std::make_shared<Data>();
  data->name = std::move(name);
  // A negative length becomes 0, and WrapTime then answers 0 for every time.
  data->length = std::max(length, 0.0f);
  data->wrapMode = wrapMode;
  data->curves = std::move(curves);
  AnimationClip clip;
  clip.data_ = std::move(data);
  return clip;
}

// Every failure returns an empty clip with `error` set. The fallback name counts only when the
// object has no "name"; an empty name is refused either way.
AnimationClip AnimationClip::Parse(const nlohmann::json& j, std::string_view fallbackName,
                                   std::string& error) {
  if (!j.is_object()) {
    error = "expected an animation clip {\"name\", \"length\", \"wrapMode\", \"curves\"}";
    return {};
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "name" && it.key() != "length" && it.key() != "wrapMode" && it.key() != "curves") {
      error = "/" + it.key() + ": unknown clip field (a clip has name, length, wrapMode and curves)";
      return {};
    }
  std::string name(fallbackName);
  if (j.contains("name")) {
    if (!j["name"].is_string()) return error = "/name: expected a string", AnimationClip{};
    name = j["name"].get<std::string>();
  }
  if (name.empty()) return error = "/name: an inline clip needs a name", AnimationClip{};
  WrapMode wrap = WrapMode::Once;
  if (j.contains("wrapMode")) {
    // A mode that is not a string becomes empty text and falls through to the error below.
    std::string w = j["wrapMode"].is_string() ? j["wrapMode"].get<std::string>() : "";
    if (w == "Once" || w == "Default")
      wrap = WrapMode::Once;
    else if (w == "Loop")
      wrap = WrapMode::Loop;
    else if (w == "PingPong")
      wrap = WrapMode::PingPong;
    else if (w == "ClampForever")
      wrap = WrapMode::ClampForever;
    else
      return error = "/wrapMode: expected \"Once\", \"Loop\", \"PingPong\" or \"ClampForever\"",
             AnimationClip{};
  }
  std::vector<AnimationCurve> curves;
  float lastKey = 0;
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) return error = "/curves: expected an array of curves", AnimationClip{};
    for (std::size_t i = 0; i < j["curves"].size(); ++i) {
      AnimationCurve curve;
      std::string e;
      if (!ParseCurve(j["curves"][i], curve, e))
        return error = "/curves/" + std::to_string(i) + e, AnimationClip{};
      // Keys are in time order, so the last one is the latest of its curve.
      lastKey = std::max(lastKey, curve.keys.back().time);
      curves.push_back(std::move(curve));
    }
  }
  // Without a "length" the clip ends at its latest key: curves ending at 0.5 and 1.25 give 1.25.
  // An explicit length may be shorter, which leaves later keys unreached, or longer, which holds
  // the last values.
  float length = lastKey;
  if (j.contains("length") && (!ReadNumber(j["length"], length) || length < 0))
    return error = "/length: expected a number of seconds (0 or more, within float range)", AnimationClip{};
  return Create(std::move(name), length, wrap, std::move(curves));
}

AnimationClip AnimationClip::Find(std::string_view name, std::string& error) {
  // Handing over Parse puts clip files under the same checks as inline clips.
  return FindAnimationFile<AnimationClip>(name, ".anim.json", "animation clip", "clip", &AnimationClip::Parse, error);
}

const std::string& AnimationClip::name() const {
  // A static gives the empty clip something that outlives the call to return by reference.
  static const std::string none;
  return data_ ? data_->name : none;
}
float AnimationClip::length() const {
  return data_ ? data_->length : 0;
}
WrapMode AnimationClip::wrapMode() const {
  return data_ ? data_->wrapMode : WrapMode::Once;
}
const std::vector<AnimationCurve>& AnimationClip::curves() const {
  static const std::vector<AnimationCurve> none;
  return data_ ? data_->curves : none;
}

AnimationClip AnimationClip::Renamed(std::string name) const {
  // An empty clip or an unchanged name needs no new data, so the result shares this clip's.
  if (!data_ || data_->name == name) return *this;
  return Create(std::move(name), data_->length, data_->wrapMode, data_->curves);
}

float AnimationClip::WrapTime(float time) const {
  float length = this->length();
  // Also keeps a zero divisor away from fmod, which would give NaN.
  if (length <= 0) return 0;
  switch (wrapMode()) {
    case WrapMode::Loop: {
      // fmod keeps the sign of the time. With length 2, time 5 gives 1, and -0.5 stays -0.5 until
      // adding the length makes it 1.5.
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      // One full cycle is there and back. With length 2, time 3 is on the way back and gives 4 - 3
      // = 1, while time 5 starts the next cycle at 1. Negative times mirror positive ones.
      float t = std::fmod(std::abs(time), 2 * length);
      return t > length ? 2 * length - t : t;
    }
    default:
      return std::clamp(time, 0.0f, length);
  }
}

void AnimationClip::SampleAnimation(Transform& root, float time) const {
  for (const auto& curve : curves()) {
    Transform* target = curve.path.empty() ? &root : root.Find(curve.path);
    // A curve whose path matches nothing is skipped, and the other curves still apply.
    if (!target) continue;
    Vector3 v = curve.Evaluate(time);
    switch (curve.property) {
      case AnimationCurve::Property::Position:
        target->SetLocalPosition(v);
        break;
      case AnimationCurve::Property::Rotation:
        // Evaluate blends each angle as a plain number, so halfway between keys of 350 and 10 lies
        // 180, not 0.
        target->SetLocalEulerAngles(v);
        break;
      case AnimationCurve::Property::Scale:
        target->SetLocalScale(v);
        break;
    }
  }
}

void FieldCodec<AnimationClip>::Read(const nlohmann::json& j, AnimationClip& v, LoadContext& ctx) {
  // Cleared first, so null and every failure leave the field empty, not holding its earlier clip.
  v = {};
  if (j.is_null()) return;
  std::string error;
  if (j.is_string()) {
    v = AnimationClip::Find(j.get<std::string>(), error);
  } else if (j.is_object()) {
    // No file supplies a name here, so the empty fallback makes Parse insist on one in the object.
    v = AnimationClip::Parse(j, "", error);
    if (!v) error = "in the inline clip, at " + error;
  } else {
    error = "expected an animation clip (a file name or an inline object) or null, got " + JsonKind(j);
  }
  if (!v) ctx.Error(error);
}

nlohmann::json FieldCodec<AnimationClip>::Write(const AnimationClip& v) {
  // Null matches Read, which turns it back into an empty clip.
  if (!v) return nullptr;
  return v.name();
}

}  // namespace engine
