/*
 * Follows a note through reading and closing. Reading hides its mesh, switches its reach collider
 * off and shows the text panel; closing, by a second use or through the HUD, brings the collider
 * back. The event fires only when the note is opened, so three uses and one HUD close give two
 * events.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/interaction/ItemFixture.h"
#include "game/interaction/Note_Script.h"

namespace {

using item_testing::ItemFixture;
using Varkhold::ItemType;

class Note : public ItemFixture {};

TEST_F(Note, UsingALyingNoteReadsItAndUsingItAgainPutsItBackWithoutTheEvent) {
  LaunchItems();
  auto& item = MakeItem(ItemType::Note, "note");
  engine::GameObject& go = item.gameObject;
  auto* reach = go.AddComponent<engine::SphereCollider>();
  reach->isTrigger = true;
  auto* mesh = go.AddComponent<engine::MeshRenderer>();
  auto* note = go.AddComponent<Varkhold::Note_Script>();
  note->noteText = "It watches.";
  note->meshRenderer = mesh;
  auto text = [&] { return Object("Panel_Note_Text")->GetComponent<engine::Text>()->text; };

  item.Interact();
  EXPECT_TRUE(note->isReading);
  EXPECT_FALSE(mesh->IsEnabled());
  EXPECT_FALSE(reach->IsEnabled());
  EXPECT_TRUE(Shown("Panel_Note"));
  EXPECT_EQ(text(), "It watches.");
  EXPECT_EQ(Hud().CurrentNote.Get(), note);
  EXPECT_EQ(events.size(), 1u);

  UseLater(item);
  EXPECT_FALSE(note->isReading);
  EXPECT_TRUE(mesh->IsEnabled());
  EXPECT_TRUE(reach->IsEnabled());
  EXPECT_FALSE(Shown("Panel_Note"));
  EXPECT_EQ(events.size(), 1u) << "closing a note fires no event";

  UseLater(item);
  EXPECT_TRUE(note->isReading);
  EXPECT_EQ(events.size(), 2u);
  // Closing from the HUD must also restore the collider and the reading flag, as a second use
  // does.
  Hud().Hide_Note();  // the panel's close control
  EXPECT_FALSE(note->isReading);
  EXPECT_TRUE(reach->IsEnabled());
}

}  // namespace
