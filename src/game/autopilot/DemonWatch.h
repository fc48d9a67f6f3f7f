// DemonWatch: the autopilot's answer to the level's demons. It reads what a player sees of them
// (where each one is, whether it has noticed him and is coming, the grip and its escape gauge)
// and meets them through the controls alone, the way the level and the hands allow:
//
// - Caught with the escape window open: taps the escape gauge until it lets go.
// - A demon coming within reach of the legs (a short way on the navigation mesh, or close):
//   * a pistol in the hands with rounds: aims at it and shoots until it falls;
//   * the flashlight in the hands and the level's blue light allowed, with charge left: turns
//     to face it and holds the blue light on it until it burns to death;
//   * a bat in the hands where demons strike rather than catch: swings when it is in reach;
//   * otherwise a hiding place the player reaches before the demon reaches him: hides there
//     until the demon has given him up, then comes out;
//   * otherwise the route goes on (the player keeps going where he was going).
// - Each demon that notices the player is one encounter of the report, closed with how it
//   ended: "burnt it", "shot it", "struck it down", "hid until it gave up", "escaped its grip",
//   "it lost me" (not after him for a while), "it killed me", "it died" (by something else),
//   "it was gone", "left it behind" (the level or the run ended first).
//
// The weapons answer through WeaponInHands(); a level without them never takes that branch.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/autopilot/Approach.h"
#include "game/autopilot/BotTask.h"
#include "game/autopilot/ThreatWatch.h"
#include "game/autopilot/Walker.h"

namespace Varkhold {

class Demon_Script;
class HeroPlayer_Script;
class Item_Script;

class DemonWatch final : public ThreatWatch {
 public:
  explicit DemonWatch(BotContext& bot);

  bool React(BotContext& bot) override;
  void Reset() override;

  // What the hands hold that can hurt a demon from where the player stands.
  enum class Weapon { None, Pistol, Bat };
  static Weapon WeaponInHands();
  // Whether the blue light can be used now (the torch in hand, the level allows it, charge left).
  static bool BlueLightReady();

 private:
  enum class Answer { None, Escaped, Hid, Burnt, Shot, Struck };
  struct Meeting {
    engine::Ref<Demon_Script> demon;
    std::size_t encounter = 0;  // index into the report's encounters
    Answer answer = Answer::None;
    bool caught = false;
    double lostSince = -1;        // when it last stopped being after the player
    double reactAgainAfter = -1;  // no answer tried before this (one just failed)
  };

  void Track(HeroPlayer_Script& hero);
  void Close(Meeting& meeting, const std::string& outcome);
  void CloseAtTheEnd(Meeting& meeting);
  Meeting* Coming(HeroPlayer_Script& hero);
  void Start(BotTask<bool> answer);
  void Finish();

  BotTask<bool> EscapeGrip();
  BotTask<bool> Burn(engine::Ref<Demon_Script> demon);
  BotTask<bool> Fight(engine::Ref<Demon_Script> demon, Weapon weapon);
  BotTask<bool> HideFrom(engine::Ref<Demon_Script> demon, engine::Ref<Item_Script> place);
  // The hiding place the player reaches before the demon reaches him, if any.
  Item_Script* HidingPlaceBefore(const Demon_Script& demon);

  BotContext& bot_;
  Approach approach_;
  BotRoutine routine_;
  engine::Ref<Demon_Script> answering_;  // the demon the running answer is for
  Walker::Way way_;
  std::vector<Meeting> meetings_;
  std::vector<engine::Ref<Demon_Script>> demons_;
  double nextScan_ = 0;
  int met_ = 0;
};

}  // namespace Varkhold
