#include "game/autopilot/RoutePlayer.h"

#include <fmt/format.h>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneManager.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"
#include "game/level/Inventory_Manager.h"
#include "game/level/PlayerLevelManager.h"

namespace Varkhold {

namespace {

// A player this near a checkpoint started there.
constexpr float kAtCheckpoint = 1.0f;
constexpr int kPanelRounds = 8;
// How long a scene without a player or a route may take to load the next one.
constexpr double kLeadOnWait = 60;

bool Shown(const engine::Ref<engine::GameObject>& panel) {
  return panel && panel->ActiveInHierarchy();
}

bool InstructionUp() {
  PlayerLevelManager* levels = PlayerLevelManager::Instance.Get();
  return levels && Shown(levels->InstructionPanel);
}

bool NoteUp() {
  return GameCanvas::Instance && Shown(GameCanvas::Instance->Panel_Note);
}

bool InventoryUp() {
  return Inventory_Manager::Instance && Inventory_Manager::Instance->isInventoryOpened;
}

engine::Vector3 TriggerCentre(const engine::GameObject& object) {
  if (const auto* box = object.GetComponent<engine::BoxCollider>())
    return object.transform.TransformPoint(box->center);
  return object.transform.Position();
}

}  // namespace

// The complete panel, or the ending that stands in for it after a scene's last level.
bool LevelComplete() {
  PlayerLevelManager* levels = PlayerLevelManager::Instance.Get();
  return levels && (Shown(levels->CompletePannel) || levels->EndingShown());
}

BotTask<bool> RoutePlayer::AnswerPanels() {
  // Between steps: the panels have a time limit of their own.
  bot_.deadline = BotContext::Now() + kPanelRounds * 4;
  for (int round = 0; round < kPanelRounds; ++round) {
    Control answer = Control::InstructionOk;
    std::function<bool()> gone;
    if (InstructionUp()) {
      answer = Control::InstructionOk;
      gone = [] { return !InstructionUp(); };
    } else if (LevelComplete() && !PlayerLevelManager::Instance->EndingShown()) {
      answer = Control::NextLevel;
      gone = [] { return !LevelComplete(); };
    } else if (NoteUp()) {
      answer = Control::CloseNote;
      gone = [] { return !NoteUp(); };
    } else if (InventoryUp()) {
      answer = Control::Inventory;
      gone = [] { return !InventoryUp(); };
    } else if (HeroPlayer_Script::Instance && HeroPlayer_Script::Instance->isHiding) {
      answer = Control::LeaveHiding;
      gone = [] { return !HeroPlayer_Script::Instance || !HeroPlayer_Script::Instance->isHiding; };
    } else {
      co_return true;
    }
    const double until = BotContext::Now() + 2;
    while (!bot_.controls->Press(answer)) {
      if (BotContext::Now() > until)
        co_return bot_.Fail(
            fmt::format("the {} control is not on screen to answer the panel", ControlName(answer)));
      co_await NextFrame();
    }
    // A panel goes in the frame after its answer (a key's release, a tap's lift), or a little
    // later while it animates out; a new level places the player in the frame it begins.
    const double answered = BotContext::Now() + 1;
    while (!gone() && BotContext::Now() < answered) co_await NextFrame();
    co_await NextFrame();
  }
  co_return bot_.Fail("a panel stayed up whatever was pressed");
}

std::size_t RoutePlayer::FirstStep(const AutopilotRoute& route) const {
  const engine::Vector3 at = HeroPlayer_Script::Instance ? HeroPlayer_Script::Instance->transform.Position()
                                                         : engine::Vector3{0, 0, 0};
  std::size_t first = 0;
  for (std::size_t i = 0; i < route.steps.size(); ++i) {
    const RouteStep& step = route.steps[i];
    if (step.action != RouteAction::Resume || !step.target) continue;
    const engine::Vector3 checkpoint = step.target->transform.Position();
    if (FlatDistance(at, checkpoint) < kAtCheckpoint && std::abs(at.y - checkpoint.y) < 1.5f) first = i + 1;
  }
  return first;
}

BotTask<bool> RoutePlayer::Play() {
  // The level's own start (placing the player, shaping the HUD) runs in its first frames.
  co_await NextFrame();
  co_await NextFrame();
  engine::Ref<AutopilotRoute> route = engine::FindObjectOfType<AutopilotRoute>();
  if (!route && !HeroPlayer_Script::Instance) {
    // A scene with no player and no route (a loading screen, a splash) leads on by itself.
    engine::Log("autopilot: " + engine::SceneManager::ActiveSceneName() +
                " has no route to follow; waiting for it to lead on to the next scene");
    const double until = BotContext::Now() + kLeadOnWait;
    while (BotContext::Now() < until) co_await NextFrame();
    co_return bot_.Fail("the scene has no AutopilotRoute to follow and did not lead on to another scene");
  }
  if (!route) co_return bot_.Fail("the scene has no AutopilotRoute to follow");
  bot_.report.routeSteps = route->steps.size();
  const std::size_t first = FirstStep(*route);
  if (first > 0)
    engine::Log(fmt::format("autopilot: the level starts at {}; the route goes on from step {}",
                            route->steps[first - 1].target ? route->steps[first - 1].target->name : "?",
                            first));
  for (std::size_t i = first; i < route->steps.size(); ++i) {
    if (const bool ok = co_await AnswerPanels(); !ok) co_return false;
    if (!route) co_return bot_.Fail("the route is gone");
    const RouteStep step = route->steps[i];
    current_ = DescribeStep(route->steps, i);
    const bool done = ItemUser::AlreadyDone(step.target.Get()) &&
                      (step.action == RouteAction::Use || step.action == RouteAction::Carry);
    const double started = BotContext::Now();
    bot_.deadline = started + step.timeout;
    if (!done && step.action != RouteAction::Resume) {
      engine::Log("autopilot: " + current_);
      if (const bool ok = co_await RunStep(step); !ok) co_return false;
    }
    if (!done) bot_.walker.MayHaveChanged();
    const double seconds = BotContext::Now() - started;
    bot_.report.steps.push_back(
        {bot_.report.lap, i, current_, seconds, done || step.action == RouteAction::Resume});
    engine::Log(done ? fmt::format("autopilot: {} was done already", current_)
                     : fmt::format("autopilot: {} done in {:.1f} s", current_, seconds));
  }
  current_.clear();
  co_return true;
}

// Not itself a routine: it hands the step to the routine for its action.
BotTask<bool> RoutePlayer::RunStep(const RouteStep& step) {
  switch (step.action) {
    case RouteAction::Use:
      return items_.Use(step.target, step.seconds);
    case RouteAction::Carry:
      return items_.Carry(step.target, step.to);
    case RouteAction::Goto:
      return GoTo(step.target, step.radius, step.seconds);
    case RouteAction::Exit:
      return Exit(step.target);
    case RouteAction::Press:
      return Press(step.target);
    case RouteAction::Resume:
      break;
  }
  return GoTo(nullptr, 0, 0);
}

BotTask<bool> RoutePlayer::GoTo(engine::Ref<engine::GameObject> target, float radius, float seconds) {
  if (!target) co_return true;
  if (const bool ok = co_await approach_.WalkTo(target->transform.Position(), radius, true); !ok)
    co_return false;
  co_return co_await approach_.Wait(seconds);
}

BotTask<bool> RoutePlayer::Press(engine::Ref<engine::GameObject> button) {
  // The button shows once its panel is up; a press that takes closes the panel or the scene.
  for (int press = 0; press < 3; ++press) {
    const double until = BotContext::Now() + 10;
    while (button && !bot_.controls->PressButton(*button)) {
      if (BotContext::Now() > until || bot_.Late()) co_return bot_.Fail("the button never came on screen");
      co_await NextFrame();
    }
    const double settle = BotContext::Now() + 2;
    while (button && button->ActiveInHierarchy() && BotContext::Now() < settle) co_await NextFrame();
    if (!button || !button->ActiveInHierarchy()) co_return true;
  }
  co_return true;
}

BotTask<bool> RoutePlayer::Exit(engine::Ref<engine::GameObject> exit) {
  if (!exit) {
    // The exit removes itself once walked into.
    if (LevelComplete()) co_return true;
    co_return bot_.Fail("the exit is gone but the level is not complete");
  }
  const engine::Vector3 goal = TriggerCentre(*exit);
  const std::string why = bot_.walker.Plan(goal);
  if (!why.empty()) co_return bot_.Fail(why);
  for (int plans = 1; !LevelComplete();) {
    if (bot_.Late()) co_return bot_.Fail("out of time on the way to the exit");
    const Walker::Progress progress = bot_.walker.Step(*bot_.controls, 0.2f);
    if (progress != Walker::Progress::Walking) {
      if (progress == Walker::Progress::Arrived) {
        // At the exit's middle and still no panel: give the trigger a moment.
        co_return co_await approach_.WaitFor(LevelComplete, 2.0,
                                             "walked into the exit, but the level did not end");
      }
      if (++plans > 5) co_return bot_.Fail("stuck on the way to the exit");
      const std::string again = bot_.walker.Plan(goal);
      if (!again.empty()) co_return bot_.Fail(again);
    }
    co_await NextFrame();
  }
  bot_.walker.Stop(*bot_.controls);
  ++bot_.report.levelsFinished;
  co_return true;
}

BotTask<bool> RoutePlayer::PlayAgain() {
  if (!LevelComplete())
    co_return bot_.Fail("the route does not end at a level exit, so the level cannot be played again");
  // After the last level the ending's restart plays the scene again from its last checkpoint.
  const Control again = PlayerLevelManager::Instance->EndingShown() ? Control::Restart : Control::NextLevel;
  const double until = BotContext::Now() + 2;
  while (!bot_.controls->Press(again)) {
    if (BotContext::Now() > until) co_return bot_.Fail("the next-level control is not on screen");
    co_await NextFrame();
  }
  // The scene loads again at the end of a frame; this routine ends with it.
  for (;;) co_await NextFrame();
}

BotTask<bool> RoutePlayer::RestartAfterDeath() {
  // The game-over panel comes up a few seconds after the death.
  const double until = BotContext::Now() + 10;
  while (!bot_.controls->Press(Control::Restart)) {
    if (BotContext::Now() > until) co_return bot_.Fail("the game-over panel's restart never came up");
    co_await NextFrame();
  }
  for (;;) co_await NextFrame();
}

}  // namespace Varkhold
