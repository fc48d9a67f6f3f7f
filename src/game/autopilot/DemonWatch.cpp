#include "game/autopilot/DemonWatch.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/autopilot/View.h"
#include "game/enemies/Demon_Script.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/weapons/Base_Ball_Bat_Script.h"
#include "game/weapons/FlashLight_Script.h"
#include "game/weapons/Pistol_Script.h"

namespace Varkhold {

namespace {

// How often the level is looked over for demons (they come and go with the spawner).
constexpr double kScanEvery = 0.5;
// A demon after the player is met once it is this close, or this short a way off on the mesh.
constexpr float kClose = 6;
constexpr float kComing = 12;
// A demon no longer after the player for this long has given him up.
constexpr double kGivenUp = 3;
// After an answer that did not serve, the route goes on for a while before the next one.
constexpr double kRetry = 2;
// With nothing to answer with, the player looks again this soon (a hiding place may come in
// reach before the demon does).
constexpr double kLookAgain = 0.25;
// The blue light is held on a demon this near (its rays reach 5 from the hand); below this
// charge it is not begun with.
constexpr float kBeamReach = 6;
constexpr float kLeastCharge = 15;
// How long an answer waits for a demon that does not come on.
constexpr double kPatience = 15;
// The bat's reach along the crosshair, less a little; a pistol's shot within sight.
constexpr float kBatReach = 2.8f;
constexpr float kShotReach = 30;
constexpr float kAimedDegrees = 3;
// The player walks about as fast as a demon; getting into a hiding place takes a moment more.
constexpr float kGettingIn = 3;
constexpr float kHidingFarthest = 15;
// Out of hiding once it has left him alone this long (sooner when it went beyond its sight).
constexpr double kCalm = 4;
constexpr double kCalmFarthest = 15;
constexpr double kHidingLongest = 60;

bool Dead(const Demon_Script& demon) {
  return demon.currentStatus == BehoviourType::Dead || demon.health <= 0;
}

bool After(const Demon_Script& demon, const HeroPlayer_Script& hero) {
  return !Dead(demon) && demon.target.Get() == &hero.transform;
}

// Where to look at a demon: the middle of its body.
engine::Vector3 Middle(const Demon_Script& demon) {
  if (const auto* body = demon.GetComponent<engine::CapsuleCollider>())
    return body->transform.TransformPoint(body->Geometry().center);
  return demon.transform.Position() + engine::Vector3{0, 0.8f, 0};
}

bool Caught(const HeroPlayer_Script& hero) {
  GameCanvas* hud = GameCanvas::Instance.Get();
  return hero.isCaughtByEnemy && hud && IsShown(hud->Panel_ClickToEscape);
}

bool GameOver() {
  return GameCanvas::Instance && GameCanvas::Instance->isGameOver;
}

bool Hiding() {
  return HeroPlayer_Script::Instance && HeroPlayer_Script::Instance->isHiding;
}

bool BeamOn() {
  FlashLight_Script* torch = FlashLight_Script::Instance.Get();
  engine::Light* beam = torch ? torch->Beam() : nullptr;
  return beam && beam->IsEnabled();
}

bool BlueOn() {
  return GameCanvas::Instance && GameCanvas::Instance->isFlashBlueNow;
}

// Whether the crosshair's ray from the eye meets the demon before anything else.
bool InSight(const Demon_Script& demon, float reach) {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return false;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->transform.Position(), camera->transform.Forward(), hit, reach, ~0))
    return false;
  for (const engine::Transform* t = hit.gameObject() ? &hit.gameObject()->transform : nullptr; t;
       t = t->Parent())
    if (t == &demon.transform) return true;
  return false;
}

}  // namespace

DemonWatch::DemonWatch(BotContext& bot) : bot_(bot), approach_(bot) {}

DemonWatch::Weapon DemonWatch::WeaponInHands() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return Weapon::None;
  if (Pistol_Script* pistol = Pistol_Script::Instance.Get();
      pistol && pistol->isGrabbed && pistol->IsEnabled() && IsShown(hero->Hand_Pistol) &&
      pistol->AmmoInMag + pistol->AmmoTotal > 0)
    return Weapon::Pistol;
  if (Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get();
      bat && bat->isGrabbed && bat->IsEnabled() && IsShown(hero->Hand_Baseball))
    return Weapon::Bat;
  return Weapon::None;
}

bool DemonWatch::BlueLightReady() {
  FlashLight_Script* torch = FlashLight_Script::Instance.Get();
  return torch && torch->isGrabbed && torch->IsEnabled() && torch->gameObject.ActiveInHierarchy() &&
         FlashLight_Script::BlueModeAllowed() && torch->BlueBattery > kLeastCharge;
}

bool DemonWatch::React(BotContext&) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  if (!hero) return false;
  Track(*hero);
  if (routine_.Running()) {
    routine_.Resume();
    if (!routine_.Running()) Finish();
    return true;
  }
  if (Caught(*hero)) {
    Start(EscapeGrip());
    return true;
  }
  // Nothing to answer with while the player is out of the world or the game stands still.
  if (hero->isHiding || !hero->gameObject.ActiveInHierarchy() || engine::Time::TimeScale() == 0 || GameOver())
    return false;
  Meeting* meeting = Coming(*hero);
  if (!meeting) return false;
  engine::Ref<Demon_Script> demon = meeting->demon;
  const Weapon weapon = WeaponInHands();
  const bool strikes =
      GameManager::Instance && GameManager::Instance->gameType == GameType::DieWhenYourHealthIsRunOut;
  answering_ = demon;
  if (weapon == Weapon::Pistol) {
    Start(Fight(demon, weapon));
  } else if (BlueLightReady()) {
    Start(Burn(demon));
  } else if (weapon == Weapon::Bat && strikes) {
    Start(Fight(demon, weapon));
  } else if (Item_Script* place = HidingPlaceBefore(*demon)) {
    Start(HideFrom(demon, place));
  } else {
    // Nothing to answer with: the player keeps going, and looks again in a moment.
    meeting->reactAgainAfter = BotContext::Now() + kLookAgain;
    return false;
  }
  return true;
}

void DemonWatch::Track(HeroPlayer_Script& hero) {
  const double now = BotContext::Now();
  if (now >= nextScan_) {
    nextScan_ = now + kScanEvery;
    demons_.clear();
    for (Demon_Script* demon : engine::FindObjectsOfType<Demon_Script>()) demons_.emplace_back(demon);
  }
  for (const engine::Ref<Demon_Script>& demon : demons_) {
    if (!demon || !After(*demon, hero)) continue;
    const bool known = std::any_of(meetings_.begin(), meetings_.end(), [&](const Meeting& m) {
      return m.demon.Get() == demon.Get() && bot_.report.encounters[m.encounter].outcome.empty();
    });
    if (known) continue;
    const std::string name = fmt::format("{} {}", demon->gameObject.name, ++met_);
    bot_.report.encounters.push_back({name, now - bot_.report.startedAt, ""});
    meetings_.push_back({demon, bot_.report.encounters.size() - 1});
    engine::Log(fmt::format("autopilot: {} is after the player, {:.1f} m away", name,
                            glm::length(demon->transform.Position() - hero.transform.Position())));
  }
  for (Meeting& m : meetings_) {
    if (!bot_.report.encounters[m.encounter].outcome.empty()) continue;
    if (GameOver()) {
      CloseAtTheEnd(m);
      continue;
    }
    if (!m.demon) {
      // A demon that catches the player with the escape window open goes at once; the gauge
      // decides how that meeting ends.
      if (hero.isCaughtByEnemy) m.caught = true;
      if (!m.caught) Close(m, "it was gone");
      continue;
    }
    if (Dead(*m.demon)) {
      Close(m, m.answer == Answer::Burnt    ? "burnt it"
               : m.answer == Answer::Shot   ? "shot it"
               : m.answer == Answer::Struck ? "struck it down"
                                            : "it died");
      continue;
    }
    if (After(*m.demon, hero)) {
      m.lostSince = -1;
    } else if (m.lostSince < 0) {
      m.lostSince = now;
    } else if (now - m.lostSince >= kGivenUp && m.answer != Answer::Hid) {
      Close(m, "it lost me");
    }
  }
  std::erase_if(meetings_,
                [this](const Meeting& m) { return !bot_.report.encounters[m.encounter].outcome.empty(); });
}

void DemonWatch::Close(Meeting& meeting, const std::string& outcome) {
  Encounter& e = bot_.report.encounters[meeting.encounter];
  if (!e.outcome.empty()) return;
  e.outcome = outcome;
  engine::Log(fmt::format("autopilot: {} (met at {:.1f} s): {}", e.demon, e.at, outcome));
}

DemonWatch::Meeting* DemonWatch::Coming(HeroPlayer_Script& hero) {
  const double now = BotContext::Now();
  Meeting* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Meeting& m : meetings_) {
    if (!m.demon || !After(*m.demon, hero) || now < m.reactAgainAfter) continue;
    const float straight = glm::length(m.demon->transform.Position() - hero.transform.Position());
    if (straight > kComing || straight >= best) continue;
    // Near as the crow flies is not near when the way round is long (another floor).
    if (straight > kClose) {
      const float way = bot_.walker.PathLength(m.demon->transform.Position());
      if (way < 0 || way > kComing) {
        m.reactAgainAfter = now + kScanEvery;
        continue;
      }
    }
    best = straight;
    nearest = &m;
  }
  return nearest;
}

void DemonWatch::Start(BotTask<bool> answer) {
  bot_.controls->ReleaseAll();
  way_ = bot_.walker.Saved();
  routine_ = BotRoutine(std::move(answer));
  routine_.Resume();
  if (!routine_.Running()) Finish();
}

void DemonWatch::Finish() {
  if (!routine_.Result())
    for (Meeting& m : meetings_)
      if (m.demon.Get() == answering_.Get()) m.reactAgainAfter = BotContext::Now() + kRetry;
  routine_ = {};
  answering_ = nullptr;
  bot_.controls->ReleaseAll();
  // The route's step takes up its way again from wherever the answer left the player.
  bot_.walker.Resume(way_);
}

// The level (or the run) ends with the meeting still on: the demon that took the player's life
// killed him, any other was left behind.
void DemonWatch::CloseAtTheEnd(Meeting& meeting) {
  const bool killer = GameOver() && (meeting.caught || !meeting.demon || meeting.demon->attacked);
  Close(meeting, killer ? "it killed me" : "left it behind");
}

void DemonWatch::Reset() {
  for (Meeting& m : meetings_) CloseAtTheEnd(m);
  meetings_.clear();
  demons_.clear();
  routine_ = {};
  answering_ = nullptr;
  nextScan_ = 0;
}

// ---- Answers ------------------------------------------------------------------------------------

BotTask<bool> DemonWatch::EscapeGrip() {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  Meeting* held = nullptr;
  for (Meeting& m : meetings_)
    if (m.caught || !m.demon || m.demon->attacked) held = &m;
  if (!held) {
    // Seized before it was seen coming.
    bot_.report.encounters.push_back(
        {fmt::format("Demon {}", ++met_), BotContext::Now() - bot_.report.startedAt, ""});
    meetings_.push_back({nullptr, bot_.report.encounters.size() - 1});
    held = &meetings_.back();
  }
  held->caught = true;
  held->answer = Answer::Escaped;
  const std::size_t encounter = held->encounter;
  engine::Log("autopilot: caught; tapping the escape gauge");
  // A tap is a press and a lift: one every other frame.
  for (int frame = 0; hero && Caught(*hero); ++frame) {
    if (frame % 2 == 0) bot_.controls->Press(Control::Escape);
    co_await NextFrame();
    hero = HeroPlayer_Script::Instance.Get();
  }
  const bool free = hero && hero->Health > 0 && !hero->isCaughtByEnemy;
  for (Meeting& m : meetings_)
    if (m.encounter == encounter) Close(m, free ? "escaped its grip" : "it killed me");
  co_return free;
}

BotTask<bool> DemonWatch::Burn(engine::Ref<Demon_Script> demon) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  // The light itself first: the blue light is a mode of the beam.
  for (int press = 0; press < 3 && !BeamOn(); ++press) {
    bot_.controls->Press(Control::Flashlight);
    const double until = BotContext::Now() + 0.3;
    while (!BeamOn() && BotContext::Now() < until) co_await NextFrame();
  }
  if (!BeamOn()) co_return false;
  engine::Log("autopilot: turning the blue light on " + demon->gameObject.name);
  const double patience = BotContext::Now() + kPatience;
  bool burning = false;
  while (demon && !Dead(*demon) && hero && !Caught(*hero) && !GameOver()) {
    const bool stunned = demon->currentStatus == BehoviourType::GettingHit;
    if (!After(*demon, *hero) && !stunned) break;
    const engine::Vector3 middle = Middle(*demon);
    const engine::Vector3 eye = EyePosition();
    bot_.controls->Walk({0, 0});
    TurnTowards(*bot_.controls, AnglesTowards(eye, middle));
    const bool near = glm::length(middle - eye) <= kBeamReach;
    if (bot_.controls->HoldingBlueLight() && !BlueOn()) {
      // Out of charge: let go; the next answer is another one.
      bot_.controls->HoldBlueLight(false);
      if (!BlueLightReady()) co_return false;
    } else if (near && !bot_.controls->HoldingBlueLight() && BlueLightReady()) {
      bot_.controls->HoldBlueLight(true);
    }
    if (BlueOn() && stunned && !burning) {
      burning = true;
      for (Meeting& m : meetings_)
        if (m.demon.Get() == demon.Get()) m.answer = Answer::Burnt;
    }
    if (!burning && BotContext::Now() > patience) co_return false;
    co_await NextFrame();
  }
  bot_.controls->HoldBlueLight(false);
  co_return true;
}

BotTask<bool> DemonWatch::Fight(engine::Ref<Demon_Script> demon, Weapon weapon) {
  HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
  const float reach = weapon == Weapon::Pistol ? kShotReach : kBatReach;
  const Answer answer = weapon == Weapon::Pistol ? Answer::Shot : Answer::Struck;
  const double patience = BotContext::Now() + kPatience;
  bool hit = false;
  while (demon && !Dead(*demon) && hero && !Caught(*hero) && !GameOver()) {
    if (!After(*demon, *hero) && demon->currentStatus != BehoviourType::GettingHit) break;
    if (WeaponInHands() != weapon) co_return false;
    const engine::Vector3 middle = Middle(*demon);
    bot_.controls->Walk({0, 0});
    TurnTowards(*bot_.controls, AnglesTowards(EyePosition(), middle));
    Pistol_Script* pistol = Pistol_Script::Instance.Get();
    Base_Ball_Bat_Script* bat = Base_Ball_Bat_Script::Instance.Get();
    const bool busy = weapon == Weapon::Pistol ? pistol && pistol->isFiring : bat && bat->isHitting;
    if (!busy && ViewError(middle) < kAimedDegrees && InSight(*demon, reach) &&
        bot_.controls->Press(Control::Fire)) {
      hit = true;
      for (Meeting& m : meetings_)
        if (m.demon.Get() == demon.Get()) m.answer = answer;
    }
    if (!hit && BotContext::Now() > patience) co_return false;
    co_await NextFrame();
  }
  co_return true;
}

Item_Script* DemonWatch::HidingPlaceBefore(const Demon_Script& demon) {
  Item_Script* best = nullptr;
  float shortest = kHidingFarthest;
  for (Hide_Script* place : engine::FindObjectsOfType<Hide_Script>()) {
    auto* item = place->GetComponent<Item_Script>();
    if (!item || !item->IsEnabled()) continue;
    // The middle of its reach may be off the walkable ground (under the bed's edge).
    engine::Vector3 stand = Approach::StandPoint(*item);
    if (!bot_.walker.NearestWalkable(stand, 1.0f, stand)) continue;
    const float way = bot_.walker.PathLength(stand);
    if (way < 0 || way >= shortest) continue;
    // In before the demon is within reach of it: hiding does not help within its reach.
    const float demonWay = glm::length(demon.transform.Position() - stand) - demon.AttackRange;
    if (way + kGettingIn >= demonWay) continue;
    shortest = way;
    best = item;
  }
  return best;
}

BotTask<bool> DemonWatch::HideFrom(engine::Ref<Demon_Script> demon, engine::Ref<Item_Script> place) {
  if (!place) co_return false;
  engine::Log("autopilot: hiding in " + place->gameObject.name);
  if (const bool ok = co_await approach_.Reach(place); !ok) co_return false;
  for (int press = 0; press < 3 && !Hiding(); ++press) {
    bot_.controls->Press(Control::Use);
    const double until = BotContext::Now() + 1;
    while (!Hiding() && BotContext::Now() < until) co_await NextFrame();
  }
  if (!Hiding()) co_return false;
  for (Meeting& m : meetings_)
    if (m.demon.Get() == demon.Get()) m.answer = Answer::Hid;
  // Out once it has left him alone a while and is not right outside.
  const double longest = BotContext::Now() + kHidingLongest;
  double calm = -1;
  while (Hiding() && BotContext::Now() < longest) {
    HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get();
    const bool after = hero && demon && After(*demon, *hero);
    if (after) {
      calm = -1;
    } else if (calm < 0) {
      calm = BotContext::Now();
    }
    if (calm >= 0 && hero) {
      const double quiet = BotContext::Now() - calm;
      if (!demon) {
        if (quiet >= kCalm) break;
      } else {
        const float off = glm::length(demon->transform.Position() - hero->transform.Position());
        if (quiet >= kCalm && off > demon->ChaseRange) break;
        if (quiet >= kCalmFarthest && off > demon->AttackRange + 2) break;
      }
    }
    bot_.controls->Walk({0, 0});
    co_await NextFrame();
  }
  for (Meeting& m : meetings_)
    if (m.demon.Get() == demon.Get()) Close(m, "hid until it gave up");
  for (int press = 0; press < 5 && Hiding(); ++press) {
    bot_.controls->Press(Control::LeaveHiding);
    const double until = BotContext::Now() + 1;
    while (Hiding() && BotContext::Now() < until) co_await NextFrame();
  }
  co_return !Hiding();
}

}  // namespace Varkhold
