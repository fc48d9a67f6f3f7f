// The log sink: plain lines, exactly as the game writes them, to stdout and an optional file.
//
// Tests can capture lines to check them. Log() may be called before any runtime exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Writes one line (a newline is added).
void Log(std::string_view line);

class LogSink {
 public:
  // Also append every line to this file ("" to stop).
  static void SetFile(const std::string& path);
  // Echo lines to stdout (on by default).
  static void SetStdout(bool on);
  // Starts keeping lines in memory (tests read them with Captured()).
  static void StartCapture();
  static void StopCapture();
  static std::vector<std::string> Captured();
  static void ClearCaptured();
  // Number of captured lines equal to `line`.
  static int CountCaptured(std::string_view line);
};

}  // namespace engine
