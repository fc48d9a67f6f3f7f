/*
 * Queues raw key, mouse and touch events and turns them into the per-frame state that game code
 * polls. InputFeed calls append to a pending list, and InputSystem::OnInput applies that list in
 * order through Apply, then advances the smoothed axes. The Down and Up queries compare a stored
 * frame number with the clock's frame count, so those flags expire by themselves when the frame
 * advances. A release that arrives in the same frame as its press is carried over to the next
 * pass, so even a very quick tap is seen as held for a frame.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

constexpr float kMouseAxisScale = 0.1f;
// A key axis at rest takes a third of a second to reach 1. At 60 frames a second each step is 3/60
// = 0.05, so about twenty frames.
constexpr float kAxisSensitivity = 3.0f;  // units a second towards a held direction
constexpr float kAxisGravity = 3.0f;      // units a second back to rest

// The frame stamps start at -1, meaning never, and stay in place after the event. Only a match
// with the current frame counts as an edge.
struct ButtonState {
  bool held = false;
  std::int64_t downFrame = -1;
  std::int64_t upFrame = -1;
};

// One queued event. `code` is a key, a mouse button or a finger id depending on `kind`; `v` is a
// position, or an offset for Delta. `phase` matters only to TouchEv and `count` only to Move.
// InputFeed fills these by position, so the field order must not change.
struct Pending {
  enum Kind { KeyDown, KeyUp, MouseDown, MouseUp, Move, Delta, TouchEv, ReleaseAll } kind;
  int code = 0;
  Vector2 v{0, 0};
  TouchPhase phase = TouchPhase::Began;
  bool count = true;
};

struct State {
  std::array<ButtonState, static_cast<std::size_t>(KeyCode::Count)> keys{};
  std::array<ButtonState, 3> mouse{};
  std::vector<Pending> pending;
  std::vector<Pending> deferred;  // releases held back a frame so their press is seen held
  Vector2 mousePosition{0, 0};
  Vector2 frameDelta{0, 0};
  float horizontal = 0;
  float vertical = 0;
  std::vector<Touch> touches;
  bool simulateMouse = true;
  // The finger currently driving the left mouse button, or -1 when there is none.
  int simulatedFinger = -1;
  bool tapsUseMouse = false;
  CursorLockMode lock = CursorLockMode::None;
  bool visible = true;
};

State& S() { return PerRunState<State>(); }

// Kept in a function static and not in State, so an installed resolver is not reset with the
// per-run state.
Input::UiPointResolver& Resolver() {
  static Input::UiPointResolver resolver;
  return resolver;
}

// Gives -1 when no Runtime exists. This equals the "never" stamp, which is why Down and Up also
// require a stamp of at least 0.
std::int64_t Frame() {
  Runtime* rt = Runtime::TryCurrent();
  return rt ? rt->clock.frameCount : -1;
}

// Indexed by KeyCode value, in both directions: KeyFromName casts the index back to a KeyCode. The
// order must follow the enum exactly.
const char* const kKeyNames[] = {"None",
                                 "A",
                                 "B",
                                 "C",
                                 "D",
                                 "E",
                                 "F",
                                 "G",
                                 "H",
                                 "I",
                                 "J",
                                 "K",
                                 "L",
                                 "M",
                                 "N",
                                 "O",
                                 "P",
                                 "Q",
                                 "R",
                                 "S",
                                 "T",
                                 "U",
                                 "V",
                                 "W",
                                 "X",
                                 "Y",
                                 "Z",
                                 "Alpha0",
                                 "Alpha1",
                                 "Alpha2",
                                 "Alpha3",
                                 "Alpha4",
                                 "Alpha5",
                                 "Alpha6",
                                 "Alpha7",
                                 "Alpha8",
                                 "Alpha9",
                                 "Space",
                                 "Return",
                                 "Escape",
                                 "Tab",
                                 "Backspace",
                                 "Delete",
                                 "LeftShift",
                                 "RightShift",
                                 "LeftControl",
                                 "RightControl",
                                 "LeftAlt",
                                 "RightAlt",
                                 "UpArrow",
                                 "DownArrow",
                                 "LeftArrow",
                                 "RightArrow",
                                 "F1",
                                 "F2",
                                 "F3",
                                 "F4",
                                 "F5",
                                 "F6",
                                 "F7",
                                 "F8",
                                 "F9",
                                 "F10",
                                 "F11",
                                 "F12"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(KeyCode::Count));

// Returns null for None and for out-of-range values; Held, Down and Up read null as "not pressed".
const ButtonState* Key(KeyCode key) {
  auto i = static_cast<std::size_t>(key);
  if (key == KeyCode::None || i >= S().keys.size()) return nullptr;
  return &S().keys[i];
}
const ButtonState* Mouse(int button) {
  if (button < 0 || button >= 3) return nullptr;
  return &S().mouse[static_cast<std::size_t>(button)];
}
bool Held(const ButtonState* b) {
  return b && b->held;
}
bool Down(const ButtonState* b) {
  return b && b->downFrame >= 0 && b->downFrame == Frame();
}
bool Up(const ButtonState* b) {
  return b && b->upFrame >= 0 && b->upFrame == Frame();
}

// Lands exactly on the target instead of overshooting: from 0.9 towards 1 with a step of 0.3 gives
// 1.
float MoveTowards(float value, float target, float step) {
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

// Example: at 0.6 with raw -1 and dt 0.1, the value first drops to 0 and then moves to -0.3.
// Without the reset it would still be at 0.3, pushing the old way.
float Smooth(float value, float raw, float dt) {
  if (raw != 0) {
    if (value != 0 && (value > 0) != (raw > 0)) value = 0;  // reversing snaps through rest
    return MoveTowards(value, raw, kAxisSensitivity * dt);
  }
  return MoveTowards(value, 0, kAxisGravity * dt);
}

// Two keys for the same side count once, and opposite sides cancel to 0.
float RawKeyAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
  float v = 0;
  if (Held(Key(posA)) || Held(Key(posB))) v += 1;
  if (Held(Key(negA)) || Held(Key(negB))) v -= 1;
  return v;
}

// Presses are seen at once; a release of something pressed in this same frame waits a frame.
void Press(ButtonState& b, std::int64_t frame) {
  // A repeated press of a held button keeps the first downFrame, so Down is reported once per
  // hold.
  if (b.held) return;
  b.held = true;
  b.downFrame = frame;
}
// False means "too early, try again next frame", and the caller must then defer the event. A
// release of something not held returns true, so it is dropped and not deferred.
bool Release(ButtonState& b, std::int64_t frame) {
  if (!b.held) return true;
  if (b.downFrame == frame) return false;
  b.held = false;
  b.upFrame = frame;
  return true;
}

// Does not wait a frame as Release does, so a button pressed in this same frame can report both
// Down and Up while not being held.
void ForceRelease(ButtonState& b, std::int64_t frame) {
  if (!b.held) return;
  b.held = false;
  b.upFrame = frame;
}

// Finished touches are skipped, so a finger id used again in the same pass starts a new entry. The
// pointer goes into a vector and is invalid once a touch is added.
Touch* FindTouch(int fingerId) {
  for (auto& t : S().touches)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void Apply(const Pending& ev, std::int64_t frame) {
  State& s = S();
  switch (ev.kind) {
    case Pending::KeyDown:
      // Excludes None (0) as well as values that would index past the array.
      if (ev.code > 0 && ev.code < static_cast<int>(KeyCode::Count)) Press(s.keys[ev.code], frame);
      break;
    case Pending::KeyUp:
      if (ev.code > 0 && ev.code < static_cast<int>(KeyCode::Count) && !Release(s.keys[ev.code], frame))
        s.deferred.push_back(ev);
      break;
    case Pending::MouseDown:
      if (ev.code >= 0 && ev.code < 3) Press(s.mouse[ev.code], frame);
      break;
    case Pending::MouseUp:
      if (ev.code >= 0 && ev.code < 3 && !Release(s.mouse[ev.code], frame)) s.deferred.push_back(ev);
      break;
    case Pending::Move:
      // Measured from the last applied position, so moves in one pass add up: 10 to 14 to 20 gives
      // 4 + 6 = 10. An uncounted move shifts the position without producing a delta, and later
      // moves are measured from there.
      if (ev.count) s.frameDelta += ev.v - s.mousePosition;
      s.mousePosition = ev.v;
      break;
    case Pending::Delta:
      s.frameDelta += ev.v;
      break;
    case Pending::ReleaseAll:
      for (auto& b : s.keys) ForceRelease(b, frame);
      for (auto& b : s.mouse) ForceRelease(b, frame);
      for (auto& t : s.touches) t.phase = TouchPhase::Canceled;
      s.simulatedFinger = -1;
      break;
    case Pending::TouchEv: {
      Touch* t = FindTouch(ev.code);
      if (ev.phase == TouchPhase::Began && !t) {
        s.touches.push_back({ev.code, ev.v, {0, 0}, TouchPhase::Began});
        // Only one finger at a time acts as the mouse; others stay plain touches. The position is
        // set directly, so a simulated move adds nothing to frameDelta or the mouse axes.
        if (s.simulateMouse && s.simulatedFinger < 0) {
          s.simulatedFinger = ev.code;
          s.mousePosition = ev.v;
          Press(s.mouse[0], frame);
        }
      } else if (t && (ev.phase == TouchPhase::Moved || ev.phase == TouchPhase::Began)) {
        // Accumulates over several events in one pass; OnInput zeroes it at the start of the next.
        t->deltaPosition += ev.v - t->position;
        t->position = ev.v;
        // A touch that moves in its first frame still reports Began, otherwise the start would be
        // missed.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        if (s.simulatedFinger == ev.code) s.mousePosition = ev.v;
      } else if (t && (ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Canceled)) {
        if (t->phase == TouchPhase::Began) {
          s.deferred.push_back(ev);  // seen down for a frame first
          break;
        }
        t->deltaPosition += ev.v - t->position;
        t->position = ev.v;
        t->phase = ev.phase;
        // Tests the finger and not simulateMouse, so switching simulation off in mid-touch still
        // lets the button go. The press made with this touch dates from an earlier pass, because
        // an end during Began was deferred above.
        if (s.simulatedFinger == ev.code) {
          s.mousePosition = ev.v;
          Release(s.mouse[0], frame);
          s.simulatedFinger = -1;
        }
      }
      break;
    }
  }
}

void Queue(Pending ev) {
  S().pending.push_back(ev);
}

}  // namespace

// Matching is exact and case-sensitive. "Enter" is an alias, so KeyName gives it back as "Return".
KeyCode KeyFromName(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  if (name == "Enter") return KeyCode::Return;
  return KeyCode::None;
}

std::string KeyName(KeyCode key) {
  auto i = static_cast<std::size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

// ---- Input ------------------------------------------------------------------------------------

bool Input::GetKey(KeyCode key) {
  return Held(Key(key));
}
bool Input::GetKeyDown(KeyCode key) {
  return Down(Key(key));
}
bool Input::GetKeyUp(KeyCode key) {
  return Up(Key(key));
}
bool Input::GetMouseButton(int button) {
  return Held(Mouse(button));
}
bool Input::GetMouseButtonDown(int button) {
  return Down(Mouse(button));
}
bool Input::GetMouseButtonUp(int button) {
  return Up(Mouse(button));
}

namespace {
struct NamedButton {
  const char* name;
  // -1 when the button has no mouse equivalent.
  int mouse;
  KeyCode key;
};
constexpr NamedButton kButtons[] = {{"Fire1", 0, KeyCode::LeftControl},
                                    {"Fire2", 1, KeyCode::LeftAlt},
                                    {"Jump", -1, KeyCode::Space},
                                    {"Submit", -1, KeyCode::Return},
                                    {"Cancel", -1, KeyCode::Escape}};
// Tests the mouse button and the key separately. With Fire1 held on the mouse, pressing
// LeftControl makes GetButtonDown true again. Unknown names give false.
template <class Fn>
bool AnyOf(std::string_view name, Fn&& test) {
  for (const auto& b : kButtons)
    if (name == b.name) return (b.mouse >= 0 && test(Mouse(b.mouse))) || test(Key(b.key));
  return false;
}
}  // namespace

bool Input::GetButton(std::string_view name) {
  return AnyOf(name, Held);
}
bool Input::GetButtonDown(std::string_view name) {
  return AnyOf(name, Down);
}
bool Input::GetButtonUp(std::string_view name) {
  return AnyOf(name, Up);
}
bool Input::IsButtonName(std::string_view name) {
  return std::any_of(std::begin(kButtons), std::end(kButtons), [&](const auto& b) { return name == b.name; });
}

// Only the two key axes are smoothed; mouse axes and unknown names fall through to the raw value.
float Input::GetAxis(std::string_view name) {
  if (name == "Horizontal") return S().horizontal;
  if (name == "Vertical") return S().vertical;
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) {
  if (name == "Horizontal")
    return RawKeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
  if (name == "Vertical") return RawKeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
  // A movement of 25 in this frame reads as 2.5.
  if (name == "Mouse X") return S().frameDelta.x * kMouseAxisScale;
  if (name == "Mouse Y") return S().frameDelta.y * kMouseAxisScale;
  return 0;
}

bool Input::IsAxisName(std::string_view name) {
  return name == "Horizontal" || name == "Vertical" || name == "Mouse X" || name == "Mouse Y";
}

Vector2 Input::MousePosition() {
  return S().mousePosition;
}
Vector2 Input::MouseDelta() {
  return S().frameDelta;
}
// Includes touches that ended or were cancelled in this pass, since they stay listed until the
// next one.
int Input::TouchCount() {
  return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int index) {
  const auto& touches = S().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  return touches[static_cast<std::size_t>(index)];
}
bool Input::SimulateMouseWithTouches() {
  return S().simulateMouse;
}
// Affects only touches that begin afterwards.
void Input::SetSimulateMouseWithTouches(bool on) {
  S().simulateMouse = on;
}
bool Input::AnyKey() {
  for (const auto& k : S().keys)
    if (k.held) return true;
  for (const auto& m : S().mouse)
    if (m.held) return true;
  return false;
}

void Input::SetUiPointResolver(UiPointResolver resolver) {
  Resolver() = std::move(resolver);
}
std::optional<Vector2> Input::ResolveUiPoint(GameObject& element) {
  if (!Resolver()) return std::nullopt;
  return Resolver()(element);
}
void Input::SetTapsUseMouse(bool useMouse) {
  S().tapsUseMouse = useMouse;
}
bool Input::TapsUseMouse() {
  return S().tapsUseMouse;
}

// ---- Cursor -----------------------------------------------------------------------------------

CursorLockMode Cursor::LockState() {
  return S().lock;
}
void Cursor::SetLockState(CursorLockMode mode) {
  S().lock = mode;
}
bool Cursor::Visible() {
  return S().visible;
}
void Cursor::SetVisible(bool visible) {
  S().visible = visible;
}

// ---- InputFeed --------------------------------------------------------------------------------

void InputFeed::KeyDown(KeyCode key) {
  Queue({Pending::KeyDown, static_cast<int>(key)});
}
void InputFeed::KeyUp(KeyCode key) {
  Queue({Pending::KeyUp, static_cast<int>(key)});
}
void InputFeed::MouseButtonDown(int button) {
  Queue({Pending::MouseDown, button});
}
void InputFeed::MouseButtonUp(int button) {
  Queue({Pending::MouseUp, button});
}
void InputFeed::MouseMove(Vector2 position, bool countAsMovement) {
  Queue({Pending::Move, 0, position, TouchPhase::Began, countAsMovement});
}
void InputFeed::MouseDelta(Vector2 delta) {
  Queue({Pending::Delta, 0, delta});
}
void InputFeed::TouchEvent(int fingerId, TouchPhase phase, Vector2 position) {
  Queue({Pending::TouchEv, fingerId, position, phase});
}
// Queued like any other event, so a loss of focus reported by AppFocus::Notify clears the keys at
// the next OnInput, after the events queued before it.
void InputFeed::ReleaseAll() {
  Queue({Pending::ReleaseAll});
}

// ---- InputSystem ------------------------------------------------------------------------------

InputSystem::InputSystem() {
  (void)S();
}
InputSystem::~InputSystem() = default;

void InputSystem::AddSource(std::function<void()> poll) {
  sources_.push_back(std::move(poll));
}

void InputSystem::OnInput() {
  // Sources run first so that the events they queue are applied in this same pass.
  for (auto& poll : sources_) poll();
  State& s = S();
  std::int64_t frame = Frame();

  // Finished touches are reported for one frame, then dropped; the rest rest unless moved.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  s.frameDelta = {0, 0};

  // Held-back releases go ahead of new events. A key tapped in one frame and pressed again in the
  // next is thus released first, and the new press registers.
  std::vector<Pending> batch = std::move(s.deferred);
  // Must be emptied before the loop, because Apply adds to it the releases that have to wait for
  // the next pass.
  s.deferred.clear();
  batch.insert(batch.end(), s.pending.begin(), s.pending.end());
  s.pending.clear();
  for (const auto& ev : batch) Apply(ev, frame);

  float dt = static_cast<float>(Runtime::Current().clock.unscaledDeltaTime);
  // Runs after the batch, so the axes already follow keys pressed or released in this pass.
  s.horizontal = Smooth(s.horizontal, Input::GetAxisRaw("Horizontal"), dt);
  s.vertical = Smooth(s.vertical, Input::GetAxisRaw("Vertical"), dt);
}

void InstallInput(Runtime& runtime) {
  auto& input = runtime.AddSystem<InputSystem>();
  Input::SetTapsUseMouse(runtime.Config().app.controller == "pc");
  const std::string& file = runtime.Config().app.inputFile;
  if (!file.empty()) {
    // Shared ownership keeps the lambda copyable, as std::function requires, and keeps the script
    // alive as long as the source that polls it.
    auto script = std::make_shared<ScriptedInput>(ScriptedInput::Load(file));
    input.AddSource([script] { script->Poll(); });
  }
}

}  // namespace engine
