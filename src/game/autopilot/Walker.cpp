/*
 * Plans a way over navigation meshes and walks it corner by corner through the controls. Two
 * meshes serve: a roomy one that keeps the body clear of walls, and a tight one for narrow gaps,
 * asked when the roomy one does not reach the goal. Plan() stores the corners and starts the
 * progress clock; Step() is then called frame after frame until it reports arrival or being stuck.
 * Meshes are baked when first needed and kept until they are marked stale, a doubtful plan fails,
 * or Reset() drops them.
 */
#include "game/autopilot/Walker.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/NavSystem.h"
#include "engine/time/Time.h"
#include "game/autopilot/View.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

namespace {

// A corner counts as passed this close; a bend sharper than this is taken standing.
constexpr float kCornerReach = 0.35f;
constexpr float kSharpBend = 50;
constexpr float kFacingEnough = 15;
// Walking looks a little down, at the floor ahead.
constexpr float kWalkPitch = 5;
// Getting no nearer by this much in this many seconds is being stuck.
constexpr float kProgressStep = 0.25f;
constexpr double kStuckAfter = 2.0;
// A way that ends this near the goal reaches it.
constexpr float kCloseEnough = 0.5f;

float BodyYaw() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return 0;
  const engine::Vector3 f = hero->transform.Forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

std::string Point(const engine::Vector3& p) {
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

// The level's own navigation mesh, when it has one.
const engine::NavMesh* LevelMesh() {
  engine::NavSystem* nav = engine::NavSystem::Active();
  return nav && nav->HasMesh() ? &nav->Mesh() : nullptr;
}

}  // namespace

float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
  return glm::length(engine::Vector2{a.x - b.x, a.z - b.z});
}

// The hero's position need not be at the floor, so the capsule's centre less half its height gives
// the point under it. With a centre at 0.9 and a height of 1.8 the two cancel out.
engine::Vector3 Walker::Feet() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return {0, 0, 0};
  engine::Vector3 p = hero->transform.Position();
  if (engine::CharacterController* capsule = hero->characterController.Get())
    p += capsule->center - engine::Vector3{0, capsule->height / 2, 0};
  return p;
}

void Walker::Reset() {
  ownRoomy_.Clear();
  tight_.Clear();
  ownRoomyBaked_ = tightBaked_ = false;
  stale_ = doubtful_ = false;
  corners_.clear();
  next_ = 1;
  turningInPlace_ = false;
}

// The level's navigation settings, with the player's height, slope and step, and `radius`.
engine::NavSettings Walker::Sized(float radius) const {
  engine::NavSettings settings;
  if (engine::NavSystem* nav = engine::NavSystem::Active(); nav && nav->HasMesh())
    settings = nav->Mesh().Settings();
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get(); hero && hero->characterController) {
    const engine::CharacterController& capsule = *hero->characterController;
    settings.agentHeight = capsule.height;
    // Taking the smaller values keeps the plan from using a slope or step that either the level's
    // settings or the capsule would refuse.
    settings.agentSlope = std::min(settings.agentSlope, capsule.slopeLimit);
    settings.agentClimb = std::min(settings.agentClimb, capsule.stepOffset + 0.05f);
  }
  settings.agentRadius = radius;
  return settings;
}

// The level's own mesh serves as the roomy one; a level without one gets a roomy mesh of the
// walker's, baked with the tight one.
void Walker::BakeOwn() {
  // Once the walker has a roomy mesh of its own, it is baked again with the tight one, even if a
  // level mesh has turned up since.
  if (ownRoomyBaked_ || !LevelMesh()) {
    HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
    const engine::CharacterController* capsule = hero ? hero->characterController.Get() : nullptr;
    ownRoomy_.Bake(Sized((capsule ? capsule->radius : 0.35f) + 0.05f));
    ownRoomyBaked_ = true;
  }
  // One cell: the narrowest way the mesh can hold.
  tight_.Bake(Sized(Sized(0).cellSize));
  tightBaked_ = true;
  stale_ = doubtful_ = false;
}

const engine::NavMesh& Walker::Roomy() {
  if (stale_) BakeOwn();
  if (!ownRoomyBaked_) {
    if (const engine::NavMesh* level = LevelMesh()) return *level;
    BakeOwn();
  }
  return ownRoomy_;
}

const engine::NavMesh& Walker::Tight() {
  if (stale_ || !tightBaked_) BakeOwn();
  return tight_;
}

// Prefers the roomy way whenever it gets there, so the tight mesh, which may have to be baked
// first, is only consulted when needed.
engine::NavPath Walker::Best(const engine::Vector3& from, const engine::Vector3& goal) {
  engine::NavPath roomy = Roomy().FindPath(from, goal);
  auto reaches = [&](const engine::NavPath& p) {
    return p.status == engine::NavPathStatus::Complete &&
           FlatDistance(p.corners.back(), goal) <= kCloseEnough;
  };
  if (reaches(roomy)) return roomy;
  engine::NavPath tight = Tight().FindPath(from, goal);
  if (reaches(tight) || roomy.status == engine::NavPathStatus::None) return tight;
  if (tight.status == engine::NavPathStatus::None) return roomy;
  // Neither reaches it: the one that ends nearer, a whole way before a broken one.
  if (tight.status != roomy.status) return tight.status == engine::NavPathStatus::Complete ? tight : roomy;
  return FlatDistance(tight.corners.back(), goal) < FlatDistance(roomy.corners.back(), goal) ? tight : roomy;
}

// Returns "" on success, otherwise the reason. A failed plan leaves no corners, and Step() answers
// Arrived without corners, so the caller must look at the result before stepping.
std::string Walker::Plan(const engine::Vector3& goal) {
  corners_.clear();
  goal_ = goal;
  const engine::Vector3 from = Feet();
  engine::NavPath path = Best(from, goal);
  // The failure may come from an outdated mesh, so it is baked anew and tried once more. BakeOwn()
  // clears the doubt, which keeps later failures from baking each time.
  if (path.status != engine::NavPathStatus::Complete && doubtful_) {
    BakeOwn();
    path = Best(from, goal);
  }
  if (!Roomy().HasMesh() && !Tight().HasMesh()) return "the level has no walkable ground to plan on";
  if (path.status == engine::NavPathStatus::None)
    return "the player, at " + Point(from) + ", is off the navigation mesh";
  if (path.status == engine::NavPathStatus::Partial)
    return fmt::format("no way there on the navigation mesh: from {} it ends {:.1f} m short, at {}",
                       Point(from), FlatDistance(path.corners.back(), goal), Point(path.corners.back()));
  corners_ = std::move(path.corners);
  // The first corner is where the path starts, so walking heads for the second, or for the only
  // one there is.
  next_ = std::min<std::size_t>(1, corners_.size() - 1);
  turningInPlace_ = false;
  // Remaining() reads the corners and the next index, so both must be set before this.
  bestRemaining_ = Remaining();
  bestSince_ = engine::Time::UnscaledTime();
  return "";
}

void Walker::Resume(const Way& way) {
  if (!way.planned || Plan(way.goal).empty()) return;
  // Straight at it: the walker is stuck before long, and its caller plans again.
  corners_ = {Feet(), way.goal};
  next_ = 1;
  turningInPlace_ = false;
  bestRemaining_ = Remaining();
  bestSince_ = engine::Time::UnscaledTime();
}

// Gives -1 when the goal cannot be reached. The leg from the feet to the path is measured flat,
// the others with their height.
float Walker::PathLength(const engine::Vector3& goal) {
  const engine::NavPath path = Best(Feet(), goal);
  if (path.status != engine::NavPathStatus::Complete || path.corners.empty() ||
      FlatDistance(path.corners.back(), goal) > kCloseEnough)
    return -1;
  float length = FlatDistance(Feet(), path.corners.front());
  for (std::size_t i = 1; i < path.corners.size(); ++i)
    length += glm::length(path.corners[i] - path.corners[i - 1]);
  return length;
}

// The roomy mesh is asked first, so a point with space for the body wins over one in a narrow gap.
bool Walker::NearestWalkable(const engine::Vector3& point, float within, engine::Vector3& walkable) {
  const engine::Vector3 box{within, 2.0f, within};
  return Roomy().NearestPoint(point, box, walkable) || Tight().NearestPoint(point, box, walkable);
}

// With the next corner 2 m away and legs of 3 m and 4 m after it, this gives 9.
float Walker::Remaining() const {
  if (corners_.empty()) return 0;
  float total = FlatDistance(Feet(), corners_[next_]);
  for (std::size_t i = next_ + 1; i < corners_.size(); ++i)
    total += FlatDistance(corners_[i - 1], corners_[i]);
  return total;
}

Walker::Progress Walker::Step(Controls& controls, float radius) {
  if (corners_.empty()) return Progress::Arrived;
  const engine::Vector3 feet = Feet();
  const engine::Vector3 end = corners_.back();
  // The height check stops a goal on the floor above or below from counting as reached.
  if (FlatDistance(feet, end) <= radius && std::abs(feet.y - end.y) < 1.0f) {
    Stop(controls);
    return Progress::Arrived;
  }
  while (next_ + 1 < corners_.size() && FlatDistance(feet, corners_[next_]) < kCornerReach) ++next_;
  const engine::Vector3 target = corners_[next_];
  const float want = AnglesTowards(feet, target).yaw;
  const float off = AngleBetween(want, BodyYaw());
  TurnTowards(controls, {want, kWalkPitch});
  // Two limits keep the walker from switching back and forth: a bend of 60 degrees stops it, it
  // still stands at 30, and it walks again below 15.
  if (std::abs(off) > kSharpBend) turningInPlace_ = true;
  if (turningInPlace_ && std::abs(off) < kFacingEnough) turningInPlace_ = false;

  const double now = engine::Time::UnscaledTime();
  const float remaining = Remaining();
  // The best value moves only in whole gains of over 0.25 m, so from 5 m it takes less than 4.75 m
  // to restart the clock. Slow but steady walking adds up to that, while jitter against a wall
  // does not.
  if (remaining < bestRemaining_ - kProgressStep) {
    bestRemaining_ = remaining;
    bestSince_ = now;
  }
  if (turningInPlace_) {
    Stop(controls);
    // Turning on the spot is progress of its own.
    bestSince_ = now;
    return Progress::Walking;
  }
  // The clock is not restarted here, so further calls keep reporting Stuck until there is
  // progress, a turn on the spot or a new plan.
  if (now - bestSince_ > kStuckAfter) {
    Stop(controls);
    return Progress::Stuck;
  }
  // The walk is given relative to the body: 0 degrees off is (0, 1), straight ahead, and 90 would
  // be (1, 0), to the right. The player thus heads for the corner while the body is still turning.
  const float r = glm::radians(off);
  controls.Walk({std::sin(r), std::cos(r)});
  return Progress::Walking;
}

}  // namespace Varkhold
