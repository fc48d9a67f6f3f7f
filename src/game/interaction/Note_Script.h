// Note_Script: a readable note. Using it opens the note panel with its text and hides the
// note; closing the panel (or using the note again) puts it back.
#pragma once

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

class Note_Script final : public engine::Component {
 public:
  std::string noteText;
  bool isReading = false;  // the note panel shows this note
  engine::Ref<engine::Renderer> meshRenderer;

  static void Register(engine::TypeBuilder<Note_Script>& t);

  void Read();
  void Unread();

 private:
  engine::Collider* ReachCollider() const;
};

}  // namespace Varkhold
