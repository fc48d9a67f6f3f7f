#include "game/interaction/Note_Script.h"

#include "engine/content/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/atmosphere/Blink_Effect.h"
#include "game/hud/GameCanvas.h"

namespace Varkhold {

void Note_Script::Register(engine::TypeBuilder<Note_Script>& t) {
  using N = Note_Script;
  t.Field("noteText", &N::noteText).Field("isReading", &N::isReading).Field("meshRenderer", &N::meshRenderer);
  t.Op("Read", &N::Read).Op("Unread", &N::Unread);
}

// The collider that makes the note reachable: its sphere collider, else its first collider.
// Reading and putting back act on the same one, so a note never stays out of reach.
engine::Collider* Note_Script::ReachCollider() const {
  if (auto* sphere = GetComponent<engine::SphereCollider>()) return sphere;
  return GetComponent<engine::Collider>();
}

void Note_Script::Read() {
  if (isReading) return;
  isReading = true;
  if (meshRenderer) meshRenderer->SetEnabled(false);
  if (engine::Collider* reach = ReachCollider()) reach->SetEnabled(false);
  if (GameCanvas* hud = GameCanvas::Instance.Get()) {
    hud->Show_Note(noteText);
    hud->CurrentNote = this;
  }
  if (auto* glow = GetComponentInChildren<Blink_Effect>()) glow->Disable();
}

void Note_Script::Unread() {
  isReading = false;
  if (engine::Collider* reach = ReachCollider()) reach->SetEnabled(true);
  if (meshRenderer) meshRenderer->SetEnabled(true);
}

}  // namespace Varkhold
