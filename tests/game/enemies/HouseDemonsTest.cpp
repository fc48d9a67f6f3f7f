// The House's demons, on the shipped House with its navigation mesh and the shipped demon: the
// breaker wakes them, and on every difficulty a player gets away from one by hiding and kills
// one with the blue light before it can catch him.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/prefs/Prefs.h"
#include "game/enemies/DemonFixture.h"
#include "game/hud/GameCanvas.h"
#include "game/interaction/Hide_Script.h"
#include "game/interaction/Item_Script.h"
#include "game/movement/Camera_Look.h"
#include "game/weapons/FlashLight_Script.h"

namespace {

using demon_testing::BehoviourType;
using demon_testing::Demon_Script;
using demon_testing::ReadSource;
using engine::Vector3;

class HouseDemons : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::LogSink::SetStdout(false);
    auto build = nlohmann::json::parse(ReadSource("build.json"));
    build["scenes"] = {"scenes/House.json"};
    world = std::make_unique<testing_support::TestWorld>(build.dump(), 0.02);
    for (const char* folder : {"templates", "animations"})
      for (const auto& file :
           std::filesystem::directory_iterator(std::string(VARKHOLD_SOURCE_ASSETS) + "/" + folder)) {
        const std::string relative = std::string(folder) + "/" + file.path().filename().string();
        world->Assets().Write(relative, ReadSource(relative));
      }
    world->WriteScene("House", ReadSource("scenes/House.json"));
    engine::Prefs::SetInt("Difficulty", GetParam());
    engine::InstallEngineSystems(world->Rt());
    world->Load(0);
    world->Step();
    world->StepSeconds(2.5);  // past the attack spacing that runs from the clock's start
  }
  void TearDown() override {
    world.reset();
    engine::LogSink::SetStdout(true);
  }

  engine::GameObject* Object(const std::string& id) const {
    for (engine::GameObject* go : world->World().Objects())
      if (go->id == id) return go;
    return nullptr;
  }
  Varkhold::HeroPlayer_Script& Hero() { return *Varkhold::HeroPlayer_Script::Instance; }
  // The breaker's event wakes the spawner; its first demon is made at the first check (the
  // level's clock has run longer than the checks' spacing by the time a player gets there). It
  // is then moved to `at`, and the spawner makes no more.
  Demon_Script& WakeADemonAt(Vector3 at) {
    auto& spawner = *demon_testing::Enemy_Spawner_Script::Instance;
    EXPECT_FALSE(spawner.canSpawn) << "asleep until the breaker";
    spawner.LastCheckTime = -spawner.EnemyBornPeriod;
    Object("breaker")->GetComponent<Varkhold::Item_Script>()->eventToInvokeWhenInteract.Invoke();
    EXPECT_TRUE(spawner.canSpawn);
    world->Step();
    EXPECT_EQ(spawner.Demons.size(), 1u);
    spawner.canSpawn = false;
    auto& demon = *spawner.Demons[0]->GetComponent<Demon_Script>();
    demon.agent->Warp(at);
    world->StepSeconds(0.2);
    return demon;
  }
  void StandAt(Vector3 feet, float headingDegrees) {
    Hero().transform.SetPosition(feet + Vector3(0, 1, 0));
    auto& look = *Varkhold::Camera_Look::Instance;
    look.h = headingDegrees;
    look.v = 0;
  }
  // Keeps the view on the demon's chest, as a player holding the beam on it would.
  void Track(const Demon_Script& demon) {
    auto& look = *Varkhold::Camera_Look::Instance;
    const Vector3 eye = Varkhold::Camera_Look::Instance->transform.Position();
    const Vector3 d = demon.transform.Position() + Vector3(0, 1.0f, 0) - eye;
    look.h = glm::degrees(std::atan2(d.x, d.z));
    look.v = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  }

  std::unique_ptr<testing_support::TestWorld> world;
};

TEST_P(HouseDemons, HidingInTheBedroomShakesOffAChasingDemon) {
  StandAt({-7.2f, 3.2f, 10.0f}, 0);
  Demon_Script& demon = WakeADemonAt({-6.0f, 3.2f, 15.5f});
  world->StepSeconds(0.6);
  ASSERT_EQ(demon.currentStatus, BehoviourType::Chasing);
  ASSERT_GT(demon.Distance, demon.AttackRange);
  Object("bed")->GetComponent<Varkhold::Hide_Script>()->Hide();
  ASSERT_TRUE(Hero().isHiding);
  world->StepSeconds(0.6);
  EXPECT_FALSE(demon.target) << "lost him";
  world->StepSeconds(15);
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  EXPECT_EQ(Hero().Health, 100);
  EXPECT_NE(demon.currentStatus, BehoviourType::Chasing);
}

TEST_P(HouseDemons, TheBlueLightBurnsAChasingDemonToDeathBeforeItCatchesThePlayer) {
  auto& light = *Hero().FlashLight;
  light.SetEnabled(true);
  light.Grabbed();
  light.FlashLight_Decision(true);
  StandAt({4.6f, 0, 8.9f}, 0);
  Demon_Script& demon = WakeADemonAt({4.6f, 0, 16.0f});
  engine::Ref<engine::GameObject> body = &demon.gameObject;
  Varkhold::GameCanvas::Instance->FlashLight_BlueEffect_Down();
  ASSERT_TRUE(Varkhold::GameCanvas::Instance->isFlashBlueNow);
  for (int frame = 0; frame < 50 * 20 && body && demon.health > 0; ++frame) {
    if (body) Track(demon);
    world->Step();
  }
  EXPECT_LE(demon.health, 0) << "burnt to death";
  EXPECT_FALSE(Hero().isCaughtByEnemy);
  EXPECT_EQ(Hero().Health, 100);
  EXPECT_GT(light.BlueBattery, 0) << "with light to spare";
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, HouseDemons, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Difficulty" + std::to_string(info.param); });

}  // namespace
