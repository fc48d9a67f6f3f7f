/*
 * Turns the finished or failed run's plain record into its two outputs, a one-line text for the
 * log and a JSON object. Both read the same fields and change nothing, so they can be asked for at
 * any moment; the times are only meaningful once the start and end have been set.
 */
#include "game/autopilot/RunReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace Varkhold {

// Counts skipped steps too, since they are recorded in the same list.
std::size_t RunReport::StepsDone() const {
  return steps.size();
}

std::string RunReport::Summary() const {
  std::string out = fmt::format(
      "autopilot: {} with {}: {} step(s) done in {:.1f} s, damage taken {}, deaths {}, "
      "demons met {}",
      scene, controls, StepsDone(), Seconds(), damageTaken, deaths, encounters.size());
  // How the meetings ended, in the order each ending first came.
  std::vector<std::pair<std::string, int>> endings;
  // Outcomes "burnt it", "" and "burnt it" become " (burnt it 2, still after me 1)". A linear
  // search keeps first-come order, which a sorted map would lose.
  for (const Encounter& e : encounters) {
    const std::string how = e.outcome.empty() ? "still after me" : e.outcome;
    auto it = std::find_if(endings.begin(), endings.end(), [&](const auto& x) { return x.first == how; });
    if (it == endings.end())
      endings.emplace_back(how, 1);
    else
      ++it->second;
  }
  for (std::size_t i = 0; i < endings.size(); ++i)
    out += fmt::format("{}{} {}", i == 0 ? " (" : ", ", endings[i].first, endings[i].second);
  if (!endings.empty()) out += ")";
  if (!failure.empty()) out += "; failed: " + failure;
  return out;
}

nlohmann::json RunReport::ToJson() const {
  nlohmann::json done = nlohmann::json::array();
  for (const StepRecord& s : steps)
    done.push_back({{"lap", s.lap},
                    {"index", s.index},
                    {"step", s.step},
                    {"seconds", s.seconds},
                    {"skipped", s.skipped}});
  nlohmann::json met = nlohmann::json::array();
  for (const Encounter& e : encounters)
    met.push_back({{"demon", e.demon}, {"at", e.at}, {"outcome", e.outcome}});
  // Here an unfinished meeting keeps its empty outcome, unlike in the summary, and a run without a
  // failure gives null rather than an empty string.
  return {{"scene", scene},
          {"controls", controls},
          {"laps", lap},
          {"routeSteps", routeSteps},
          {"stepsDone", StepsDone()},
          {"steps", done},
          {"seconds", Seconds()},
          {"damageTaken", damageTaken},
          {"deaths", deaths},
          {"restarts", restarts},
          {"levelsFinished", levelsFinished},
          {"demonsMet", met},
          {"failure", failure.empty() ? nlohmann::json(nullptr) : nlohmann::json(failure)}};
}

}  // namespace Varkhold
