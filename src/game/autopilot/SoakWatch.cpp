#include "game/autopilot/SoakWatch.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"

namespace Varkhold {

namespace {

// How far below the lowest ground an object may be before it has fallen through.
constexpr float kBelowGround = 2;

bool Finite(const engine::Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const engine::Quaternion& q) {
  return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Something that stands on the ground: a collider that is not a trigger (the player's capsule
// too) takes part in the world. A plank whose collider was switched off to let it drop away, or
// a point that follows the view, is not held up by any floor.
bool Solid(const engine::GameObject& object) {
  for (const engine::Collider* c : object.GetComponents<engine::Collider>())
    if (c->IsEnabled() && !c->isTrigger) return true;
  return false;
}

std::string Listed(const std::set<std::string>& names) {
  std::string out;
  int n = 0;
  for (const std::string& name : names) {
    if (n++ == 5) return out + ", ...";
    out += (out.empty() ? "" : ", ") + name;
  }
  return out;
}

}  // namespace

long PeakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

void SoakWatch::LevelLoaded() {
  std::vector<engine::Vector3> vertices;
  std::vector<int> indices;
  engine::CollectStaticGeometry(vertices, indices);
  lowest_ = vertices.empty() ? -1e30f : vertices.front().y;
  for (const engine::Vector3& v : vertices) lowest_ = std::min(lowest_, v.y);
}

void SoakWatch::Tick(double now) {
  if (now < nextCheck_) return;
  nextCheck_ = now + 1;
  CheckEveryObject();
}

void SoakWatch::CheckEveryObject() {
  engine::Runtime* rt = engine::Runtime::TryCurrent();
  if (!rt) return;
  ++rounds_;
  for (const auto& object : rt->world.Objects()) {
    if (!object || object->IsDestroying() || !object->ActiveInHierarchy()) continue;
    ++objectChecks_;
    const engine::Transform& t = object->transform;
    const engine::Vector3 p = t.Position();
    if (!Finite(p) || !Finite(t.Rotation()) || !Finite(t.LossyScale())) {
      notNumbers_.insert(object->Path());
      continue;
    }
    if (p.y < lowest_ - kBelowGround && Solid(*object)) fallen_.insert(object->Path());
  }
}

std::vector<std::string> SoakWatch::Summary() const {
  std::vector<std::string> lines;
  lines.push_back(fmt::format(
      "autopilot soak: {} checks of every object ({} object checks): {} with a value that is "
      "not a number{}, {} fallen through the floor{}",
      rounds_, objectChecks_, notNumbers_.size(), notNumbers_.empty() ? "" : " (" + Listed(notNumbers_) + ")",
      fallen_.size(), fallen_.empty() ? "" : " (" + Listed(fallen_) + ")"));
  lines.push_back(
      fmt::format("autopilot soak: peak resident memory {:.1f} MB", PeakResidentKilobytes() / 1024.0));
  return lines;
}

nlohmann::json SoakWatch::ToJson() const {
  return {{"checks", rounds_},
          {"objectChecks", objectChecks_},
          {"notANumber", std::vector<std::string>(notNumbers_.begin(), notNumbers_.end())},
          {"fellThroughFloor", std::vector<std::string>(fallen_.begin(), fallen_.end())},
          {"peakResidentKilobytes", PeakResidentKilobytes()}};
}

}  // namespace Varkhold
