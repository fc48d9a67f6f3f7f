/*
 * Plays the scene by running one routine at a time from the input poll. Each poll opens a frame on
 * the controls, checks the hero and the HUD, lets either the threat watch or the routine act, and
 * closes the frame. When a routine ends, its result and the phase it was started in decide between
 * failing, counting a lap and waiting for the next scene load. The routines and the threat watch
 * share bot_, whose controls stay null until the first load, and polls before that do nothing.
 */
#include "game/autopilot/Autopilot.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "game/autopilot/DemonWatch.h"
#include "game/hud/GameCanvas.h"
#include "game/level/GameManager.h"
#include "game/level/HeroPlayer_Script.h"

namespace Varkhold {

double BotContext::Now() {
  return engine::Time::UnscaledTimeExact();
}

// Members are built in the order the header declares them, and bot_, approach_, items_ and route_
// are each handed earlier ones. Reordering the declarations would pass on members not yet
// constructed.
Autopilot::Autopilot(AutopilotOptions options)
    : options_(options),
      bot_(report_),
      approach_(bot_),
      items_(bot_, approach_),
      route_(bot_, approach_, items_),
      threats_(std::make_unique<DemonWatch>(bot_)) {}

Autopilot::~Autopilot() = default;

Autopilot& Autopilot::Install(engine::Runtime& runtime, AutopilotOptions options) {
  Autopilot& pilot = runtime.AddSystem<Autopilot>(options);
  // Polled with the input back ends, so what the bot does reaches the game in the same frame.
  if (auto* input = runtime.GetSystem<engine::InputSystem>()) input->AddSource([&pilot] { pilot.Poll(); });
  // The clock starts at installation, so loading the first scene counts towards a soak's length,
  // and the time logged for lap 2 includes lap 1.
  pilot.report_.startedAt = BotContext::Now();
  return pilot;
}

void Autopilot::SetThreatWatch(std::unique_ptr<ThreatWatch> watch) {
  // Null is replaced by a plain ThreatWatch, so threats_ can be called without a check.
  threats_ = watch ? std::move(watch) : std::make_unique<ThreatWatch>();
}

void Autopilot::OnSceneLoaded(const engine::BuiltScene&) {
  if (finished_) return;
  StartLevel();
}

void Autopilot::OnSceneUnloading() {
  if (bot_.controls) bot_.controls->ReleaseAll();
  // An empty routine neither resumes nor counts as finished, so polls between two scenes pass over
  // it.
  routine_ = {};
  threats_->Reset();
}

void Autopilot::StartLevel() {
  bot_.controls = Controls::ForLevel();
  bot_.walker.Reset();
  bot_.failure.clear();
  threats_->Reset();
  soak_.LevelLoaded();
  report_.scene = engine::SceneManager::ActiveSceneName();
  report_.controls = bot_.controls->Touch() ? "touch" : "keyboard and mouse";
  // -1 stands for no reading yet, so the hero's first health value is not taken for damage.
  lastHealth_ = -1;
  sawGameOver_ = false;
  routine_ = BotRoutine(route_.Play());
  phase_ = Phase::Playing;
  engine::Log(
      fmt::format("autopilot: playing {} (lap {}) with {}", report_.scene, report_.lap, report_.controls));
}

void Autopilot::Poll() {
  if (finished_ || !bot_.controls) return;
  bot_.controls->BeginFrame();
  Watch();
  if (!finished_) {
    if (threats_->React(bot_)) {
      // Time spent on a threat is given back to the step: with a deadline of 100 s, 3 s of
      // reacting moves it to 103 s.
      bot_.deadline += engine::Time::UnscaledDeltaTime();
    } else {
      routine_.Resume();
      if (routine_.Finished()) {
        if (!routine_.Result())
          StepFailed();
        else if (phase_ == Phase::Playing)
          LapDone();
      }
    }
  }
  if (bot_.controls) bot_.controls->EndFrame();
}

void Autopilot::Watch() {
  if (HeroPlayer_Script* hero = HeroPlayer_Script::Instance.Get()) {
    // Only drops are added up: health going 100, 70, 90, 80 counts 30 + 10 = 40.
    if (lastHealth_ >= 0 && hero->Health < lastHealth_) report_.damageTaken += lastHealth_ - hero->Health;
    lastHealth_ = hero->Health;
  }
  if (GameCanvas* hud = GameCanvas::Instance.Get(); hud && hud->isGameOver && !sawGameOver_) {
    sawGameOver_ = true;
    ++report_.deaths;
    const std::string where = route_.CurrentStep().empty() ? "" : " at " + route_.CurrentStep();
    engine::Log("autopilot: the player died" + where);
    if (!soaking()) return Finish("the player died" + where);
    ++report_.restarts;
    // Watch runs outside Resume, so the routine replaced here is suspended and can be destroyed.
    routine_ = BotRoutine(route_.RestartAfterDeath());
    phase_ = Phase::Restarting;
  }
  if (soaking()) {
    soak_.Tick(BotContext::Now());
    if (BotContext::Now() - report_.startedAt >= options_.soakMinutes * 60) Finish("");
  }
}

void Autopilot::LapDone() {
  engine::Log(fmt::format("autopilot: lap {} of {} done: {} step(s) in {:.1f} s", report_.lap, report_.scene,
                          report_.StepsDone(), BotContext::Now() - report_.startedAt));
  if (!soaking() && report_.lap >= options_.laps) return Finish("");
  ++report_.lap;
  ++report_.restarts;
  routine_ = BotRoutine(route_.PlayAgain());
  // A successful PlayAgain is not another lap; the next scene load sets Playing again.
  phase_ = Phase::PlayingAgain;
}

void Autopilot::StepFailed() {
  const std::string step = route_.CurrentStep();
  const std::string why = bot_.failure.empty() ? "it could not be done" : bot_.failure;
  Finish(step.empty() ? why : step + " cannot be done: " + why);
}

void Autopilot::Finish(std::string failure) {
  if (finished_) return;
  finished_ = true;
  phase_ = Phase::Done;
  report_.failure = std::move(failure);
  report_.endedAt = BotContext::Now();
  routine_ = {};
  threats_->Reset();
  if (bot_.controls) bot_.controls->ReleaseAll();
  engine::Log(report_.Summary());
  if (soaking()) {
    engine::Log(fmt::format(
        "autopilot soak: {:.1f} minutes of play: {} level(s) finished, {} death(s), {} restart(s)",
        report_.Seconds() / 60, report_.levelsFinished, report_.deaths, report_.restarts));
    for (const std::string& line : soak_.Summary()) engine::Log(line);
  }
  if (engine::Runtime* rt = engine::Runtime::TryCurrent()) rt->RequestQuit();
}

void Autopilot::ProgramStopped() {
  // A soak cut short is no failure in itself; its exit code then rests on the problems soak_
  // found.
  if (!finished_) Finish(soaking() ? "" : "the program stopped before the route's end");
}

nlohmann::json Autopilot::ToJson() const {
  nlohmann::json out = report_.ToJson();
  if (soaking()) out["soak"] = soak_.ToJson();
  return out;
}

}  // namespace Varkhold
