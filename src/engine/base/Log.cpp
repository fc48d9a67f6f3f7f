/*
 * Sends each line to up to three places, stdout, an append-mode file and an in-memory list, under
 * switches kept in one process-wide state. One mutex guards that state, so lines from several
 * threads come out whole and a switch takes effect between two lines.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace engine {

namespace {
struct SinkState {
  std::mutex mutex;
  std::ofstream file;
  bool toStdout = true;
  bool capturing = false;
  std::vector<std::string> captured;
};
SinkState& State() {
  // Built on first use, so logging works even from another file's static initialisers.
  static SinkState state;
  return state;
}
}  // namespace

void Log(std::string_view line) {
  SinkState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.toStdout) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  if (s.file.is_open()) {
    s.file << line << '\n';
    s.file.flush();
  }
  if (s.capturing) s.captured.emplace_back(line);
}

void LogSink::SetFile(const std::string& path) {
  SinkState& s = State();
  std::lock_guard lock(s.mutex);
  // The old file is closed first, because open() on a stream that is already open fails.
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::out | std::ios::app);
}

void LogSink::SetStdout(bool on) {
  std::lock_guard lock(State().mutex);
  State().toStdout = on;
}

void LogSink::StartCapture() {
  std::lock_guard lock(State().mutex);
  State().capturing = true;
  State().captured.clear();
}

void LogSink::StopCapture() {
  std::lock_guard lock(State().mutex);
  State().capturing = false;
}

std::vector<std::string> LogSink::Captured() {
  std::lock_guard lock(State().mutex);
  return State().captured;
}

void LogSink::ClearCaptured() {
  std::lock_guard lock(State().mutex);
  State().captured.clear();
}

int LogSink::CountCaptured(std::string_view line) {
  std::lock_guard lock(State().mutex);
  return static_cast<int>(std::count(State().captured.begin(), State().captured.end(), line));
}

}  // namespace engine
