// AudioListener: the ears of the scene (usually on the camera) and the process-wide audio
// switches.
//
// - AudioListener::pause halts every source: time stands still and nothing is heard until it is
//   cleared (ad breaks pause audio; their callbacks unpause it).
// - AudioListener::volume is the master volume of all game audio, 0 to 1 (the sound toggle).
// - 3D sources are heard relative to the first active listener; without one, from the origin.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

class AudioListener final : public Component {
 public:
  static inline bool pause = false;
  static inline float volume = 1;

  AudioListener();
  ~AudioListener() override;
  static void Register(TypeBuilder<AudioListener>& t);

  // The listener 3D sound is heard from (the first enabled one on an active object), or nullptr.
  static AudioListener* Active();
};

}  // namespace engine
