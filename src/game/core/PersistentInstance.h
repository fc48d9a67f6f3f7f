// The start-up of the components that live for the whole run (the audio manager, the ad
// manager, the analytics handler): the first one becomes the class's single instance and
// survives every scene load; a later copy, such as the one a reloaded first scene brings back,
// removes its own object.
#pragma once

#include "engine/app/Runtime.h"
#include "engine/scene/GameObject.h"

namespace Varkhold {

// Call from Awake. Returns false for a duplicate, whose object is destroyed at the end of the
// frame; the caller then does nothing more.
template <class T>
bool ClaimPersistentInstance(engine::Ref<T>& instance, T& self) {
  if (instance && instance.Get() != &self) {
    engine::Destroy(&self.gameObject);
    return false;
  }
  instance = &self;
  engine::DontDestroyOnLoad(self.gameObject);
  return true;
}

}  // namespace Varkhold
