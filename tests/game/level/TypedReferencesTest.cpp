// References between gameplay components are typed as the data model names them: content that
// points such a field at an object without that component is refused, with the file, the JSON
// path and the type it lacks, and --list-types names the class.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/level/HeroPlayer_Script.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::RunProgram;
using testing_support::TempDir;

// Parsed afresh on each call, so a case that edits the result leaves the next case an untouched
// House.
json ShippedHouse() {
  std::ifstream in(std::string(VARKHOLD_SOURCE_ASSETS) + "/scenes/House.json");
  return json::parse(in);
}

// The JSON path of the House's HeroPlayer_Script.
std::string HeroPath(const json& house) {
  // Finds the object with id "player", then the index of its HeroPlayer_Script. For object 3 and
  // component 2 the result is "/objects/3/components/2", which serves both as a JSON pointer for
  // editing and as the path expected in the error text. On failure it returns an empty string,
  // which as a pointer means the whole document.
  const json& objects = house["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // An object without an id reads as "" here and is skipped instead of raising an error.
    if (objects[i].value("id", "") != "player") continue;
    const json& components = objects[i]["components"];
    for (std::size_t j = 0; j < components.size(); ++j)
      if (components[j]["type"] == "HeroPlayer_Script")
        return "/objects/" + std::to_string(i) + "/components/" + std::to_string(j);
  }
  ADD_FAILURE() << "the House has no player with a HeroPlayer_Script";
  return "";
}

TEST(TypedReferences, AHouseCopyPointingTheHeroAtTheWrongObjectIsRefused) {
  struct Case {
    const char* field;
    const char* target;
    const char* missing;
  };
  // Each target is an object that exists but lacks the component the field needs, so the refusal
  // is about the type and not about an unknown id.
  for (const Case& c : {Case{"FlashLight", "handKey", "FlashLight_Script"},
                        Case{"firstPersonController", "camera", "FirstPerson_Controller"}}) {
    json house = ShippedHouse();
    const std::string path = HeroPath(house);
    // Replaces the one field, or adds it if the House leaves it out. The rest of the copy stays as
    // shipped.
    house[json::json_pointer(path)][c.field] = {{"ref", c.target}};
    TempDir dir;
    const auto copy = dir.Write("HouseCopy.json", house.dump(1));
    std::string out;
    // Validation must end with exit code 1, and the message is then searched for in the output.
    EXPECT_EQ(RunProgram("--validate " + copy.string(), &out), 1) << c.field << "\n" << out;
    // The file is named as seen from where the program runs, so only its name is fixed.
    const std::string expected = copy.filename().string() + ": " + path + "/" + c.field + ": \"" + c.target +
                                 "\" has no " + c.missing + " component";
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  }
}

// The hero's entry comes before the FirstPerson_Controller it refers to, on the same object. The
// reference must therefore bind to a component listed later, and to that component rather than to
// the object.
TEST(TypedReferences, AReferenceToAnObjectBindsTheNamedComponentOnIt) {
  testing_support::TestWorld world;
  world.WriteScene("A", R"({"name": "A", "objects": [
    {"id": "player", "name": "Player", "components": [
      {"type": "CharacterController"},
      {"type": "HeroPlayer_Script", "firstPersonController": {"ref": "player"}},
      {"type": "FirstPerson_Controller"}]}]})");
  world.Load(0);
  Varkhold::HeroPlayer_Script* hero = Varkhold::HeroPlayer_Script::Instance.Get();
  // Stops here on null, since the next check dereferences the hero.
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->firstPersonController.Get(),
            hero->gameObject.GetComponent<Varkhold::FirstPerson_Controller>());
}

// Reads the type list as JSON, where each type maps its field names to a kind. A few known fields
// are checked by name first.
TEST(TypedReferences, ListTypesNamesTheClassOfEveryGameplayReference) {
  std::string out;
  ASSERT_EQ(RunProgram("--list-types", &out), 0) << out;
  const json types = json::parse(out);
  struct Case {
    const char* type;
    const char* field;
    const char* named;
  };
  for (const Case& c : {Case{"HeroPlayer_Script", "firstPersonController", "FirstPerson_Controller"},
                        Case{"HeroPlayer_Script", "FlashLight", "FlashLight_Script"},
                        Case{"HeroPlayer_Script", "hidingPlace", "Hide_Script"},
                        Case{"HeroPlayer_Script", "currentInteractable", "Item_Script"},
                        Case{"GameCanvas", "CurrentNote", "Note_Script"}})
    EXPECT_EQ(types[c.type]["fields"][c.field], c.named) << c.type << "." << c.field;
  // Then every field of every listed type is swept, so a new gameplay reference that reports only
  // the general "Component" fails here without being added to the table.
  for (const auto& [type, info] : types.items())
    for (const auto& [field, kind] : info["fields"].items())
      EXPECT_NE(kind, "Component") << type << "." << field << " names no class";
}

}  // namespace
