// BotContext: what the autopilot's routines share while a level is played: the hands
// (Controls), the legs (Walker), the report, the current step's time limit, and the reason of
// the first thing that could not be done.
#pragma once

#include <memory>
#include <string>

#include "game/autopilot/Controls.h"
#include "game/autopilot/RunReport.h"
#include "game/autopilot/Walker.h"

namespace Varkhold {

struct BotContext {
  std::unique_ptr<Controls> controls;
  Walker walker;
  RunReport& report;
  double deadline = 0;  // unscaled seconds by which the current step must be done
  std::string failure;

  explicit BotContext(RunReport& r) : report(r) {}

  // Records why something could not be done (the innermost reason is kept) and gives false,
  // for `co_return ctx.Fail("...")`.
  bool Fail(std::string reason) {
    if (failure.empty()) failure = std::move(reason);
    return false;
  }
  // The bot's clock: unscaled time, which runs on while the game stands still.
  static double Now();
  bool Late() const { return Now() > deadline; }
};

}  // namespace Varkhold
