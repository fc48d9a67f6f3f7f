// Content checks for interactables: a kind's companion component missing from its object is
// reported with the object's path, refused at load and shown by --validate.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/LoadContext.h"
#include "engine/physics/Collider.h"
#include "game/interaction/Containers.h"
#include "game/interaction/Item_Script.h"
#include "support/TestWorld.h"

namespace {

using testing_support::TestWorld;

// One row: the components put on House/Thing and a fragment that the load error must contain.
struct CompanionCase {
  const char* label;
  const char* components;  // of the object House/Thing
  const char* expect;      // "" for a valid object
};

// Thing is nested in House so that the reported path has two parts. The components text is pasted
// between the brackets as it stands, so several components must be separated by commas inside the
// string.
std::string Scene(const std::string& components) {
  return R"({"name": "A", "objects": [{"id": "house", "name": "House", "children": [
      {"id": "thing", "name": "Thing", "components": [)" +
         components + "]}]}]}";
}

class Companions : public ::testing::TestWithParam<CompanionCase> {};

// Loads the scene through the normal loader, so a missing companion has to surface as a load error
// and not just as a validator result.
TEST_P(Companions, AreRequiredByTheItemsKind) {
  const CompanionCase& c = GetParam();
  TestWorld world;
  world.WriteScene("A", Scene(c.components));
  auto errors = world.Rt().scenes.LoadNow(0);
  // Valid rows end here. The streamed message is evaluated only when the expectation fails, so
  // front() is not called on an empty list.
  if (std::string(c.expect).empty()) {
    EXPECT_TRUE(errors.empty()) << errors.front().Message();
    return;
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].file.find("A.json"), std::string::npos);
  // rfind with position 0 can match only at the very start, which makes this a prefix test: the
  // reason must open with the object's path and component type.
  EXPECT_EQ(errors[0].reason.rfind("\"House/Thing\" (Item_Script): ", 0), 0u) << errors[0].reason;
  EXPECT_NE(errors[0].reason.find(c.expect), std::string::npos) << errors[0].reason;
  // Looks for the parent, which has nothing wrong with it: one bad child keeps the whole scene
  // out.
  EXPECT_EQ(world.World().Find("House"), nullptr) << "the scene is refused";
}

// itemType may be a name or a number: the switch row passes 18 and expects the message to say
// ItemToMaintain. A chest has two valid forms, so it gets several rows: no companions beyond
// Chest_Script, the padlocked form without its Lock, and the hiding form, which needs just a
// Hide_Script. Flashlight shows a kind that needs no companion. A new row needs a label of its
// own, since the label becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Companions,
    ::testing::Values(
        CompanionCase{"DoorWithoutScript", R"({"type": "Item_Script", "itemType": "Door"})",
                      "itemType Door needs a Door_Script on the same object"},
        CompanionCase{"Door1WithTheOtherScript",
                      R"({"type": "Item_Script", "itemType": "Door1"}, {"type": "Door_Script"})",
                      "itemType Door1 needs a Door_Script1"},
        CompanionCase{"KeyWithoutId", R"({"type": "Item_Script", "itemType": "Key"})", "needs a Key_Script"},
        CompanionCase{"SwitchWithoutDuration", R"({"type": "Item_Script", "itemType": 18})",
                      "itemType ItemToMaintain needs a ItemTo_MaintainScript"},
        CompanionCase{"ChestWithoutItsVolume",
                      R"({"type": "Item_Script", "itemType": "Chest"}, {"type": "Chest_Script"})",
                      "needs a Hide_Script (a chest to hide in) or both a Chest_Script and a SphereCollider"},
        CompanionCase{"PadlockedChestWithoutLock",
                      R"({"type": "Item_Script", "itemType": "Chest"}, {"type": "Chest_Script"},
                         {"type": "SphereCollider", "isTrigger": true})",
                      "has no Lock; set Lock to its padlock object"},
        CompanionCase{"ChestToHideIn",
                      R"({"type": "Item_Script", "itemType": "Chest"}, {"type": "Hide_Script"})", ""},
        CompanionCase{"Flashlight", R"({"type": "Item_Script", "itemType": "Flashlight"})", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The padlock is set in code here, so the check is seen to accept a complete chest.
TEST(CompanionsValidate, APadlockedChestWithItsLockAndVolumeIsAccepted) {
  // Gathers reasons across validator runs and never clears them, so later counts include earlier
  // reports.
  struct Collect final : engine::ValidationReport {
    void Error(const engine::Component&, std::string reason) override {
      reasons.push_back(std::move(reason));
    }
    std::vector<std::string> reasons;
  } report;
  TestWorld world;
  engine::GameObject* chest = world.World().CreateObject("Chest");
  auto* item = chest->AddComponent<Varkhold::Item_Script>();
  item->itemType = Varkhold::ItemType::Chest;
  chest->AddComponent<Varkhold::Chest_Script>()->Lock = world.World().CreateObject("Padlock");
  chest->AddComponent<engine::SphereCollider>();
  // Runs the validators registered for the item's type directly, with no scene load in between.
  for (const auto& check : item->Type()->validators) check(*item, report);
  EXPECT_TRUE(report.reasons.empty()) << report.reasons.front();
  // Nothing has been reported so far, so a count of exactly one after this run comes from the
  // missing Lock alone.
  chest->GetComponent<Varkhold::Chest_Script>()->Lock = nullptr;
  for (const auto& check : item->Type()->validators) check(*item, report);
  EXPECT_EQ(report.reasons.size(), 1u);
}

// Covers the command line: exit code 1 and a printed line that adds the place in the file.
// /objects/0/children/0/components/0 is House, then Thing, then its Item_Script.
TEST(CompanionsValidate, TheProgramReportsTheObjectAndFails) {
  testing_support::TempDir dir;
  auto bad = dir.Write("Level.json", Scene(R"({"type": "Item_Script", "itemType": "Bed"})"));
  std::string out;
  EXPECT_EQ(testing_support::RunProgram("--validate " + bad.string(), &out), 1);
  EXPECT_NE(
      out.find("Level.json: /objects/0/children/0/components/0: \"House/Thing\" (Item_Script): itemType Bed "
               "needs a Hide_Script"),
      std::string::npos)
      << out;
}

}  // namespace
