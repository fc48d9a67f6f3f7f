/*
 * Puts one demon on the arena's mesh, sets its state, ranges and clocks by hand, and steps the
 * world to see what it decides. The first tests cover single decisions, the next ones the two
 * rules for an attack (health and catch), then difficulty, damage, bodies, roars and missing data.
 * Time is game time throughout, so waits are compared with the clock to within about a frame.
 * Decisions come at intervals: a test that wants one now resets LastBehoviourTime, the others wait
 * until one is due. Once a demon is removed its reference is dead, so tests that outlast it watch
 * a Ref to its object.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/enemies/DemonFixture.h"

namespace {

using demon_testing::Arena;
using demon_testing::BehoviourType;
using demon_testing::Demon_Script;
using demon_testing::DemonFixture;
using demon_testing::EnemyType;
using demon_testing::GameType;
using engine::Vector3;

// ---- The decision tick ------------------------------------------------------------------------

enum class Where { Far, AtChaseRange, AtAttackRange, InsideAttackRange };
// What the tick should do to the navigation agent. Untouched is recognised by the stop flag and by
// a speed of 1.5, both set just before the tick.
enum class Agent { Untouched, HeadsForThePlayer, HeadsForThePoint, Stopped, StoppedAtItsOwnSpeed };

// One row of the table: the state and surroundings before the tick, then the state, target and
// agent expected after it.
struct Decision {
  const char* name;
  BehoviourType before;
  bool hadTarget;
  Where where;
  bool hiding;
  BehoviourType after;
  bool targeted;
  Agent agent;
};

void PrintTo(const Decision& d, std::ostream* os) {
  *os << d.name;
}

// DemonFixture is already a Test, so the parameter comes through WithParamInterface; TestWithParam
// would add a second Test base.
class DecisionTick : public DemonFixture, public ::testing::WithParamInterface<Decision> {};

TEST_P(DecisionTick, FollowsTheTableOfStatesAndRanges) {
  const Decision& c = GetParam();
  Open();
  Demon_Script& demon = Demon({4, 0, 4});
  // Stopped by hand, so that a running agent after the tick can only be the tick's own doing.
  demon.agent->isStopped = true;
  // A patrol point far off, or one where the demon stands.
  engine::Transform& farPoint = Object("point2")->transform;
  engine::Transform& herePoint = Object("point0")->transform;
  herePoint.SetPosition(demon.transform.Position());
  if (c.before == BehoviourType::Patrolling) {
    // Far together with Stopped is the row for a patrol that has arrived, so its point is the one
    // under the demon's feet. Other patrols head for the far corner.
    demon.targetLocation = c.where == Where::Far && c.agent == Agent::Stopped ? &herePoint : &farPoint;
    demon.agent->SetDestination(demon.targetLocation->Position());
    demon.agent->isStopped = false;
    // A frame passes so that the agent takes up its destination before the decision asks about it.
    world->Step();
    demon.agent->isStopped = true;
  }
  // Indexed by Where, so the order must match the enumerators. The player stands 1 m up, which
  // counts: 9 m along the floor is about 9.06 m of distance, 2 m about 2.24 m.
  const Vector3 offsets[] = {{0, 0, 28}, {0, 0, 9}, {2, 0, 0}, {2, 0, 0}};
  PlayerAt(demon, offsets[static_cast<int>(c.where)]);
  const float d = DistanceToPlayer(demon);
  // The range is fitted to the measured distance instead of the other way round, so that the
  // player is at exactly the limit with no rounding between.
  if (c.where == Where::AtChaseRange) demon.ChaseRange = d;
  if (c.where == Where::AtAttackRange) demon.AttackRange = d;
  // Just over the distance. At exactly the range a player in the open is attacked while a hidden
  // one is protected; the hidden one is reached only strictly inside it.
  if (c.where == Where::InsideAttackRange) demon.AttackRange = d + 0.01f;
  Hero().isHiding = c.hiding;
  demon.currentStatus = c.before;
  demon.target = c.hadTarget ? &Hero().transform : nullptr;
  demon.LastIdleTime = Now();  // an idle pause under way: no draw
  // A stun is timed from this, so the stunned row cannot come out of its stun during the tick.
  demon.LastTimeFireDamage = Now();
  // A marker: a tick that sets the speed replaces it, one that leaves the agent alone keeps it.
  demon.agent->speed = 1.5f;
  const float idleSince = demon.LastIdleTime;
  demon.LastBehoviourTime = -10;

  world->Step();

  EXPECT_EQ(demon.currentStatus, c.after);
  EXPECT_EQ(demon.target.Get() == &Hero().transform, c.targeted);
  // A stunned or dead demon returns before it measures, so Distance is checked for the other
  // states only.
  if (c.before != BehoviourType::GettingHit && c.before != BehoviourType::Dead) {
    EXPECT_FLOAT_EQ(demon.Distance, d);
  }
  EXPECT_EQ(demon.LastIdleTime, idleSince) << "only a draw of the idle pause writes it";
  switch (c.agent) {
    case Agent::Untouched:
      EXPECT_TRUE(demon.agent->isStopped);
      EXPECT_FLOAT_EQ(demon.agent->speed, 1.5f);
      break;
    case Agent::HeadsForThePlayer:
      EXPECT_FALSE(demon.agent->isStopped);
      // The destination lies on the floor and the player's position 1 m above it, so most of this
      // tolerance is height.
      EXPECT_LT(glm::length(demon.agent->Destination() - Hero().transform.Position()), 1.2f);
      break;
    case Agent::HeadsForThePoint:
      EXPECT_EQ(demon.targetLocation.Get(), &farPoint);
      EXPECT_LT(glm::length(demon.agent->Destination() - farPoint.Position()), 0.2f);
      break;
    case Agent::Stopped:
      EXPECT_TRUE(demon.agent->isStopped);
      EXPECT_FALSE(demon.targetLocation);
      // Arriving draws the length of the coming pause.
      EXPECT_GE(demon.IdlePeriod, 5);
      EXPECT_LE(demon.IdlePeriod, 9);
      break;
    case Agent::StoppedAtItsOwnSpeed:
      EXPECT_TRUE(demon.agent->isStopped);
      EXPECT_FLOAT_EQ(demon.agent->speed, demon.InitSpeed);
      EXPECT_FALSE(demon.targetLocation);
      break;
  }
}

using B = BehoviourType;
// Rows for the same state stand together, so that a range or hiding rule can be read off by
// comparing neighbours. An Untouched row says as much as the others: a demon that loses sight of
// the player must not be halted, and one that starts an attack gets no new destination.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecisionTick,
    ::testing::Values(Decision{"IdleFarWaitsOutItsPause", B::Idle, false, Where::Far, false, B::Idle, false,
                               Agent::Untouched},
                      Decision{"PatrolOnTheWayKeepsGoing", B::Patrolling, false, Where::Far, false,
                               B::Patrolling, false, Agent::HeadsForThePoint},
                      Decision{"PatrolArrivedStopsAndIdles", B::Patrolling, false, Where::Far, false, B::Idle,
                               false, Agent::Stopped},
                      // Losing the player makes the demon idle at once, walking on to where it last saw him.
                      Decision{"ChaseOutOfRangeLosesThePlayer", B::Chasing, true, Where::Far, false, B::Idle,
                               false, Agent::Untouched},
                      Decision{"ChaseWithoutAPlayerStops", B::Chasing, false, Where::Far, false, B::Idle,
                               false, Agent::StoppedAtItsOwnSpeed},
                      Decision{"AtExactlyChaseRangeIsNoticed", B::Idle, false, Where::AtChaseRange, false,
                               B::Chasing, true, Agent::HeadsForThePlayer},
                      Decision{"PatrolNoticesAtChaseRange", B::Patrolling, false, Where::AtChaseRange, false,
                               B::Chasing, true, Agent::HeadsForThePlayer},
                      Decision{"HidingAtChaseRangeIsNotNoticed", B::Idle, false, Where::AtChaseRange, true,
                               B::Idle, false, Agent::Untouched},
                      Decision{"HidingLosesTheChaseWhichWalksOn", B::Chasing, true, Where::AtChaseRange, true,
                               B::Idle, false, Agent::Untouched},
                      Decision{"AtExactlyAttackRangeAttacks", B::Chasing, true, Where::AtAttackRange, false,
                               B::Attacking, true, Agent::Untouched},
                      Decision{"HidingAtExactlyAttackRangeProtects", B::Idle, false, Where::AtAttackRange,
                               true, B::Idle, false, Agent::Untouched},
                      Decision{"HidingInsideAttackRangeDoesNot", B::Idle, false, Where::InsideAttackRange,
                               true, B::Attacking, true, Agent::Untouched},
                      Decision{"AttackerWhosePlayerLeftIdles", B::Attacking, true, Where::Far, false, B::Idle,
                               false, Agent::Untouched},
                      Decision{"StunnedTakesNoDecision", B::GettingHit, false, Where::AtAttackRange, false,
                               B::GettingHit, false, Agent::Untouched},
                      Decision{"DeadTakesNoDecision", B::Dead, false, Where::AtAttackRange, false, B::Dead,
                               false, Agent::Untouched}),
    [](const auto& info) { return std::string(info.param.name); });

// The end of an idle pause is a coin toss: idle again (and only then is the pause's start
// written), or patrol to a spawn point.
TEST_F(DemonFixture, AnIdlePauseEndsInAnotherOrInAPatrolByADraw) {
  Open();
  Demon_Script& demon = Demon({4, 0, 4});
  // Out of chase range, so the player does not decide the outcome.
  PlayerAt(demon, {0, 0, 28});
  for (int wanted : {0, 1}) {
    std::uint64_t seed = 1;
    // Tries seeds until the first draw is the wanted one. The seed is set again before the step,
    // so the demon gets that same draw, provided its toss is the first one made in the frame.
    for (;; ++seed) {
      engine::Random::Seed(seed);
      if (engine::Random::Range(0, 1) == wanted) break;
    }
    demon.currentStatus = BehoviourType::Idle;
    // The pause began 10 s ago and was to last 5, so it is over at this tick.
    demon.LastIdleTime = Now() - 10;
    demon.IdlePeriod = 5;
    demon.LastBehoviourTime = -10;
    demon.agent->isStopped = true;
    engine::Random::Seed(seed);
    world->Step();
    if (wanted == 0) {
      EXPECT_EQ(demon.currentStatus, BehoviourType::Idle);
      // The new pause starts now; without this write the demon would toss again at the next
      // decision.
      EXPECT_FLOAT_EQ(demon.LastIdleTime, Now());
      EXPECT_TRUE(demon.agent->isStopped);
    } else {
      EXPECT_EQ(demon.currentStatus, BehoviourType::Patrolling);
      ASSERT_TRUE(demon.targetLocation);
      EXPECT_FALSE(demon.agent->isStopped);
      EXPECT_LT(glm::length(demon.agent->Destination() - demon.targetLocation->Position()), 0.2f);
    }
  }
}

TEST_F(DemonFixture, AWallBetweenKeepsADemonWithinReachComingInsteadOfAttacking) {
  // The wall is as long as the floor, 40 m, so there is no way round it.
  Open({}, {{{"id", "wall"},
             {"name", "Wall"},
             {"position", {0, 1.5, 0}},
             {"components", {{{"type", "BoxCollider"}, {"size", {0.3, 3, 40}}}}}}});
  Demon_Script& demon = Demon({-1.2f, 0, 0});
  // The two stand 1.2 m either side of the wall, about 2.6 m apart with the height counted. That
  // is within reach, so it is the wall alone that prevents the attack.
  PlayerAt(demon, {2.4f, 0, 0});
  ASSERT_LT(DistanceToPlayer(demon), demon.AttackRange);
  Tick(demon);
  EXPECT_EQ(demon.currentStatus, BehoviourType::Chasing);
  // Long enough for further decisions and for a blow to land, had one been started.
  Seconds(4);
  EXPECT_EQ(demon.currentStatus, BehoviourType::Chasing);
  EXPECT_EQ(Hero().Health, 100);
  EXPECT_FALSE(demon.attacked);
}

// ---- The health rule --------------------------------------------------------------------------

TEST_F(DemonFixture, AStrikeLandsHalfASecondAfterTheSwingOnlyIfThePlayerIsStillInRange) {
  Open({.rule = GameType::DieWhenYourHealthIsRunOut});
  Demon_Script& demon = Demon({4, 0, 4});
  PlayerAt(demon, {0, 0, 2});
  // The decision starts the swing at once, while the damage follows later; the sound marks the
  // swing, not the hit.
  Tick(demon);
  ASSERT_EQ(demon.currentStatus, BehoviourType::Attacking);
  EXPECT_TRUE(demon.attacked);
  EXPECT_EQ(demon.audioSource->OneShotCount(), 1) << "the strike's sound";
  const float swing = Now();
  StepUntil([&] { return Hero().Health < 100; }, 1.0);
  // One blow takes 20 of the 100 points.
  EXPECT_EQ(Hero().Health, 80);
  EXPECT_NEAR(Now() - swing, 0.5, 0.03);

  // The next swing comes 2 s after the first; the player steps back out of range at once.
  StepUntil([&] { return demon.audioSource->OneShotCount() == 2; }, 3.0);
  // The wide tolerance leaves room for the decision that has to come round once the 2 s are up.
  EXPECT_NEAR(Now() - swing, 2.0, 0.52);
  // Moved in the half second between the swing's sound and its blow, which checks the range again
  // before it does damage.
  PlayerAt(demon, {0, 0, 6});
  Seconds(1.0);
  EXPECT_EQ(Hero().Health, 80) << "stepped back before the blow";
}

TEST_F(DemonFixture, ASwingUnderWayDoesNotLandOnceItsDemonIsDead) {
  Open({.rule = GameType::DieWhenYourHealthIsRunOut});
  Demon_Script& demon = Demon({4, 0, 4});
  PlayerAt(demon, {0, 0, 2});
  Tick(demon);
  ASSERT_EQ(demon.currentStatus, BehoviourType::Attacking);
  // More than the demon's whole health, given before the half second to the blow is over.
  demon.GetDamageByPistolOrBaseBallStick(1000);
  Seconds(1.0);
  EXPECT_EQ(Hero().Health, 100);
}

TEST_F(DemonFixture, ADemonThatStruckNeverCatchesAHidingPlayerButKeepsSwingingAtNothing) {
  Open({.rule = GameType::DieWhenYourHealthIsRunOut, .bed = true});
  Demon_Script& demon = Demon({0, 0, -4});
  PlayerAt(demon, {0, 0, 2});
  Tick(demon);
  ASSERT_TRUE(demon.attacked);
  // Past the half second, so the first blow has landed and the health stands at 80 before he
  // hides.
  Seconds(0.6);
  Object("bed")->GetComponent<Varkhold::Hide_Script>()->Hide();
  ASSERT_TRUE(Hero().isHiding);
  // Time for two more swings at 2 s apart. The player still counts as within reach, but since
  // `attacked` is already set he is neither pulled out nor hurt.
  Seconds(5);
  EXPECT_TRUE(Hero().isHiding) << "not pulled out";
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  EXPECT_EQ(Hero().Health, 80);
  EXPECT_EQ(demon.currentStatus, BehoviourType::Attacking);
}

// ---- The catch rule ---------------------------------------------------------------------------

struct Escape {
  const char* name;
  int taps;
  bool alive;
};

class CatchWithEscape : public DemonFixture, public ::testing::WithParamInterface<Escape> {};

TEST_P(CatchWithEscape, HandsThePlayerTheGaugeAndGoesAtOnce) {
  Open({.rule = GameType::DieWhenYouAreCaught, .escape = true});
  Demon_Script& demon = Demon({4, 0, 4});
  // A Ref turns empty when its object is destroyed. `demon` itself must not be used after the next
  // step.
  engine::Ref<engine::GameObject> body = &demon.gameObject;
  PlayerAt(demon, {0, 0, 2});
  Tick(demon);
  EXPECT_TRUE(Hero().isCaughtByEnemy) << "the first attack comes at once";
  EXPECT_FALSE(Hero().characterController->IsEnabled()) << "held still";
  // The catch and the demon's removal are a frame apart, so the player's state is checked before
  // this step and the demon's after it.
  world->Step();
  EXPECT_FALSE(body) << "the demon is gone";
  for (int i = 0; i < GetParam().taps; ++i) {
    Hud().Click_Escape();
    world->Step();
  }
  // Longer than the 3 s the arena gives for tapping, so the deadline has passed in both cases. The
  // caught flag is cleared whether he lives or dies.
  Seconds(3.5);
  EXPECT_EQ(Hero().Health > 0, GetParam().alive);
  EXPECT_FALSE(Hero().isCaughtByEnemy);
}

// Twelve taps fill the gauge, three do not.
INSTANTIATE_TEST_SUITE_P(Cases, CatchWithEscape,
                         ::testing::Values(Escape{"TappingFreeSaves", 12, true},
                                           Escape{"NotTappingKills", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemonFixture, WithoutTheEscapeWindowTheDemonHoldsThePlayersViewAndDoesNothingMore) {
  Open({.rule = GameType::DieWhenYouAreCaught, .escape = false});
  // The place where the demon is to hold him: below the camera and 0.9 in front of it. The test
  // builds it itself and hands it to the player.
  engine::GameObject* anchor = world->World().CreateObject("DemonComingPoint");
  anchor->transform.SetParent(&Object("camera")->transform, false);
  anchor->transform.SetLocalPosition({0, -1.6f, 0.9f});
  Hero().DemonComingPoint = anchor;
  // Counts deaths over the whole test, so a demon that went on attacking would show as a second
  // one.
  int gameOvers = 0;
  Rules().gameOverEventToInvoke.AddListener([&] { ++gameOvers; });
  Demon_Script& demon = Demon({4, 0, 4});
  PlayerAt(demon, {0, 0, 2});
  Tick(demon);
  EXPECT_EQ(Hero().Health, 0);
  EXPECT_TRUE(demon.attacked);
  // Collider, physics and agent are all switched off, since each of them could otherwise push the
  // demon away from the camera it now hangs on.
  EXPECT_FALSE(demon.GetComponent<engine::CapsuleCollider>()->IsEnabled());
  EXPECT_TRUE(demon.GetComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_FALSE(demon.agent->IsEnabled());
  engine::Camera* camera = engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  // The parent is the camera itself and not the anchor, though the local position checked below is
  // the anchor's.
  EXPECT_EQ(demon.transform.Parent(), &camera->transform);
  const Vector3 held = demon.transform.Position();
  // A long wait, so that anything still moving the demon would show as drift. The half turn
  // checked below makes it face the camera.
  Seconds(4);
  EXPECT_VEC3_NEAR(demon.transform.LocalPosition(), Vector3(0, -1.6f, 0.9f), 1e-4f);
  EXPECT_VEC3_NEAR(demon.transform.LocalEulerAngles(), Vector3(0, 180, 0), 1e-3f);
  EXPECT_LT(glm::length(demon.transform.Position() - held), 1e-4f) << "not pulled back onto the mesh";
  EXPECT_EQ(demon.animator->CurrentStateName(), "Kill");
  EXPECT_EQ(gameOvers, 1) << "one death";
}

TEST_F(DemonFixture, EachDemonCatchesOnce) {
  Open({.rule = GameType::DieWhenYouAreCaught, .escape = true});
  Demon_Script& demon = Demon({4, 0, 4});
  // Set by hand to stand for an earlier catch. The demon still goes into its attacking state
  // below, but that no longer leads to a catch.
  demon.attacked = true;  // it caught him before
  PlayerAt(demon, {0, 0, 2});
  Seconds(3);
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  EXPECT_EQ(Hero().Health, 100);
  EXPECT_EQ(demon.currentStatus, BehoviourType::Attacking);
}

// A player caught while hiding would get no escape deadline, since nothing of his runs in his
// hiding place: he is pulled out first, or, when the hiding place refuses (it was used a
// moment ago), the catch waits for the next attack.
TEST_F(DemonFixture, AHiddenPlayerWithinReachIsPulledOutBeforeHeIsCaught) {
  Open({.rule = GameType::DieWhenYouAreCaught, .escape = true, .bed = true});
  Demon_Script& demon = Demon({0, 0, -8});
  demon.agent->isStopped = true;
  // About 3.6 m away with the height counted. The attack range is fitted once he is hidden, so it
  // does not depend on the usual range.
  PlayerAt(demon, {0, 0, 3.5f});
  auto& bed = *Object("bed")->GetComponent<Varkhold::Hide_Script>();
  Seconds(0.5);
  bed.Hide();
  ASSERT_TRUE(Hero().isHiding);
  // The small surplus matters: at exactly the range a hidden player would be protected.
  demon.AttackRange = DistanceToPlayer(demon) + 0.01f;
  Tick(demon);
  EXPECT_TRUE(Hero().isHiding) << "just hidden: the bed refuses to let him out yet";
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  // Must stay unset when the bed refuses, because a demon catches once; a wasted attempt would
  // mean that it never caught him.
  EXPECT_FALSE(demon.attacked);

  // No more help from the test: the demon's own next attacks try again until the bed lets go.
  StepUntil([&] { return Hero().isCaughtByEnemy; }, 3.0);
  EXPECT_TRUE(Hero().isCaughtByEnemy) << "caught at the next attack";
  EXPECT_FALSE(Hero().isHiding);
  EXPECT_TRUE(Hero().gameObject.ActiveSelf());
  // Nobody taps, so passing the 3 s deadline costs him his life. Still hidden, he would have no
  // deadline running.
  Seconds(3.5);
  EXPECT_EQ(Hero().Health, 0) << "the escape deadline ran";
}

// ---- Difficulty -------------------------------------------------------------------------------

struct Level {
  // One difficulty and the values a demon should have after its start routine.
  int difficulty;
  float health, chaseRange;
  int damage;
  float speedChange;
};

void PrintTo(const Level& l, std::ostream* os) {
  *os << "difficulty " << l.difficulty;
}

class Difficulty : public DemonFixture, public ::testing::WithParamInterface<Level> {};

TEST_P(Difficulty, ScalesHealthRangeDamageAndSpeedButAStunRestoresTheUnadjustedSpeed) {
  const Level& c = GetParam();
  // Set before the demon exists, because its start routine applies the difficulty and later
  // changes would not reach it.
  engine::Prefs::SetInt("Difficulty", c.difficulty);
  Open();
  // Not settled, so that the damage can be set and the speed read before the start routine adjusts
  // them.
  Demon_Script& demon = Demon({4, 0, 4}, EnemyType::Walking, false);
  // An odd number, so that halving shows the rounding: 21 becomes 10, not 10.5 or 11.
  demon.AttackDamage = 21;
  const float speed = demon.agent->speed;
  Seconds(0.2);
  EXPECT_FLOAT_EQ(demon.health, c.health);
  EXPECT_FLOAT_EQ(demon.ChaseRange, c.chaseRange);
  EXPECT_EQ(demon.AttackDamage, c.damage);
  EXPECT_FLOAT_EQ(demon.InitSpeed, speed) << "recorded before the adjustment";
  EXPECT_FLOAT_EQ(demon.agent->speed, speed + c.speedChange);
  // The smallest of hits still stuns. When the stun ends the speed is set from InitSpeed, so the
  // difficulty's change is gone afterwards.
  demon.GetDamageByPistolOrBaseBallStick(1);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(demon.agent->speed, speed);
}

// Health goes by a fifth either way, the range by a factor of 1.5 and the damage by 2. The values
// 7 and -1 are outside the known settings and act like 1.
INSTANTIATE_TEST_SUITE_P(Table, Difficulty,
                         ::testing::Values(Level{0, 80, 10, 10, -0.2f}, Level{1, 100, 15, 21, 0},
                                           Level{2, 120, 22.5f, 42, 0.2f}, Level{7, 100, 15, 21, 0},
                                           Level{-1, 100, 15, 21, 0}));

// ---- Damage -----------------------------------------------------------------------------------

TEST_F(DemonFixture, TheBlueLightHoldsADemonBurningInPlaceUntilASecondAfterItsLastFlames) {
  Open();
  Demon_Script& demon = Demon({4, 0, 4});
  // Inside the chase range of 15 m but out of reach, so the demon is on the move when the light
  // catches it.
  PlayerAt(demon, {0, 0, 9});
  Seconds(1);
  ASSERT_EQ(demon.currentStatus, BehoviourType::Chasing);
  const int painsBefore = demon.audioSource->PlayCount();
  Vector3 at;
  for (int frame = 0; frame < 100; ++frame) {
    // The light hurts a little every frame: 100 times 0.25 takes 25 of the 100 points.
    demon.GetDamageByFlashlight(0.25f);
    world->Step();
    // The place is taken after the second frame, which leaves the first two for coming to a halt.
    if (frame == 1) at = demon.transform.Position();
    if (frame > 1) {
      ASSERT_LT(glm::length(demon.transform.Position() - at), 0.01f) << "moved at frame " << frame;
    }
  }
  EXPECT_FLOAT_EQ(demon.health, 75);
  EXPECT_EQ(demon.currentStatus, BehoviourType::GettingHit);
  EXPECT_TRUE(demon.animator->GetBool("Burning"));
  EXPECT_TRUE(demon.animator->GetBool("GetDamage"));
  EXPECT_EQ(demon.animator->CurrentStateName(), "Burn");
  EXPECT_GT(demon.audioSource->PlayCount(), painsBefore) << "pain";
  int lit = 0;
  // Counts emitters that play or still have particles in the air, since an emitter may have
  // stopped while its flames are visible.
  for (const auto& flames : demon.burningParticles) lit += flames->IsPlaying() || flames->ParticleCount() > 0;
  EXPECT_GT(lit, 0);

  // The flames are lit again at most every 0.5 s; the stun ends a second after the last time.
  const float lastFlames = demon.LastTimeFireDamage;
  const float left = Now();
  // Half a second plus a frame's leeway: the last lighting can lie that far back although the
  // light was on until now.
  EXPECT_GT(lastFlames, left - 0.53f);
  StepUntil([&] { return demon.currentStatus != BehoviourType::GettingHit; }, 3.0);
  EXPECT_NEAR(Now() - lastFlames, 1.0, 0.03);
  EXPECT_FALSE(demon.animator->GetBool("GetDamage"));
  EXPECT_FLOAT_EQ(demon.agent->speed, demon.InitSpeed);
  // Out of the stun it does not chase at once; the next decision has to notice the player again.
  StepUntil([&] { return demon.currentStatus == BehoviourType::Chasing; }, 0.6);
  EXPECT_EQ(demon.currentStatus, BehoviourType::Chasing) << "takes up the chase again";
}

TEST_F(DemonFixture, AShotOrABlowStunsForHalfASecondAndPutsOutTheBurning) {
  Open();
  Demon_Script& demon = Demon({4, 0, 4});
  PlayerAt(demon, {0, 0, 28});
  // Set alight first, so that the shot has something to put out. The flames alone would hold it
  // for a second, but the shot's half second decides.
  demon.GetDamageByFlashlight(0.25f);
  demon.GetDamageByPistolOrBaseBallStick(30);
  EXPECT_FALSE(demon.animator->GetBool("Burning"));
  EXPECT_FLOAT_EQ(demon.agent->speed, 0);
  const float hit = Now();
  StepUntil([&] { return demon.currentStatus != BehoviourType::GettingHit; }, 2.0);
  EXPECT_NEAR(Now() - hit, 0.5, 0.03);
  EXPECT_FLOAT_EQ(demon.health, 100 - 0.25f - 30);
}

TEST_F(DemonFixture, ADeadDemonFallsIgnoresMoreDamageAndIsRemovedThreeSecondsLater) {
  Open();
  Demon_Script& demon = Demon({4, 0, 4});
  engine::Ref<engine::GameObject> body = &demon.gameObject;
  demon.GetDamageByPistolOrBaseBallStick(60);
  // The first stun is over before the second shot, so that one meets a demon on its feet.
  Seconds(0.6);
  demon.GetDamageByPistolOrBaseBallStick(60);
  const float died = Now();
  EXPECT_EQ(demon.currentStatus, BehoviourType::Dead);
  // rfind from position 0 compares the start of the name only, so any of the death clips will do.
  EXPECT_EQ(demon.audioSource->LastOneShot().name().rfind("demon_death", 0), 0u)
      << demon.audioSource->LastOneShot().name();
  demon.GetDamageByFlashlight(50);
  // 100 less twice 60 is -20. Health is not held at 0, and the 50 from the light is ignored once
  // it is dead.
  EXPECT_FLOAT_EQ(demon.health, -20);
  world->Step();
  EXPECT_EQ(demon.animator->CurrentStateName(), "Dead");
  // Watches the Ref, since `demon` is gone by the time this returns.
  StepUntil([&] { return !body; }, 4.0);
  EXPECT_NEAR(Now() - died, 3.0, 0.03);
  // Counted over the whole test: the damage after its death must not announce it again.
  EXPECT_EQ(Logged("Demon is Dead"), 1);
}

// ---- Body, roars and missing data -------------------------------------------------------------

TEST_F(DemonFixture, ARandomBodyIsWalkingOrCrawlingAboutEqually) {
  Open();
  std::vector<Demon_Script*> demons;
  // In a row 0.25 m apart, from x = -15 to 14.75, which fits on the floor. They are created
  // without settling, and the single wait below runs all their start routines together.
  for (int i = 0; i < 120; ++i)
    demons.push_back(&Demon({-15 + 0.25f * static_cast<float>(i % 120), 0, -15}, EnemyType::Random, false));
  Seconds(0.2);
  int walking = 0;
  for (Demon_Script* demon : demons) {
    auto* capsule = demon->GetComponent<engine::CapsuleCollider>();
    if (demon->enemyType == EnemyType::Walking) {
      ++walking;
      // A walker's capsule is turned and centred by its start routine, while a crawler keeps what
      // the template gives it.
      EXPECT_EQ(capsule->direction, 1);
      EXPECT_EQ(capsule->center, Vector3(0, 0.8f, 0));
      EXPECT_TRUE(demon->animator->runtimeAnimatorController == demon->walkingAnimatorController);
    } else {
      ASSERT_EQ(demon->enemyType, EnemyType::Crawling);
      EXPECT_EQ(capsule->direction, 2) << "the template's own set-up";
      EXPECT_TRUE(demon->animator->runtimeAnimatorController == demon->crawlingAnimatorController);
    }
  }
  // 60 are expected, with a standard deviation of about 5.5, so the bounds lie more than three
  // deviations out.
  EXPECT_GT(walking, 40);
  EXPECT_LT(walking, 80);
}

TEST_F(DemonFixture, RoarsThreeSecondsAfterItsStartThenEveryFiveWhileIdleOrChasing) {
  Open();
  // Not settled, so that `created` is taken before any of the start routine's time has passed.
  Demon_Script& demon = Demon({4, 0, 4}, EnemyType::Walking, false);
  const float created = Now();
  // Past the start routine's first wait of 0.1 s, so the pause set next is not overwritten by it.
  Seconds(0.15);
  demon.LastIdleTime = Now();  // a long idle pause: it stays where it is
  demon.IdlePeriod = 100;
  StepUntil([&] { return demon.audioSourceRoar->PlayCount() == 1; }, 4.0);
  // 0.1 s plus 3 s; the second roar, 5 s later, falls at 8.1 s.
  EXPECT_NEAR(Now() - created, 3.1, 0.03) << "3 s after the start routine's first wait";
  StepUntil([&] { return demon.audioSourceRoar->PlayCount() == 2; }, 6.0);
  EXPECT_NEAR(Now() - created, 8.1, 0.03);
  EXPECT_EQ(demon.audioSourceRoar->clip.name().rfind("demon_", 0), 0u);
  demon.currentStatus = BehoviourType::GettingHit;
  // Dated in the future, so the stun cannot end while the next roar, due at 13.1 s, is skipped.
  demon.LastTimeFireDamage = Now() + 10;
  Seconds(5.5);
  EXPECT_EQ(demon.audioSourceRoar->PlayCount(), 2) << "silent while stunned";
}

TEST_F(DemonFixture, ADemonWithoutSpawnPointsOrSoundsIdlesQuietlyWhereItStands) {
  Open({.spawner = false});
  Demon_Script& demon = Demon({4, 0, 4});
  // Emptied after the start, so the test covers running with no clips; the content check that
  // reports them is tested further down.
  demon.Audio_Pains.clear();
  demon.Audio_Dies.clear();
  demon.Audio_Hits.clear();
  demon.audios_Roars.clear();
  PlayerAt(demon, {0, 0, 28});
  const Vector3 at = demon.transform.Position();
  // A pause lasts at most 9 s, so at least two end in this time and may ask for a patrol. The
  // message about the missing points must still come just once.
  Seconds(25);
  EXPECT_EQ(demon.currentStatus, BehoviourType::Idle);
  EXPECT_LT(glm::length(demon.transform.Position() - at), 0.05f);
  EXPECT_EQ(
      Logged("Demon has no spawn points to patrol between (the level needs an Enemy_Spawner_Script with "
             "Points_Demon); it idles where it stands"),
      1);
  // Kills at one blow, which passes through the places where the hit and death sounds would be
  // picked from empty lists.
  demon.GetDamageByPistolOrBaseBallStick(200);
  EXPECT_EQ(demon.audioSource->PlayCount() + demon.audioSource->OneShotCount(), 0);
  EXPECT_EQ(demon.currentStatus, BehoviourType::Dead);
}

// Runs the content check alone, on a demon that has nothing but its script and is never loaded. A
// clip list left out of the JSON is reported just like one given empty.
TEST(DemonContent, MissingPartsAndEmptyClipListsAreReported) {
  testing_support::TestWorld world(demon_testing::kDemonBuild);
  world.WriteScene("A", R"({"name": "A", "objects": [{"id": "d", "name": "Demon", "components": [
      {"type": "Demon_Script", "Audio_Pains": ["demon_pain_1"], "Audio_Dies": [], "Audio_Hits": ["demon_strike"]}]}]})");
  auto errors = ValidateFiles(*world.Rt().content, {(world.Assets().Path() / "scenes/A.json").string()});
  std::vector<std::string> messages;
  for (const auto& e : errors) messages.push_back(e.Message());
  // In the order the check reports them, since the messages are compared by position.
  const char* expected[] = {"agent is not set: the demon needs a NavMeshAgent to move",
                            "animator is not set: the demon needs an Animator to move its body",
                            "walkingAnimatorController and crawlingAnimatorController must both be set",
                            "audioSource is not set: pain, death and strike sounds play on it",
                            "audioSourceRoar is not set: roars play on it",
                            "Audio_Dies is empty: give it at least one clip",
                            "audios_Roars is empty: give it at least one clip"};
  // An ASSERT, because the loop below reads `expected` at each message's index.
  ASSERT_EQ(messages.size(), std::size(expected));
  for (std::size_t i = 0; i < messages.size(); ++i)
    EXPECT_NE(messages[i].find(expected[i]), std::string::npos) << messages[i];
}

}  // namespace
