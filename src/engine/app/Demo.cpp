/*
 * Two components driven by game time: one turns its object on each update, the other starts a
 * coroutine that counts and logs beats.
 */
#include "engine/app/Demo.h"

#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"
#include "engine/time/Task.h"
#include "engine/time/Time.h"

namespace engine {

void Spinner::Register(TypeBuilder<Spinner>& t) { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); }

void Spinner::Update() { transform.Rotate(degreesPerSecond * Time::DeltaTime()); }

void Heartbeat::Register(TypeBuilder<Heartbeat>& t) {
  t.Field("interval", &Heartbeat::interval).Field("message", &Heartbeat::message).Field("beats", &Heartbeat::beats);
  t.Op("Beat", &Heartbeat::Beat);
}

namespace {
Task BeatForever(Heartbeat& self, Ref<Heartbeat> alive) {
  while (alive) {
    co_await Wait(self.interval);
    // The component may be destroyed during the wait, and self is a plain reference, so alive is
    // tested again before use.
    if (!alive) co_return;
    self.Beat();
  }
}
}  // namespace

void Heartbeat::Start() {
  if (interval > 0) StartSequence(BeatForever(*this, Ref<Heartbeat>(this)));
}

void Heartbeat::Beat() {
  ++beats;
  Log(message + " " + std::to_string(beats));
}

}  // namespace engine
