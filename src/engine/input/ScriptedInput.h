// ScriptedInput: a timeline of input played into InputFeed at given frames or game times — the
// --input FILE of scripted runs and tests.
//
// The file has one event a line; blank lines and lines starting with '#' are skipped:
//
//   frame 10 key W down          # frame N (1 = the first frame) or: time 1.5 (game seconds)
//   frame 40 key W up
//   frame 12 key Space press     # down this frame, up the next
//   frame 20 mouse left down     # left | right | middle: down | up | click
//   frame 21 mouse move 640 360  # absolute screen pixels, origin bottom-left, y up
//   frame 22 mouse delta 5 -3    # movement without moving the position (pointer locked)
//   frame 30 touch 0 begin 100 200
//   frame 31 touch 0 move 120 200
//   frame 32 touch 0 end         # end | cancel, optionally at X Y
//   time 2.0 tap Canvas/Panel/Button_Play   # touch (mobile) or left click (--controller pc)
//   time 2.5 click Canvas/Panel/Button_Play # always a left click
//   frame 50 focus lost          # lost | gained
//   frame 60 network none        # none | carrier | lan
//
// A tap presses at the element's screen centre (found through Input::SetUiPointResolver) and
// releases one frame later. A malformed line is refused when the file is loaded, with the line
// number and the reason; nothing of the file is played then.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct InputScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedInput {
 public:
  // Throws InputScriptError ("FILE:LINE: reason").
  static ScriptedInput Load(const std::filesystem::path& file);
  static ScriptedInput Parse(std::string_view text, const std::string& fileName);

  // Feeds every event that is due this frame (call at the start of the frame).
  void Poll();
  bool Finished() const { return next_ >= entries_.size() && followUps_.empty(); }
  std::size_t Size() const { return entries_.size(); }

  enum class Action { Key, MouseButton, MouseMove, MouseDelta, TouchEvent, Tap, Click, Focus, Network };
  enum class Edge { Down, Up, Press };
  struct Entry {
    int line = 0;
    bool byTime = false;
    std::int64_t frame = 0;
    double time = 0;
    Action action = Action::Key;
    Edge edge = Edge::Down;
    KeyCode key = KeyCode::None;
    int button = 0;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    bool hasPosition = false;
    Vector2 position{0, 0};
    std::string path;
    bool flag = false;  // focus gained
    int network = 0;    // NetworkReachability value
  };

 private:
  void Fire(const Entry& e);
  std::vector<Entry> entries_;
  std::vector<bool> fired_;
  std::size_t next_ = 0;  // entries before this one have all fired
  std::vector<std::function<void()>> followUps_;
};

}  // namespace engine
