// AnimationClip: named keyframes of local position, rotation (Euler degrees) and scale for an
// object and its children, over a length in seconds. A cheap shared handle; empty = no clip.
//
// JSON (inline in a component field, or a file assets/animations/NAME.anim.json named by
// "NAME" in the field):
//   {"name": "Open", "length": 1.0, "wrapMode": "Once" | "Loop" | "PingPong" | "ClampForever",
//    "curves": [{"path": "" | "Hinge/Leaf", "property": "position" | "rotation" | "scale",
//                "keys": [[time, x, y, z], ...]}]}
// - "path" names a descendant of the animated object ("" is the object itself); a path that is
//   missing at run time is skipped.
// - Keys are linear; before the first key the first value holds, after the last the last.
// - "length" defaults to the last key's time; "wrapMode" to "Once".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/content/FieldCodec.h"

namespace engine {

class Transform;

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct Keyframe {
  float time = 0;
  Vector3 value{0, 0, 0};
};

struct AnimationCurve {
  enum class Property { Position, Rotation, Scale };
  std::string path;
  Property property = Property::Position;
  std::vector<Keyframe> keys;  // sorted by time
  Vector3 Evaluate(float time) const;
};

class AnimationClip {
 public:
  AnimationClip() = default;

  static AnimationClip Create(std::string name, float length, WrapMode wrapMode,
                              std::vector<AnimationCurve> curves);
  // Reads a clip from JSON; empty with `error` (naming the JSON path inside the clip) when bad.
  // `fallbackName` names a clip whose JSON has no "name".
  static AnimationClip Parse(const nlohmann::json& j, std::string_view fallbackName, std::string& error);
  // assets/animations/NAME.anim.json (cached); empty with `error` set when missing or bad.
  static AnimationClip Find(std::string_view name, std::string& error);

  explicit operator bool() const { return data_ != nullptr; }
  const std::string& name() const;
  float length() const;
  WrapMode wrapMode() const;
  const std::vector<AnimationCurve>& curves() const;
  // The clip's time for `time` seconds of playback under its wrap mode.
  float WrapTime(float time) const;
  // Poses `root` and its descendants at `time` (already wrapped).
  void SampleAnimation(Transform& root, float time) const;

  friend bool operator==(const AnimationClip& a, const AnimationClip& b) { return a.data_ == b.data_; }
  // A copy under another name (a clip added to a player under a name of its own).
  AnimationClip Renamed(std::string name) const;

 private:
  struct Data {
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationCurve> curves;
  };
  std::shared_ptr<const Data> data_;
};


template <>
struct FieldCodec<AnimationClip> {
  static std::string TypeName() { return "AnimationClip"; }
  // A clip file's name, an inline clip object, or null.
  static void Read(const nlohmann::json& j, AnimationClip& v, LoadContext& ctx);
  static nlohmann::json Write(const AnimationClip& v);
};

}  // namespace engine
