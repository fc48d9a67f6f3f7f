/*
 * Turns JSON text into a document, or into one JsonProblem that says where and why it was refused.
 * ParseJsonText first runs ScanText over the raw bytes, then lets the library's SAX parser drive
 * StrictBuilder, which builds the tree event by event. A callback that returns false stops the
 * parse, having filled in the problem it shares with the caller. The result is built in a local
 * root and moved to the caller only on success, so a failed parse leaves the caller's document as
 * it was.
 */
#include "engine/content/JsonText.h"

#include <vector>

namespace engine {

using nlohmann::json;

namespace {

std::string LineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Finds a NUL byte or nesting beyond the limit before the parser sees the text: the parser
// treats NUL as the end of the input, and its own nesting has no limit.
bool ScanText(std::string_view text, bool allowComments, JsonProblem& problem) {
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    problem = {LineColumn(text, nul), "malformed JSON: a NUL byte (a text file holds none)"};
    return false;
  }
  // Counts brackets without matching their kinds; a mismatch such as "[}" is left for the parser
  // to report.
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    // Comments are skipped because a lone quote in one would look like the start of a string and
    // hide the real brackets after it.
    if (allowComments && c == '/' && i + 1 < text.size()) {
      if (text[i + 1] == '/') {
        i = text.find('\n', i);
        if (i == std::string_view::npos) break;
        continue;
      }
      if (text[i + 1] == '*') {
        i = text.find("*/", i + 2);
        if (i == std::string_view::npos) break;
        ++i;
        continue;
      }
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // 256 open levels pass and the 257th bracket is refused.
      if (++depth > kMaxJsonNesting) {
        problem = {LineColumn(text, i), "arrays and objects nest deeper than " +
                                            std::to_string(kMaxJsonNesting) +
                                            " levels here (the limit of a JSON file)"};
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

// Builds the document like the parser's own DOM builder, and refuses a key given twice in one
// object.
class StrictBuilder {
 public:
  StrictBuilder(std::string_view text, json& root, JsonProblem& problem)
      : text_(text), root_(root), problem_(problem) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool v) { return Value(v); }
  bool number_integer(json::number_integer_t v) { return Value(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
  bool number_float(json::number_float_t v, const json::string_t&) { return Value(v); }
  bool string(json::string_t& v) { return Value(std::move(v)); }
  bool binary(json::binary_t& v) { return Value(json::binary(std::move(v))); }

  bool start_object(std::size_t) {
    stack_.push_back({Insert(json::object()), "", 0});
    return true;
  }
  bool key(json::string_t& k) {
    Open& open = stack_.back();
    if (open.node->contains(k)) {
      problem_ = {Path() + "/" + k, "the key \"" + k + "\" appears twice in this object (keep one)"};
      return false;
    }
    open.key = k;
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    stack_.push_back({Insert(json::array()), "", 0});
    return true;
  }
  bool end_array() {
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
    // The position counts characters read, so the last one read sits one before it.
    std::size_t offset = position > 0 ? position - 1 : 0;
    // 406 is the library's number overflow error. For "[1e400]" the position is 6 and the token 5
    // long, giving offset 1, column 2.
    if (e.id == 406) {
      // A number the double cannot hold: point at its first digit.
      offset = position >= token.size() ? position - token.size() : 0;
      problem_ = {LineColumn(text_, offset), "the number " + token + " is beyond the range of a double"};
      return false;
    }
    std::string what = e.what();
    // Drops the library's prefix and its own position, since LineColumn already supplies one.
    auto at = what.find("syntax error");
    if (at == std::string::npos) at = what.find("] ");
    if (at != std::string::npos && what[at] == ']') at += 2;
    problem_ = {LineColumn(text_, offset),
                "malformed JSON: " + (at == std::string::npos ? what : what.substr(at))};
    return false;
  }

 private:
  struct Open {
    json* node;
    std::string key;    // of the value being read, in an object
    std::size_t index;  // of the next element, in an array
  };

  // Parents stay put while a child is open (a child is always the last element of its parent),
  // so the pointers on the stack stay valid.
  json* Insert(json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Open& open = stack_.back();
    if (open.node->is_array()) {
      open.node->push_back(std::move(v));
      ++open.index;
      return &open.node->back();
    }
    return &((*open.node)[open.key] = std::move(v));
  }
  bool Value(json v) {
    Insert(std::move(v));
    return true;
  }
  std::string Path() const {
    std::string path;
    // Leaves out the innermost container, whose key the caller appends. An index is already one
    // past the open element, hence the minus 1: a repeated "a" in {"items": [{"a": 1, "a": 2}]}
    // gives "/items/0/a".
    for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
      const Open& open = stack_[i];
      path += "/" + (open.node->is_array() ? std::to_string(open.index - 1) : open.key);
    }
    return path;
  }

  std::string_view text_;
  json& root_;
  JsonProblem& problem_;
  std::vector<Open> stack_;
};

}  // namespace

bool ParseJsonText(std::string_view text, json& out, JsonProblem& problem, bool allowComments) {
  problem = {};
  if (!ScanText(text, allowComments, problem)) return false;
  json root;
  StrictBuilder builder(text, root, problem);
  bool ok = false;
  try {
    // The true asks for strict parsing: anything but whitespace or allowed comments after the
    // first value is an error.
    ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, allowComments);
  } catch (const std::exception& e) {
    problem = {"", std::string("unreadable JSON: ") + e.what()};
    return false;
  }
  if (!ok) {
    if (problem.reason.empty()) problem.reason = "malformed JSON";
    return false;
  }
  out = std::move(root);
  return true;
}

std::string Describe(const JsonProblem& problem) {
  return problem.path.empty() ? problem.reason : problem.path + ": " + problem.reason;
}

}  // namespace engine
