/*
 * Follows the pistol's rounds from reserve to magazine to shot, together with the busy time that
 * keeps shots apart. A shot blocks the next for about 0.75 s; if it emptied the magazine and the
 * reserve holds rounds, a reload of about 1.5 s follows and the pistol stays busy throughout.
 * Tests put the pistol into a known state, act on it directly, and then step time to just before
 * and just after each of these limits. State is read as "magazine/reserve", from the pistol itself
 * and sometimes from the HUD, and hits are read from the burst and the demon's health.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/time/Time.h"
#include "game/weapons/WeaponFixture.h"

namespace {

using weapon_testing::json;

class Pistol : public weapon_testing::WeaponFixture {
 protected:
  // The pistol in hand with `mag` rounds in the magazine and `reserve` outside it.
  void Loaded(int mag, int reserve, std::vector<json> targets = {}) {
    LaunchWeapons(json::object(), std::move(targets));
    TakePistol();
    // Set after the pick-up because a new pistol comes with rounds of its own, 7/7. Writing the
    // fields does not redraw the HUD, hence ShowAmmo().
    pistol->AmmoInMag = mag;
    pistol->AmmoTotal = reserve;
    pistol->ShowAmmo();
  }
};

TEST_F(Pistol, MagazineAndReserve) {
  struct Case {
    const char* what;
    int mag, reserve;
    // The actions capture the fixture, not the pistol: every case launches a new level with a new
    // pistol, and the member is read only when the action runs.
    std::function<void()> act;
    const char* rounds;   // at once
    const char* settled;  // once every reload is over
    const char* sound;
  };
  // The reload's sound comes some time after its rounds have moved, so right after a reload starts
  // the last sound is still that of the pick-up, or there is no new one. A reload moves the
  // smaller of the reserve and the free seven: 0/12 becomes 7/5 and 0/3 becomes 3/0. With five
  // rounds still loaded, a second pistol only raises the reserve, 2 + 7 = 9, and nothing reloads.
  const Case cases[] = {
      {"empty and nothing in reserve: a dry click", 0, 0, [this] { pistol->Fire(); }, "0/0", "0/0",
       "dry_fire"},
      {"then a box of 7 reloads at once", 0, 0,
       [this] {
         pistol->Fire();
         TakeBox(7);
         world->Step();
       },
       "7/0", "7/0", "item_grab"},
      {"three in reserve: a reload moves the three", 0, 3,
       [this] {
         pistol->CheckAmmoNow();
         world->Step();
       },
       "3/0", "3/0", ""},
      {"a reload moves seven at most", 0, 12,
       [this] {
         pistol->CheckAmmoNow();
         world->Step();
       },
       "7/5", "7/5", ""},
      {"a second pistol adds AmmoCapacity", 5, 2, [this] { pistol->Grabbed(false); }, "5/9", "5/9",
       "item_grab"},
      {"the same pistol again after a drop adds nothing", 5, 2, [this] { pistol->Grabbed(true); }, "5/2",
       "5/2", "item_grab"},
      {"a second pistol on an empty magazine reloads it", 0, 0,
       [this] {
         pistol->Grabbed(false);
         world->Step();
       },
       "7/0", "7/0", "item_grab"},
  };
  for (const Case& c : cases) {
    Loaded(c.mag, c.reserve);
    // The numbers in the table hold only for a magazine of seven, so a changed capacity stops the
    // test here instead of failing row by row.
    ASSERT_EQ(pistol->AmmoCapacity, 7) << c.what;
    const int soundsBefore = Sounds();
    c.act();
    EXPECT_EQ(Rounds(), c.rounds) << c.what;
    EXPECT_EQ(AmmoText(), c.rounds) << c.what;
    // An empty name means the action must make no sound, which only the count can show, as the
    // last sound may date from before it.
    if (*c.sound) {
      EXPECT_EQ(LastSound(), c.sound) << c.what;
    } else {
      EXPECT_EQ(Sounds(), soundsBefore) << c.what;
    }
    EXPECT_TRUE(Shown("handPistol")) << c.what << ": the hands stay as they are";
    // Longer than a whole reload, so a late second transfer of rounds or a busy flag that never
    // clears would show.
    Seconds(2);
    EXPECT_EQ(Rounds(), c.settled) << c.what;
    EXPECT_FALSE(pistol->isFiring) << c.what;
  }
}

TEST_F(Pistol, SevenShotsThreeQuartersOfASecondApartThenTheReload) {
  Loaded(7, 7);
  for (int shot = 1; shot <= 7; ++shot) {
    pistol->Fire();
    EXPECT_EQ(pistol->AmmoInMag, 7 - shot);
    EXPECT_TRUE(pistol->isFiring);
    EXPECT_TRUE(Playing("handPistol", "Firing"));
    EXPECT_EQ(LastSound(), "gunshot");
    Seconds(0.72);
    pistol->Fire();
    EXPECT_EQ(pistol->AmmoInMag, 7 - shot) << "shot " << shot << ": too soon for the next";
    // The seventh shot empties the magazine, so its pause runs straight into the reload and the
    // pistol does not come free at 0.78 s as after the other shots.
    if (shot == 7) break;
    Seconds(0.06);
    EXPECT_FALSE(pistol->isFiring) << "shot " << shot;
  }
  EXPECT_EQ(Rounds(), "0/7");
  Seconds(0.06);  // 0.78 s after the seventh shot
  EXPECT_EQ(Rounds(), "7/0") << "the rounds reach the magazine as the reload starts";
  EXPECT_TRUE(Playing("handPistol", "Reloading"));
  // The rounds and the animation come with the start of the reload, its sound only later, so the
  // gunshot is still the last one heard.
  EXPECT_EQ(LastSound(), "gunshot");
  Seconds(0.4);  // 1.18 s
  EXPECT_EQ(LastSound(), "reload");
  Seconds(1.04);  // 2.22 s
  EXPECT_TRUE(pistol->isFiring);
  // The magazine is full again, so only the busy time can refuse this shot.
  pistol->Fire();
  EXPECT_EQ(Rounds(), "7/0");
  Seconds(0.06);  // 2.28 s
  EXPECT_FALSE(pistol->isFiring);
  pistol->Fire();
  EXPECT_EQ(Rounds(), "6/0") << "the eighth shot, 2.25 s after the seventh";
}

// Only solid things stop a shot, and only a demon on the struck collider's own object is hurt.
TEST_F(Pistol, TheShotStopsAtTheFirstSolidColliderAlongTheCrosshair) {
  struct Case {
    const char* what;
    std::vector<json> objects;
    const char* demon;  // the object given a demon
    const char* struck;
  };
  json childCollider = Ahead("body", 10);
  childCollider["children"] = json::array({Ahead("limb", 0)});
  // A child's position is relative to its parent, so the world position that Ahead() wrote is
  // replaced. The limb's centre lands at z = 9.7 and its near face at 9.6, in front of the body's
  // at 9.9, so the shot meets the limb first. The demon sits on the body and goes unhurt, and the
  // hit counts as a wall.
  childCollider["children"][0]["position"] = {0, 0, -0.3};
  const Case cases[] = {
      {"a demon ahead", {Ahead("demon", 10)}, "demon", "demon"},
      {"a wall in front of the demon", {Ahead("wall", 5), Ahead("demon", 10)}, "demon", "wall"},
      {"a reach volume in front of the demon",
       {Ahead("reach", 5, true), Ahead("demon", 10)},
       "demon",
       "demon"},
      {"a demon beyond 100 m", {Ahead("demon", 101)}, "demon", ""},
      {"the demon's collider on a child of its object", {childCollider}, "body", "wall"},
  };
  for (const Case& c : cases) {
    Loaded(7, 7, c.objects);
    engine::Ref<Varkhold::Demon_Script> demon = &MakeDemon(c.demon);
    world->Step();
    pistol->Fire();
    // Read without a step in between: the ray, the burst and the damage all happen inside Fire().
    EXPECT_EQ(Struck(), c.struck) << c.what;
    // The conversion to a string makes this compare the text; two plain char pointers would
    // compare addresses. A hit takes 40 of the 100 health.
    EXPECT_EQ(demon->health, std::string(c.struck) == "demon" ? 60 : 100) << c.what;
    EXPECT_EQ(Rounds(), "6/7") << c.what << ": a round is spent whatever it meets";
  }
}

// One ammunition check at a time: rounds that arrive during the pause after the last shot wait
// for it, and the busy time lasts to the end of the reload.
TEST_F(Pistol, RoundsTakenDuringThePauseDoNotShortenIt) {
  struct Case {
    const char* what;
    std::function<void()> during;
  };
  // An idle pistol with an empty magazine reloads as soon as rounds arrive. Here the same events
  // come 0.3 s into the pause, and the rounds must stay in the reserve until about 0.75 s.
  const Case cases[] = {
      {"a box", [this] { TakeBox(7); }},
      {"a second pistol", [this] { pistol->Grabbed(false); }},
      {"an ammunition check asked for by a scene event",
       [this] {
         pistol->AmmoTotal = 7;
         pistol->CheckAmmoNow();
       }},
  };
  for (const Case& c : cases) {
    // One round and no reserve: the shot leaves 0/0, so all seven rounds seen later come from the
    // event under test.
    Loaded(1, 0);
    pistol->Fire();
    Seconds(0.3);
    c.during();
    Seconds(0.4);  // 0.7 s
    EXPECT_EQ(Rounds(), "0/7") << c.what;
    EXPECT_TRUE(pistol->isFiring) << c.what;
    Seconds(0.1);  // 0.8 s
    EXPECT_EQ(Rounds(), "7/0") << c.what;
    Seconds(1.4);  // 2.2 s
    EXPECT_TRUE(pistol->isFiring) << c.what << ": busy to the end of the reload";
    pistol->Fire();
    EXPECT_EQ(Rounds(), "7/0") << c.what;
    Seconds(0.1);
    EXPECT_FALSE(pistol->isFiring) << c.what;
  }
}

// A check cut short (the player hides, or puts the hands away) does not leave the pistol busy,
// and the reload it owed is made once the pistol is back.
TEST_F(Pistol, ABusyTimeCutShortLeavesThePistolReady) {
  struct Case {
    const char* what;
    int mag;
    float at;  // seconds after the shot
    bool putHandsAway;
    const char* rounds;
  };
  // With five loaded the shot leaves four, so no reload is due and the count stays 4/7. With one
  // loaded the magazine is empty: at 1.0 s the rounds have already moved and must not move twice,
  // while at 0.3 s they are still in the reserve and move only after the player is back.
  const Case cases[] = {
      {"hiding in the pause", 5, 0.3f, false, "4/7"},
      {"hiding during the reload", 1, 1.0f, false, "7/0"},
      {"hiding before the reload began", 1, 0.3f, false, "7/0"},
      {"the hands put away in the pause", 5, 0.3f, true, "4/7"},
  };
  for (const Case& c : cases) {
    Loaded(c.mag, 7);
    auto* bed = world->World().CreateObject("Bed")->AddComponent<Varkhold::Hide_Script>();
    pistol->Fire();
    Seconds(c.at);
    // Makes sure that the interruption really falls inside the busy time; otherwise the case would
    // prove nothing.
    ASSERT_TRUE(pistol->isFiring) << c.what;
    if (c.putHandsAway) {
      // While the pistol is busy this call only puts the hands away. At 0.5 s after the shot the
      // pause would still be running, so a free pistol means that it was cut.
      Hud().Click_Inventory_NoHands();
      Seconds(0.2);
      EXPECT_FALSE(Hud().Panel_Inventory->ActiveSelf()) << c.what << ": shut while the pistol is busy";
      EXPECT_FALSE(pistol->isFiring) << c.what << ": the hands are away";
      Hud().Click_Inventory();
      ASSERT_TRUE(Varkhold::Inventory_Manager::IsOpen()) << c.what;
      Hud().Click_Inventory();
    } else {
      bed->Hide();
      Seconds(3);
      bed->Hide();
    }
    world->Step();
    // Enough for a complete reload of about 1.5 s that starts once the pistol is back.
    Seconds(1.6);
    EXPECT_EQ(Rounds(), c.rounds) << c.what;
    EXPECT_FALSE(pistol->isFiring) << c.what;
    const int mag = pistol->AmmoInMag;
    pistol->Fire();
    EXPECT_EQ(pistol->AmmoInMag, mag - 1) << c.what << ": it fires again";
  }
}

TEST_F(Pistol, TheFirstPickUpPutsThePistolInTheHandsWithTheAmmunitionPanel) {
  struct Case {
    const char* controller;
    bool hitButton;
  };
  for (const Case& c : {Case{"PcAndConsole", false}, Case{"Mobile", true}}) {
    LaunchWeapons({{"controllerType", c.controller}});
    // Panel, button and hands start out in a state the pick-up has to change, so a pick-up that
    // did nothing would fail.
    Varkhold::SetShown(Hud().Button_Hit, false);
    Varkhold::SetShown(Hud().Panel_Ammo, false);
    Varkhold::SetShown(Object("handBat"), true);
    TakePistol();
    EXPECT_TRUE(Shown("handPistol")) << c.controller;
    for (const char* other : {"handBat", "handKey", "handLight"})
      EXPECT_FALSE(Shown(other)) << c.controller << ": " << other;
    EXPECT_TRUE(Shown("Panel_Ammo")) << c.controller;
    EXPECT_EQ(AmmoText(), "7/7") << c.controller;
    EXPECT_EQ(Shown("Button_Hit"), c.hitButton) << c.controller;
  }
}

// Rounds taken before the pistol wait in its reserve; in a level without a pistol a box has
// nowhere to put them and stays; a HUD without the ammunition text or the crosshair does not
// stop the pistol.
TEST_F(Pistol, BoxesBeforeThePistolOrWithoutOneAndAHudWithoutAmmoTextOrCrosshair) {
  LaunchWeapons(json::object(), {Ahead("demon", 10)});
  engine::Ref<Varkhold::Demon_Script> demon = &MakeDemon("demon");
  TakeBox(7);
  // Long enough for the taken box to vanish, so the later lookups by the same name can only find
  // the second box.
  Seconds(0.3);
  EXPECT_EQ(Rounds(), "7/14") << "the box's rounds wait for the pistol";
  EXPECT_FALSE(pistol->isGrabbed);

  // The pistol object itself lives on; only the shared reference is emptied, and it is put back
  // below.
  Varkhold::Pistol_Script::Instance = nullptr;  // a level with no pistol
  engine::GameObject* box = world->World().CreateObject("AmmoBox");
  auto* ammo = box->AddComponent<Varkhold::PistolAmmo_Script>();
  ammo->GrabIt();
  Seconds(0.5);
  ASSERT_NE(Object("AmmoBox"), nullptr) << "the box stays for want of a pistol";
  EXPECT_FALSE(ammo->isGrabbed);

  Varkhold::Pistol_Script::Instance = pistol;
  // Emptied before the pick-up, so that both the grab and the shot have to manage without them.
  Hud().Text_Ammo = nullptr;
  Hud().Crosshair = nullptr;
  TakePistol();
  pistol->Fire();
  // The first pick-up adds no rounds, unlike a second pistol: the reserve stays at 14 and the shot
  // takes one from the seven loaded.
  EXPECT_EQ(Rounds(), "6/14");
  EXPECT_EQ(Struck(), "demon") << "without a crosshair the shot goes through the screen centre";
  EXPECT_EQ(demon->health, 60);
  // The box refused earlier can be taken now that a pistol is known, and its seven rounds make 14
  // + 7 = 21. The magazine still holds six, so no reload starts.
  ammo->GrabIt();
  EXPECT_EQ(Rounds(), "6/21");
  Seconds(0.3);
  EXPECT_EQ(Object("AmmoBox"), nullptr) << "taken, the box is gone a quarter of a second later";
}

}  // namespace
