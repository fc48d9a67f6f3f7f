/*
 * Walks one box through a full carry with Box_Script::Interact, which acts as a toggle: the first
 * use hangs the box under the view and takes it out of physics, the next puts it down where it is.
 * Two boxes share the hero's isHoldingBox flag, so the steps form one sequence (pick up, second
 * box refused, put down, second box accepted) and each relies on the state left by the one before.
 */
#include <gtest/gtest.h>

#include "game/interaction/ChestRoomFixture.h"
#include "game/interaction/Containers.h"

namespace {

using interaction_testing::json;
using interaction_testing::Placed;
using Varkhold::Box_Script;

class Boxes : public interaction_testing::ChestRoom {
 protected:
  void SetUp() override {
    auto box = [](const std::string& id, float x, float tilt) {
      // useGravity starts false, so finding it true after the put-down shows that the script
      // switched it on.
      json o = Placed(id, {x, 1, 3},
                      {{{"type", "BoxCollider"}},
                       {{"type", "Rigidbody"}, {"useGravity", false}},
                       {{"type", "Box_Script"}}});
      o["rotation"] = {0, 0, tilt};
      return o;
    };
    json view = Placed("view", {0, 1.6, 0}, {{{"type", "Camera_Look"}}});
    view["rotation"] = {10, 90, 0};
    Open({view, box("tilted", 2, 30), box("other", -2, 0)});
  }
  engine::Transform& View() { return Object("view")->transform; }
};

TEST_F(Boxes, CarriesOneBoxAtATimeLiftedAlongItsOwnTiltedUp) {
  auto& box = Get<Box_Script>("tilted");
  auto& other = Get<Box_Script>("other");
  engine::Transform& t = box.transform;
  const engine::Vector3 atPickUp = t.Position();
  // Worked out before Interact, because picking up changes the box's parent and position. The
  // offset is turned into the view's frame first and the 0.2 lift is added unrotated.
  const engine::Vector3 expected =
      glm::inverse(View().Rotation()) * (atPickUp - View().Position()) + 0.2f * t.Up();
  const int sounds = SoundCount();

  box.Interact();
  EXPECT_TRUE(box.isHolding);
  EXPECT_TRUE(Hero().isHoldingBox);
  EXPECT_EQ(t.Parent(), &View());
  EXPECT_VEC3_NEAR(t.LocalPosition(), expected, 1e-4f);
  EXPECT_FALSE(Get<engine::BoxCollider>("tilted").IsEnabled());
  EXPECT_TRUE(box.rigidbody->isKinematic);
  EXPECT_FALSE(box.rigidbody->useGravity);
  EXPECT_EQ(SoundCount(), sounds + 1);
  EXPECT_EQ(LastSound(), "item_grab");

  other.Interact();
  EXPECT_FALSE(other.isHolding);
  EXPECT_EQ(other.transform.Parent(), nullptr);
  EXPECT_TRUE(Get<engine::BoxCollider>("other").IsEnabled());
  EXPECT_EQ(SoundCount(), sounds + 1);

  // A frame passes while carried, so the put-down is compared with the carried position, not the
  // pick-up one.
  world->Step();
  const engine::Vector3 carried = t.Position();
  box.Interact();
  EXPECT_FALSE(box.isHolding);
  EXPECT_FALSE(Hero().isHoldingBox);
  EXPECT_EQ(t.Parent(), nullptr);
  EXPECT_VEC3_NEAR(t.Position(), carried, 1e-4f);
  EXPECT_TRUE(Get<engine::BoxCollider>("tilted").IsEnabled());
  EXPECT_FALSE(box.rigidbody->isKinematic);
  EXPECT_TRUE(box.rigidbody->useGravity);
  EXPECT_EQ(SoundCount(), sounds + 2);

  other.Interact();
  EXPECT_TRUE(other.isHolding) << "with the first box down, another can be picked up";
}

}  // namespace
