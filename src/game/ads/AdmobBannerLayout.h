// The designer's AdMob banner choices turned into the network's own size and position.
#pragma once

#include "engine/services/AdMobNetwork.h"
#include "game/core/AdEnums.h"

namespace Varkhold {

// BannerPos to the network's position of the same name. A value outside the enumeration
// leaves `target` unchanged; returns whether it was set.
bool ToAdmobPosition(BannerPos pos, engine::AdMobPosition& target);
// Small: the standard banner, Smart: the smart banner, LeaderBoard: the leaderboard, Adaptive:
// an anchored adaptive banner at full screen width. Any other value leaves `target` unset.
bool ToAdmobSize(BannerSize size, engine::AdMobSize& target);

}  // namespace Varkhold
