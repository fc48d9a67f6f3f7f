/*
 * Keeps a list of the listeners alive, joined on construction and left on destruction, from which
 * Active picks the earliest constructed one that is enabled on an active object and not being
 * destroyed.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}
}  // namespace

AudioListener::AudioListener() {
  Listeners().push_back(this);
}

AudioListener::~AudioListener() {
  auto& all = Listeners();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void AudioListener::Register(TypeBuilder<AudioListener>& t) {
  (void)t;
}

AudioListener* AudioListener::Active() {
  for (AudioListener* l : Listeners())
    if (l->IsActiveAndEnabled() && !l->IsDestroying()) return l;
  return nullptr;
}

}  // namespace engine
