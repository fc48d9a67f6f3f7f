/*
 * Ties the number of each enumerator in AdEnums.h and GameEnums.h to the text name that content
 * may use for it. One function holds all the tables and keeps no state of its own; each call hands
 * the registry a type name and its rows. The rows are typed out by hand, so a value that is added,
 * renamed or renumbered in a header needs the same edit here, or the names and the numbers drift
 * apart.
 */
#include "engine/content/FieldCodec.h"
#include "game/core/AdEnums.h"
#include "game/core/GameEnums.h"

namespace Varkhold {

void RegisterCoreTypes() {
  engine::RegisterEnum<AdLoadingStatus>(
      "AdLoadingStatus", {{0, "NotLoaded"}, {1, "Loading"}, {2, "Loaded"}, {3, "NoInventory"}});
  engine::RegisterEnum<AdType>("AdType", {{0, "NoAds"}, {1, "Ads"}});
  engine::RegisterEnum<BannerSize>("BannerSize",
                                   {{0, "Small"}, {1, "Smart"}, {2, "LeaderBoard"}, {3, "Adaptive"}});
  engine::RegisterEnum<BannerPos>(
      "BannerPos",
      {{0, "Top"}, {1, "TopLeft"}, {2, "TopRight"}, {3, "Bottom"}, {4, "BottomLeft"}, {5, "BottomRight"}});

  engine::RegisterEnum<GameType>("GameType", {{0, "DieWhenYouAreCaught"}, {1, "DieWhenYourHealthIsRunOut"}});
  engine::RegisterEnum<ControllerType>("ControllerType", {{0, "PcAndConsole"}, {1, "Mobile"}});
  // None sits at 10, in the middle of the list, so a zero value means Door and not "no item". New
  // kinds belong after 18, because scenes may already hold the existing numbers.
  engine::RegisterEnum<ItemType>("ItemType", {{0, "Door"},
                                              {1, "Door1"},
                                              {2, "Flashlight"},
                                              {3, "Key"},
                                              {4, "Note"},
                                              {5, "Cabinet"},
                                              {6, "Ladder"},
                                              {7, "WoodToBreak"},
                                              {8, "LadderPuttingArea"},
                                              {9, "Chest"},
                                              {10, "None"},
                                              {11, "Drawer"},
                                              {12, "Box"},
                                              {13, "MedKit"},
                                              {14, "Pistol"},
                                              {15, "PistolAmmo"},
                                              {16, "BaseBallStick"},
                                              {17, "Bed"},
                                              {18, "ItemToMaintain"}});
  engine::RegisterEnum<InteractionType>("InteractionType", {{0, "Grab"},
                                                            {1, "Hide"},
                                                            {2, "Carry"},
                                                            {3, "Read"},
                                                            {4, "Open"},
                                                            {5, "PressAndHold"},
                                                            {6, "Put"},
                                                            {7, "KnockDown"}});
  // StatusName in Demon_Script.cpp spells these states out again for the log, so a new state needs
  // an entry in both places.
  engine::RegisterEnum<BehoviourType>("BehoviourType", {{0, "Patrolling"},
                                                        {1, "Idle"},
                                                        {2, "Attacking"},
                                                        {3, "Dead"},
                                                        {4, "GettingHit"},
                                                        {5, "Chasing"},
                                                        {6, "WakingUp"}});
  engine::RegisterEnum<EnemyType>("EnemyType", {{0, "Crawling"}, {1, "Walking"}, {2, "Random"}});
  engine::RegisterEnum<EffectType>("EffectType", {{0, "Animation"}, {1, "ObjectFall"}, {2, "Explosion"}});
  // The numbers are bit flags, so the list starts at 1 and Both is 1 + 2 = 3. There is no row for
  // 0, which would let neither axis move.
  engine::RegisterEnum<ControlMovementDirection>("ControlMovementDirection",
                                                 {{1, "Horizontal"}, {2, "Vertical"}, {3, "Both"}});
}

}  // namespace Varkhold
