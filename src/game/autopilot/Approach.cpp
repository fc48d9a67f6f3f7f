#include "game/autopilot/Approach.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/autopilot/View.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Item_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

namespace {

// A stand point this near counts as reached; a goal whose walkable point lies further off than
// this (beyond the radius) is not itself walkable.
constexpr float kStandRadius = 0.25f;
constexpr float kWalkableSlack = 0.5f;
// A reach whose walkable ground is further off than this is out of reach altogether.
constexpr float kFarFromWalkable = 2.0f;
constexpr int kPlans = 5;
constexpr int kWaitsForAWay = 2;
constexpr int kReachAttempts = 3;
// Frames spent turning onto one aim point before the next is tried.
constexpr int kFramesPerAimPoint = 45;
// The HUD's use ray: from the screen's middle, this long.
constexpr float kUseRay = 3;

std::string Point(const engine::Vector3& p) {
  return fmt::format("({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
}

engine::Vector3 CentreOf(const engine::Collider& c) {
  return c.transform.TransformPoint(c.Geometry().center);
}

// The item's reach: the sphere trigger on its own object, else any trigger of it.
engine::Collider* ReachOf(const Item_Script& item) {
  engine::Collider* any = nullptr;
  for (engine::Collider* c : item.gameObject.GetComponents<engine::Collider>()) {
    if (!c->isTrigger) continue;
    if (dynamic_cast<engine::SphereCollider*>(c)) return c;
    if (!any) any = c;
  }
  return any;
}

// Points of the item's solid colliders and of its other triggers (a ray from inside the reach
// never meets that one): each one's middle, then points around it on every axis.
std::vector<engine::Vector3> AimPoints(const Item_Script& item) {
  std::vector<engine::Vector3> points;
  const engine::Collider* reach = ReachOf(item);
  auto add = [&](const engine::Collider& c) {
    const engine::ColliderGeometry g = c.Geometry();
    const engine::Vector3 extent =
        g.shape == engine::ColliderShape::Box ? g.size : engine::Vector3(g.radius * 2);
    points.push_back(c.transform.TransformPoint(g.center));
    for (float x : {-0.35f, 0.0f, 0.35f})
      for (float y : {-0.35f, 0.0f, 0.35f})
        for (float z : {-0.35f, 0.0f, 0.35f})
          if (x != 0 || y != 0 || z != 0)
            points.push_back(c.transform.TransformPoint(g.center + engine::Vector3{x, y, z} * extent));
  };
  for (const engine::Collider* c : item.gameObject.GetComponents<engine::Collider>())
    if (!c->isTrigger && c->IsEnabled()) add(*c);
  for (const engine::Collider* c : item.gameObject.GetComponents<engine::Collider>())
    if (c->isTrigger && c != reach && c->IsEnabled()) add(*c);
  if (points.empty()) points.push_back(item.transform.Position());
  return points;
}

// Whether the use ray, cast from `eye` towards `point`, would meet the item first.
bool RayMeets(const Item_Script& item, const engine::Vector3& eye, const engine::Vector3& point) {
  engine::RaycastHit hit;
  return engine::Physics::Raycast(eye, point - eye, hit, kUseRay, ~0) && hit.gameObject() == &item.gameObject;
}

bool RayMeetsAny(const Item_Script& item, const engine::Vector3& eye,
                 const std::vector<engine::Vector3>& points) {
  return std::any_of(points.begin(), points.end(),
                     [&](const engine::Vector3& p) { return RayMeets(item, eye, p); });
}

// Whether the player's capsule fits standing at `feet` (nothing solid where his body would be;
// the navigation mesh leaves out what moves, such as a plank across a gap).
bool Fits(const engine::Vector3& feet) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  const engine::CharacterController* capsule = hero ? hero->characterController.Get() : nullptr;
  const float r = capsule ? capsule->radius : 0.35f;
  const float h = capsule ? capsule->height : 1.8f;
  // The player's own capsule is on "Ignore Raycast", which the default query leaves out.
  for (float y = r + 0.1f; y <= h - r; y += r)
    if (engine::Physics::CheckSphere(feet + engine::Vector3{0, y, 0}, r)) return false;
  return true;
}

// The reach's middle and how far from it (flat) the player may stand and still be in it.
void ReachArea(const Item_Script& item, engine::Vector3& middle, float& radius) {
  const engine::Collider* reach = ReachOf(item);
  middle = reach ? CentreOf(*reach) : item.transform.Position();
  radius = 0.3f;
  if (!reach) return;
  const engine::ColliderGeometry g = reach->Geometry();
  const engine::Vector3 scale = reach->transform.LossyScale();
  radius = g.shape == engine::ColliderShape::Box
               ? std::min(std::abs(g.size.x * scale.x), std::abs(g.size.z * scale.z)) / 2
               : g.radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
}

}  // namespace

bool Approach::Current(const Item_Script& item) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  GameCanvas* hud = GameCanvas::Instance.Get();
  return hero && hud && item.playerInRange && hero->currentInteractable.Get() == &item &&
         IsShown(hud->UseButton);
}

engine::Vector3 Approach::StandPoint(const Item_Script& item) {
  engine::Vector3 middle;
  float radius;
  ReachArea(item, middle, radius);
  return middle;
}

// Where in the item's reach to stand: the walkable spot nearest its middle from which the use
// ray can meet the item (something else's reach, a drawer's front, may be in the way from the
// middle itself); its middle when no spot does.
engine::Vector3 Approach::ChooseStand(const Item_Script& item, int attempt) {
  engine::Vector3 middle;
  float radius;
  ReachArea(item, middle, radius);
  const std::vector<engine::Vector3> points = AimPoints(item);
  const float eyeHeight = EyePosition().y - Walker::Feet().y;
  const float inside = std::max(0.0f, radius - 0.25f);
  int found = 0;
  for (float ring : {0.0f, 0.3f, 0.55f, 0.8f}) {
    for (int step = 0; step < (ring == 0 ? 1 : 12); ++step) {
      const float a = glm::radians(30.0f * static_cast<float>(step));
      const engine::Vector3 spot = middle + engine::Vector3{std::sin(a), 0, std::cos(a)} * (ring * inside);
      engine::Vector3 feet;
      if (!bot_.walker.NearestWalkable(spot, 0.3f, feet) || FlatDistance(feet, middle) > inside + 0.05f ||
          !Fits(feet))
        continue;
      // Later attempts take later spots: the first may not have served after all.
      if (RayMeetsAny(item, feet + engine::Vector3{0, eyeHeight, 0}, points) && found++ == attempt)
        return feet;
    }
  }
  return middle;
}

BotTask<bool> Approach::Wait(double seconds) {
  const double until = BotContext::Now() + seconds;
  while (BotContext::Now() < until) {
    bot_.controls->Walk({0, 0});
    co_await NextFrame();
  }
  co_return true;
}

BotTask<bool> Approach::WaitFor(std::function<bool()> done, double seconds, std::string what) {
  const double until = BotContext::Now() + seconds;
  while (!done()) {
    if (BotContext::Now() > until || bot_.Late()) co_return bot_.Fail(what);
    bot_.controls->Walk({0, 0});
    co_await NextFrame();
  }
  co_return true;
}

BotTask<bool> Approach::WalkTo(engine::Vector3 goal, float radius, bool exact, std::function<bool()> enough) {
  for (int plan = 1;; ++plan) {
    std::string why = bot_.walker.Plan(goal);
    // Something may still be on its way out of the way (a door swinging, a plank falling).
    for (int wait = 0; !why.empty() && wait < kWaitsForAWay; ++wait) {
      co_await Wait(0.5);
      bot_.walker.MayHaveChanged();
      why = bot_.walker.Plan(goal);
    }
    if (!why.empty()) co_return bot_.Fail(why);
    const float off = FlatDistance(bot_.walker.End(), goal);
    if (off > (exact ? radius + kWalkableSlack : kFarFromWalkable))
      co_return bot_.Fail(fmt::format("the nearest walkable point to {} is {:.1f} m away, at {}", Point(goal),
                                      off, Point(bot_.walker.End())));
    for (;;) {
      if (bot_.Late())
        co_return bot_.Fail(
            fmt::format("out of time on the way there, {:.1f} m short", bot_.walker.Remaining()));
      if (enough && enough()) {
        bot_.walker.Stop(*bot_.controls);
        co_return true;
      }
      const Walker::Progress progress = bot_.walker.Step(*bot_.controls, radius);
      if (progress == Walker::Progress::Arrived) co_return true;
      if (progress == Walker::Progress::Stuck) break;
      co_await NextFrame();
    }
    if (plan >= kPlans)
      co_return bot_.Fail(fmt::format("stuck at {}, {:.1f} m short of {}", Point(Walker::Feet()),
                                      bot_.walker.Remaining(), Point(goal)));
    // Back off a step, to one side and then the other, before planning again.
    for (int i = 0; i < 12; ++i) {
      bot_.controls->Walk({plan % 2 ? 0.7f : -0.7f, -0.7f});
      co_await NextFrame();
    }
  }
}

BotTask<bool> Approach::Reach(engine::Ref<Item_Script> item) {
  std::string why;
  int spot = 0;
  for (int attempt = 0; attempt < kReachAttempts; ++attempt) {
    if (!item) co_return bot_.Fail("it is gone");
    if (Current(*item)) co_return true;
    // In reach already, the bot aims from where it stands; after a miss it moves to a spot the
    // ray can reach the item from.
    if (!item->playerInRange || attempt > 0) {
      const engine::Vector3 stand = ChooseStand(*item, spot++);
      // A player walks towards it until he can use it from where he is.
      const bool firstWay = attempt == 0;
      auto usable = [item, firstWay] {
        return firstWay && item && item->playerInRange && RayMeetsAny(*item, EyePosition(), AimPoints(*item));
      };
      if (const bool ok = co_await WalkTo(stand, kStandRadius, false, usable); !ok) co_return false;
      const double until = BotContext::Now() + 1.5;
      while (item && !item->playerInRange && BotContext::Now() < until) {
        bot_.controls->Walk({0, 0});
        co_await NextFrame();
      }
      if (!item) co_return bot_.Fail("it is gone");
      if (!item->playerInRange) {
        const engine::Collider* reach = ReachOf(*item);
        why = !reach ? "it has no trigger to stand in"
              : !reach->IsEnabled()
                  ? "its reach is switched off (is it still shut inside its container?)"
                  : fmt::format("standing at {}, the player is not in its reach (around {})",
                                Point(Walker::Feet()), Point(StandPoint(*item)));
        continue;
      }
    }
    if (const bool ok = co_await AimAt(item); ok) co_return true;
    why = fmt::format("the use ray never met it from {}", Point(Walker::Feet()));
  }
  co_return bot_.Fail(why);
}

BotTask<bool> Approach::AimAt(engine::Ref<Item_Script> item) {
  if (!item) co_return false;
  // The points the ray meets the item at from here go first; the rest may still serve once the
  // view has turned (the camera sways a little).
  std::vector<engine::Vector3> points = AimPoints(*item);
  const engine::Vector3 eye = EyePosition();
  std::stable_partition(points.begin(), points.end(),
                        [&](const engine::Vector3& p) { return RayMeets(*item, eye, p); });
  const std::size_t tries = std::min<std::size_t>(points.size(), 4);
  for (std::size_t i = 0; i < tries; ++i) {
    const engine::Vector3 point = points[i];
    for (int frame = 0; frame < kFramesPerAimPoint; ++frame) {
      if (!item || !item->playerInRange) co_return false;
      if (Current(*item)) {
        aimed_ = point;
        co_return true;
      }
      bot_.controls->Walk({0, 0});
      const float off = TurnTowards(*bot_.controls, AnglesTowards(EyePosition(), point));
      if (off < 0.3f && frame > 15) break;
      co_await NextFrame();
    }
  }
  co_return false;
}

bool Approach::KeepAiming(Item_Script& item) {
  bot_.controls->Walk({0, 0});
  TurnTowards(*bot_.controls, AnglesTowards(EyePosition(), aimed_));
  return Current(item);
}

}  // namespace Varkhold
