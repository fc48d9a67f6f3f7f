/*
 * Plays clips on an object through one state per clip name, which holds the time, speed and
 * enabled flag. The public fields `clip` and `clips` are the source: lookups by name first bring
 * the states up to date with them, so edits take effect at the next lookup. Play enables one state
 * and turns off the rest; Advance then moves the enabled state and poses the transform. Every
 * player also enters itself in a shared list when constructed and leaves it when destroyed.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/content/FieldCodec.h"

namespace engine {

namespace {
std::vector<Animation*>& Players() {
  // Built on first use, so it exists before the first player is added, whatever the order of
  // static initialization.
  static std::vector<Animation*> players;
  return players;
}
}  // namespace

// Creating or destroying a player changes this vector in place, so a loop over it must do neither.
const std::vector<Animation*>& AllAnimations() {
  return Players();
}

Animation::Animation() {
  Players().push_back(this);
}

Animation::~Animation() {
  auto& all = Players();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Animation::Register(TypeBuilder<Animation>& t) {
  t.Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically);
  {
    // Built by hand because it is one-way: writing reports the live state, while reading it from
    // data is an error.
    FieldInfo playing;
    playing.name = "isPlaying";
    playing.typeName = [] { return std::string("bool"); };
    playing.read = [](Component&, const nlohmann::json&, LoadContext& ctx) {
      ctx.Error("isPlaying is playback state and cannot be set; use playAutomatically");
    };
    playing.write = [](const Component& c) -> nlohmann::json {
      return static_cast<const Animation&>(c).IsPlaying();
    };
    t.Info().fields.push_back(std::move(playing));
  }
  t.OpFn("Play", ArgKind::None, [](Animation& a, const OpArg&) { a.Play(); });
  t.OpFn("PlayByName", ArgKind::String, [](Animation& a, const OpArg& arg) {
    if (const auto* name = std::get_if<std::string>(&arg)) a.Play(*name);
  });
  t.OpFn("Stop", ArgKind::None, [](Animation& a, const OpArg&) { a.Stop(); });
  // States are found by name, so two clips of one name in the list would share a single state.
  t.Validate([](const Animation& a, ValidationReport& report) {
    std::vector<std::string> seen;
    for (const auto& c : a.clips) {
      if (!c) continue;
      if (std::find(seen.begin(), seen.end(), c.name()) != seen.end())
        report.Error(a,
                     "two clips are named \"" + c.name() + "\"; give each clip of an Animation its own name");
      seen.push_back(c.name());
    }
  });
}

void Animation::OnEnable() {
  // Testing the clip first avoids the log line Play() writes when there is no default.
  if (playAutomatically && clip) Play();
}

AnimationState& Animation::StateFor(const AnimationClip& c) {
  for (auto& s : states_)
    if (s->name == c.name()) {
      // A different clip under a known name replaces the old one, but the state keeps its time,
      // speed and enabled flag.
      if (!(s->clip == c)) s->clip = c;
      return *s;
    }
  // Each state has its own allocation, so pointers and references handed out stay valid when the
  // vector grows.
  auto state = std::make_unique<AnimationState>();
  state->name = c.name();
  state->clip = c;
  states_.push_back(std::move(state));
  return *states_.back();
}

void Animation::SyncStates() {
  for (const auto& c : clips)
    if (c) StateFor(c);
  // Goes last, so the default clip wins over a listed clip of the same name.
  if (clip) StateFor(clip);
}

AnimationState* Animation::GetState(std::string_view name) {
  SyncStates();
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

AnimationState& Animation::operator[](std::string_view name) {
  if (AnimationState* s = GetState(name)) return *s;
  // There is one detached state, cleared at every unknown name; values set through an earlier
  // reference are lost.
  detached_ = AnimationState{};
  detached_.name = std::string(name);
  return detached_;
}

void Animation::AddClip(const AnimationClip& added, std::string name) {
  if (!added) return;
  // The renamed clip is a separate one, so the caller's clip keeps its name.
  AnimationClip named = added.Renamed(std::move(name));
  for (auto& c : clips)
    if (c && c.name() == named.name()) {
      c = named;
      return;
    }
  clips.push_back(named);
}

int Animation::GetClipCount() {
  SyncStates();
  return static_cast<int>(states_.size());
}

bool Animation::Play() {
  if (!clip) {
    Log("Animation on \"" + gameObject.Path() + "\" has no default clip to play");
    return false;
  }
  return Play(clip.name());
}

bool Animation::Play(std::string_view name) {
  AnimationState* state = GetState(name);
  if (!state) {
    std::vector<std::string> names;
    for (auto& s : states_) names.push_back(s->name);
    std::string hint = ClosestName(name, names);
    Log("Animation on \"" + gameObject.Path() + "\" has no clip \"" + std::string(name) + "\"" +
        (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
    return false;
  }
  // Only the other states are rewound. The chosen one keeps its time, which lets a caller set the
  // start point before playing.
  for (auto& s : states_)
    if (s.get() != state && s->enabled) {
      s->enabled = false;
      s->time = 0;
    }
  float length = state->length();
  // With a length of 2, a state at time 2 and speed 1 restarts at 0, and one at time 0 and speed
  // -1 starts at 2. A time of 0.5 is kept in both directions.
  if (state->speed >= 0 && state->time >= length) state->time = 0;
  if (state->speed < 0 && state->time <= 0) state->time = length;
  state->enabled = true;
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

bool Animation::IsPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const auto& s) { return s->enabled && s->name == name; });
}

void Animation::Advance(float deltaTime) {
  for (auto& s : states_) {
    if (!s->enabled || !s->clip) continue;
    s->time += deltaTime * s->speed;
    float length = s->length();
    WrapMode wrap = s->clip.wrapMode();
    bool ended =
        wrap == WrapMode::Once && ((s->speed >= 0 && s->time >= length) || (s->speed < 0 && s->time <= 0));
    if (ended) {
      // Samples the exact end, not the overshoot: with length 1, a step from 0.99 to 1.01 still
      // poses at 1. The pose must be set before the time is rewound.
      s->clip.SampleAnimation(transform, s->speed >= 0 ? length : 0);
      s->enabled = false;
      s->time = 0;
      continue;
    }
    // Clamps the stored time too, so that a reversed speed takes effect at once. Loop and PingPong
    // times keep running and are folded by WrapTime only for the pose.
    if (wrap == WrapMode::ClampForever) s->time = std::clamp(s->time, 0.0f, length);
    s->clip.SampleAnimation(transform, s->clip.WrapTime(s->time));
  }
}

}  // namespace engine
