// ThreatWatch: where the autopilot reacts to the level's demons. This base sees nothing and
// never takes the controls; DemonWatch is the one that plays.
//
// The contract a demon-aware watch keeps:
// - React() is asked first in every frame the bot plays, before the route's step goes on. It
//   reads the world as a player sees it (a demon near, noticing or chasing the player, the
//   caught panel and its escape gauge, the hiding places around, the beam's battery, a weapon
//   in the hands) and acts only through the controls: hide in the nearest hiding place until
//   the demon gives up, burn it with the blue beam, shoot or swing when a weapon is in the
//   hands, tap the escape gauge when caught.
// - It returns true for every frame it takes. The route's step then stands still (its time
//   limit does not run on), and goes on where it was once the watch lets go; a step that was
//   walking plans its way again.
// - Each meeting goes into the report as an Encounter (which demon, when, how it ended), so the
//   log and --dump say how many demons were met and how each meeting ended.
#pragma once

#include "game/autopilot/BotContext.h"

namespace Varkhold {

class ThreatWatch {
 public:
  virtual ~ThreatWatch() = default;
  // Takes this frame's controls to meet a threat; false leaves the frame to the route.
  virtual bool React(BotContext& bot) {
    (void)bot;
    return false;
  }
  // A new level: forget the old one's demons.
  virtual void Reset() {}
};

}  // namespace Varkhold
