/*
 * Parses a text timeline into entries and plays them back as input. Each line that holds more than
 * blanks or a comment goes to a LineParser, which fills one Entry or returns a reason that is
 * thrown as an InputScriptError. Poll runs the releases queued by the poll before, then hands each
 * entry that has come due to Fire, which calls InputFeed, AppFocus or Network. Presses and taps
 * queue their release in followUps_, so Poll must run once a frame for them to last one frame.
 */
#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/TypeRegistry.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

constexpr int kTapFinger = 9;  // a finger no real touch screen reports first

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Reads one timeline line into an Entry, or returns the reason it is malformed.
class LineParser {
 public:
  LineParser(std::string_view raw, ScriptedInput::Entry& e) : raw_(raw), words_(SplitWords(raw)), e_(e) {}

  // Returns an empty string on success, else the reason; the entry may then be half filled and
  // must be dropped. Three words are required first because the code below reads words_[0] to
  // words_[2].
  std::string Parse() {
    if (words_.size() < 3) return "expected \"frame N\" or \"time S\" followed by an event";
    if (words_[0] == "frame") {
      long long n = 0;
      if (!Int(words_[1], n) || n < 1)
        return "frame must be a whole number from 1, got \"" + words_[1] + "\"";
      e_.frame = n;
    } else if (words_[0] == "time") {
      double t = 0;
      if (!Number(words_[1], t) || t < 0)
        return "time must be a number of seconds from 0, got \"" + words_[1] + "\"";
      e_.byTime = true;
      e_.time = t;
    } else {
      return "a line starts with \"frame N\" or \"time S\", not \"" + words_[0] + "\"";
    }
    const std::string& what = words_[2];
    if (what == "key") return Key();
    if (what == "mouse") return Mouse();
    if (what == "touch") return TouchLine();
    if (what == "tap" || what == "click") return Tap(what == "click");
    if (what == "focus")
      return Choice(3, {"lost", "gained"}, [&](int i) {
        e_.action = ScriptedInput::Action::Focus;
        e_.flag = i == 1;
      });
    if (what == "network")
      return Choice(3, {"none", "carrier", "lan"}, [&](int i) {
        e_.action = ScriptedInput::Action::Network;
        e_.network = i;
      });
    return Unknown("event", what, {"key", "mouse", "touch", "tap", "click", "focus", "network"});
  }

 private:
  // The whole word has to be used up: "12" passes, "12x" and "1.5" do not. A value too large for
  // long long is refused too.
  static bool Int(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
  // strtod accepts "inf" and "nan" and turns an overflow such as 1e999 into infinity; isfinite
  // keeps those out of times and positions.
  static bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
  }
  static std::string Unknown(const char* kind, const std::string& got,
                             const std::vector<std::string>& known) {
    std::string hint = ClosestName(got, known);
    std::string list;
    for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
    return std::string("unknown ") + kind + " \"" + got + "\"" +
           (hint.empty() ? " (expected one of: " + list + ")" : " (did you mean \"" + hint + "\"?)");
  }
  // Matches the word at index `at`, which must be the last, and gives pick the index of the
  // option. With at = 3, "frame 50 focus lost" has the needed 4 words; 3 report a missing option
  // and 5 an extra word. Callers make sure words_[at - 1] exists.
  template <class Fn>
  std::string Choice(std::size_t at, const std::vector<std::string>& options, Fn&& pick,
                     const char* kind = nullptr) {
    if (words_.size() != at + 1)
      return words_.size() <= at ? "\"" + words_[at - 1] + "\" needs one of: " + Join(options)
                                 : "unexpected \"" + words_[at + 1] + "\" after \"" + words_[at] + "\"";
    for (std::size_t i = 0; i < options.size(); ++i)
      if (words_[at] == options[i]) {
        pick(static_cast<int>(i));
        return "";
      }
    return Unknown(kind ? kind : words_[at - 1].c_str(), words_[at], options);
  }
  static std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
  }
  std::string Point(std::size_t at, Vector2& out) {
    double x = 0, y = 0;
    if (words_.size() < at + 2) return "expected a screen point X Y";
    if (!Number(words_[at], x) || !Number(words_[at + 1], y))
      return "expected numbers for X Y, got \"" + words_[at] + " " + words_[at + 1] + "\"";
    constexpr double kMaxPixels = 1e6;
    if (std::abs(x) > kMaxPixels || std::abs(y) > kMaxPixels)
      return "X Y must be pixels within a million of the origin, got \"" + words_[at] + " " + words_[at + 1] +
             "\"";
    if (words_.size() > at + 2) return "unexpected \"" + words_[at + 2] + "\" after the point";
    out = {static_cast<float>(x), static_cast<float>(y)};
    return "";
  }
  // The matched index is cast straight to Edge, so the words must stay in the order Down, Up,
  // Press.
  std::string Edge(std::size_t at, const char* pressWord, const char* kind) {
    return Choice(
        at, {"down", "up", pressWord}, [&](int i) { e_.edge = static_cast<ScriptedInput::Edge>(i); }, kind);
  }

  std::string Key() {
    if (words_.size() < 4) return "\"key\" needs a key name and down, up or press";
    e_.action = ScriptedInput::Action::Key;
    e_.key = KeyFromName(words_[3]);
    if (e_.key == KeyCode::None) {
      std::vector<std::string> names;
      for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        names.push_back(KeyName(static_cast<KeyCode>(k)));
      return Unknown("key", words_[3], names);
    }
    return Edge(4, "press", "key action");
  }

  std::string Mouse() {
    if (words_.size() < 4) return "\"mouse\" needs left, right, middle, move or delta";
    const std::string& w = words_[3];
    if (w == "move" || w == "delta") {
      e_.action = w == "move" ? ScriptedInput::Action::MouseMove : ScriptedInput::Action::MouseDelta;
      return Point(4, e_.position);
    }
    static const std::vector<std::string> buttons = {"left", "right", "middle"};
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (w == buttons[i]) {
        e_.action = ScriptedInput::Action::MouseButton;
        e_.button = static_cast<int>(i);
        return Edge(4, "click", "mouse button action");
      }
    return Unknown("mouse event", w, {"left", "right", "middle", "move", "delta"});
  }

  std::string TouchLine() {
    long long id = 0;
    if (words_.size() < 5) return "\"touch\" needs a finger id and begin, move, end or cancel";
    if (!Int(words_[3], id) || id < 0 || id > 1000)
      return "finger id must be a whole number 0..1000, got \"" + words_[3] + "\"";
    e_.action = ScriptedInput::Action::TouchEvent;
    e_.finger = static_cast<int>(id);
    const std::string& w = words_[4];
    if (w == "begin" || w == "move") {
      e_.phase = w == "begin" ? TouchPhase::Began : TouchPhase::Moved;
      e_.hasPosition = true;
      return Point(5, e_.position);
    }
    if (w == "end" || w == "cancel") {
      e_.phase = w == "end" ? TouchPhase::Ended : TouchPhase::Canceled;
      // Without a point hasPosition stays false, and Fire looks up where the finger is.
      if (words_.size() == 5) return "";
      e_.hasPosition = true;
      return Point(5, e_.position);
    }
    return Unknown("touch phase", w, {"begin", "move", "end", "cancel"});
  }

  std::string Tap(bool click) {
    e_.action = click ? ScriptedInput::Action::Click : ScriptedInput::Action::Tap;
    // The object path is the rest of the line, so names may hold spaces.
    std::size_t at = raw_.find(words_[2]);
    // The first match is the event word itself, since neither "frame", "time" nor a parsed number
    // can contain "tap" or "click". "time 2.0 tap Canvas/My Button" gives the path "Canvas/My
    // Button".
    std::string rest(raw_.substr(at + words_[2].size()));
    auto first = rest.find_first_not_of(" \t\r");
    auto last = rest.find_last_not_of(" \t\r");
    if (first == std::string::npos) return "\"" + words_[2] + "\" needs the object path of a UI element";
    e_.path = rest.substr(first, last - first + 1);
    return "";
  }

  std::string_view raw_;
  std::vector<std::string> words_;
  ScriptedInput::Entry& e_;
};

std::string StripComment(const std::string& line) {
  auto hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

}  // namespace

ScriptedInput ScriptedInput::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InputScriptError(file.string() + ": cannot read the input timeline");
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string());
}

ScriptedInput ScriptedInput::Parse(std::string_view text, const std::string& fileName) {
  ScriptedInput script;
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank and comment lines are skipped, so errors give the line number an editor
    // shows.
    ++number;
    // A file written with CRLF line ends reads like one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' inside an object path would be cut; object names in this game carry none.
    std::string content = StripComment(line);
    if (content.find_first_not_of(" \t\r") == std::string::npos) continue;
    Entry e;
    e.line = number;
    std::string reason = LineParser(content, e).Parse();
    if (!reason.empty()) throw InputScriptError(fileName + ":" + std::to_string(number) + ": " + reason);
    script.entries_.push_back(std::move(e));
  }
  script.fired_.assign(script.entries_.size(), false);
  return script;
}

void ScriptedInput::Poll() {
  // The queue is moved out before it runs, so what Fire adds below waits for the next poll.
  // Releases go first: with "key Space press" on frames 12 and 13, frame 13 feeds the first
  // press's release and then the second press.
  auto followUps = std::move(followUps_);
  followUps_.clear();
  for (auto& f : followUps) f();

  std::int64_t frame = Time::FrameCount();
  double time = Time::GameTimeExact();
  // Entries need not be in time order, and frame and time entries can be mixed, so the scan runs
  // to the end and fired_ marks what is done. With "time 2.0" above "frame 10", the second can
  // fire while next_ stays at 0.
  for (std::size_t i = next_; i < entries_.size(); ++i) {
    if (fired_[i]) continue;
    const Entry& e = entries_[i];
    // An entry fires on the first poll at or past its mark, so a skipped mark still fires late.
    // The margin absorbs rounding: a game time of 1.4999999995 already fires "time 1.5".
    if (e.byTime ? time + 1e-9 < e.time : frame < e.frame) continue;
    fired_[i] = true;
    Fire(e);
  }
  while (next_ < entries_.size() && fired_[next_]) ++next_;
}

void ScriptedInput::Fire(const Entry& e) {
  switch (e.action) {
    case Action::Key:
      if (e.edge == Edge::Up) {
        InputFeed::KeyUp(e.key);
      } else {
        InputFeed::KeyDown(e.key);
        if (e.edge == Edge::Press) followUps_.push_back([key = e.key] { InputFeed::KeyUp(key); });
      }
      break;
    case Action::MouseButton:
      if (e.edge == Edge::Up) {
        InputFeed::MouseButtonUp(e.button);
      } else {
        InputFeed::MouseButtonDown(e.button);
        if (e.edge == Edge::Press) followUps_.push_back([b = e.button] { InputFeed::MouseButtonUp(b); });
      }
      break;
    case Action::MouseMove:
      InputFeed::MouseMove(e.position);
      break;
    case Action::MouseDelta:
      InputFeed::MouseDelta(e.position);
      break;
    case Action::TouchEvent: {
      Vector2 at = e.position;
      // Lifts the finger where it now is; with no matching touch the point stays at the entry's
      // default of 0, 0.
      if (!e.hasPosition)
        for (int i = 0; i < Input::TouchCount(); ++i)
          if (Input::GetTouch(i).fingerId == e.finger) at = Input::GetTouch(i).position;
      InputFeed::TouchEvent(e.finger, e.phase, at);
      break;
    }
    case Action::Tap:
    case Action::Click: {
      GameObject* target = FindObject(e.path);
      // A missing object or point is only logged. The entry already counts as fired, so the tap is
      // tried once and the script goes on.
      if (!target) {
        Log("input: tap on \"" + e.path + "\" (line " + std::to_string(e.line) + "): no such active object");
        break;
      }
      auto point = Input::ResolveUiPoint(*target);
      if (!point) {
        Log("input: tap on \"" + e.path + "\" (line " + std::to_string(e.line) +
            "): not a UI element on screen");
        break;
      }
      if (e.action == Action::Click || Input::TapsUseMouse()) {
        // False keeps the jump to the element out of the mouse movement, so "Mouse X" and "Mouse
        // Y" do not jerk.
        InputFeed::MouseMove(*point, false);
        InputFeed::MouseButtonDown(0);
        followUps_.push_back([] { InputFeed::MouseButtonUp(0); });
      } else {
        InputFeed::TouchEvent(kTapFinger, TouchPhase::Began, *point);
        // The release reuses the point of the press, even if the element has moved or gone by the
        // next frame.
        followUps_.push_back([p = *point] { InputFeed::TouchEvent(kTapFinger, TouchPhase::Ended, p); });
      }
      break;
    }
    case Action::Focus:
      AppFocus::Notify(e.flag);
      break;
    case Action::Network:
      // The number is the word's index in the parser's list (none 0, carrier 1, lan 2), so that
      // list has to match the enum's order.
      Network::SetReachability(static_cast<NetworkReachability>(e.network));
      break;
  }
}

}  // namespace engine
