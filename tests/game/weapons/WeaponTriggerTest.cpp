// The trigger rules the pistol and the bat share, played through the input layer and the HUD's
// fire/hit button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Image.h"
#include "game/interaction/Lock_Manager.h"
#include "game/weapons/WeaponFixture.h"

namespace {

using weapon_testing::json;

// The parameter of the suite. It picks the weapon to take, what counts as an attack and how long
// the tests wait between clicks.
enum class Weapon { Pistol, Bat };

class Trigger : public weapon_testing::WeaponFixture, public ::testing::WithParamInterface<Weapon> {
 protected:
  // Launches with the given controllerType before taking the weapon. It must run before Attacked,
  // which reads the weapon in hand.
  void InHand(const char* controller) {
    LaunchWeapons({{"controllerType", controller}});
    if (GetParam() == Weapon::Pistol)
      TakePistol();
    else
      TakeBat();
  }
  // The pistol has fired once its magazine is below 7, so it must start with 7 rounds. The bat has
  // no counter: isHitting is read while the swing is still on, so check right after the click,
  // before any wait.
  bool Attacked() const { return GetParam() == Weapon::Pistol ? pistol->AmmoInMag < 7 : bat->isHitting; }
  // A chest's padlock `distance` metres ahead, waiting for its needle to be stopped; then a click.
  void Padlock(float distance) {
    engine::GameObject* lock = world->World().CreateObject("Padlock");
    // 1.6 is the camera height of the player LevelScene builds: 1 for the player plus 0.6 for the
    // camera.
    lock->transform.SetPosition({0, 1.6f, distance});
    lock->AddComponent<Varkhold::Lock_Manager>();
    world->Step();
    Click();
  }
  // A demon holds the player, his escape gauge one tap from full.
  void HeldOneTapFromFree() {
    Hero().GetCaught();
    world->Step();
    // Set after the frame that follows GetCaught, so nothing done in that frame can overwrite it.
    // Only 0.05 is left to fill, which the cases expect a single tap to cover.
    Object("Image_ClickToEscape")->GetComponent<engine::Image>()->SetFillAmount(0.95f);
  }
};

TEST_P(Trigger, OnlyAWholeClickMadeInPlayAttacks) {
  struct Case {
    const char* what;
    const char* controller;
    // Run after InHand, so it acts on the level launched for its own row.
    std::function<void()> act;
    bool attacks;
  };
  const Case cases[] = {
      {"a click", "PcAndConsole", [this] { Click(); }, true},
      {"the release that ends a press-and-hold", "PcAndConsole",
       [this] {
         // Set by hand to stand for a press-and-hold in progress. The click's release should clear
         // it and do nothing more.
         Hero().isHeroBusy = true;
         Click();
         EXPECT_FALSE(Hero().isHeroBusy) << "the release ends the press-and-hold";
       },
       false},
      {"a click while a demon holds the player", "PcAndConsole",
       [this] {
         Hero().GetCaught();
         world->Step();
         Click();
       },
       false},
      {"the escape tap that frees the player", "PcAndConsole",
       [this] {
         HeldOneTapFromFree();
         Click();
         EXPECT_FALSE(Hero().isCaughtByEnemy) << "the tap freed him";
       },
       false},
      {"a click after the escape", "PcAndConsole",
       [this] {
         // The first click is spent on the escape and the second attacks. Together with the row
         // above, this shows that just the freeing tap is swallowed.
         HeldOneTapFromFree();
         Click();
         Click();
       },
       true},
      {"a click once the player is dead", "PcAndConsole",
       [this] {
         Hero().GetDamage(100);
         world->Step();
         Click();
       },
       false},
      {"a release whose press began in the inventory", "PcAndConsole",
       [this] {
         Hud().Click_Inventory();
         // The press lands while the inventory is open and the release after it has shut. A
         // trigger that looked at the release alone would attack here. The pause and note rows
         // below use the same order.
         engine::InputFeed::MouseButtonDown(0);
         world->Step();
         Hud().Click_Inventory();
         engine::InputFeed::MouseButtonUp(0);
         world->Step(2);
       },
       false},
      {"a click on the pause panel that goes back to the game", "PcAndConsole",
       [this] {
         Hud().Click_Pause();
         engine::InputFeed::MouseButtonDown(0);
         world->Step();
         Hud().Click_Continue();
         engine::InputFeed::MouseButtonUp(0);
         world->Step(2);
       },
       false},
      {"a click that closes a note", "PcAndConsole",
       [this] {
         Hud().Show_Note("Do not go upstairs.");
         engine::InputFeed::MouseButtonDown(0);
         world->Step();
         Hud().Hide_Note();
         engine::InputFeed::MouseButtonUp(0);
         world->Step(2);
       },
       false},
      {"a click that stops the needle of a padlock in front of the player", "PcAndConsole",
       [this] { Padlock(2); }, false},
      {"a click with a padlock left waiting in another room", "PcAndConsole", [this] { Padlock(8); }, true},
      {"the fire/hit button", "Mobile", [this] { Hud().Click_Hit(); }, true},
      {"a left click in touch play", "Mobile", [this] { Click(); }, false},
      {"the fire/hit button while a demon holds the player", "Mobile",
       [this] {
         Hero().GetCaught();
         world->Step();
         Hud().Click_Hit();
       },
       false},
      {"the escape tap that frees the player, on the fire/hit button", "Mobile",
       [this] {
         HeldOneTapFromFree();
         // The press frees the player a frame before the release and the button's click arrive. He
         // is no longer held by then, so checking isCaughtByEnemy at that moment would not be
         // enough to stop the attack.
         engine::InputFeed::MouseButtonDown(0);
         world->Step();
         EXPECT_FALSE(Hero().isCaughtByEnemy) << "the tap freed him";
         engine::InputFeed::MouseButtonUp(0);
         Hud().Click_Hit();  // the button's click comes with the release
         world->Step();
       },
       false},
      {"the fire/hit button once the player is dead", "Mobile",
       [this] {
         Hero().GetDamage(100);
         world->Step();
         Hud().Click_Hit();
       },
       false},
  };
  for (const Case& c : cases) {
    InHand(c.controller);
    c.act();
    EXPECT_EQ(Attacked(), c.attacks) << c.what;
  }
}

TEST_P(Trigger, TheInventoryStaysShutWhileTheWeaponIsBusy) {
  InHand("PcAndConsole");
  Click();
  ASSERT_TRUE(Attacked());
  Hud().Click_Inventory();
  EXPECT_FALSE(Varkhold::Inventory_Manager::IsOpen());
  // Long enough for the shot or the longer swing to finish, after which the same button must open
  // the inventory.
  Seconds(GetParam() == Weapon::Pistol ? 0.8 : 1.55);
  Hud().Click_Inventory();
  EXPECT_TRUE(Varkhold::Inventory_Manager::IsOpen()) << "free again";
  // Shuts the inventory again. IsOpen is asked of the class, not of an object, so the test does
  // not end with it open.
  Hud().Click_Inventory();
}

// The demon's health follows the difficulty: three hits of 40 on the middle one, two on the
// easiest.
TEST_P(Trigger, HitsToKillADemonFollowTheDifficulty) {
  struct Case {
    int difficulty;
    int hits;
  };
  // With hits of 40, three hits mean a health above 80 and up to 120, and two mean above 40 and up
  // to 80.
  for (const Case& c : {Case{1, 3}, Case{0, 2}}) {
    LaunchWeapons(json::object(), {Ahead("demon", 2.5f)});
    // Set before MakeDemon, so the demon is made under this difficulty.
    Rules().Difficulty = c.difficulty;
    engine::Ref<Varkhold::Demon_Script> demon = &MakeDemon("demon");
    if (GetParam() == Weapon::Pistol)
      TakePistol();
    else
      TakeBat();
    for (int hit = 1; hit <= c.hits; ++hit) {
      ASSERT_TRUE(demon) << "difficulty " << c.difficulty << ", hit " << hit;
      // Checked before each click, so a demon that dies a hit too early fails as well as one that
      // lives too long.
      EXPECT_NE(demon->currentStatus, Varkhold::BehoviourType::Dead) << "difficulty " << c.difficulty;
      Click();
      Seconds(GetParam() == Weapon::Pistol ? 0.8 : 1.55);
    }
    // The last wait was 0.8 or 1.55 s, short of the 3 s, so the demon can still be inspected.
    ASSERT_TRUE(demon) << "removed only 3 s after its death";
    EXPECT_EQ(demon->currentStatus, Varkhold::BehoviourType::Dead) << "difficulty " << c.difficulty;
    EXPECT_LE(demon->health, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Weapons, Trigger, ::testing::Values(Weapon::Pistol, Weapon::Bat),
                         [](const auto& info) { return info.param == Weapon::Pistol ? "Pistol" : "Bat"; });

}  // namespace
