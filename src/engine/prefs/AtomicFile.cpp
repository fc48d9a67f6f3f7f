/*
 * Replaces a file in a fixed order: write a sibling temporary file, fsync it, close it, rename it,
 * then fsync the parent directory. A failed step up to and including the rename ends the call with
 * its error text and removes the temporary file. An exception from onStage before the rename
 * leaves that file behind, and the next call truncates it.
 */
#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Closes the descriptor however the write ends (a stage hook may throw).
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second Close, such as the destructor's, do nothing instead of closing a number the
    // system may have reused.
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view data,
                                const std::function<void(AtomicWriteStage)>& onStage) {
  auto stage = [&](AtomicWriteStage s) {
    if (onStage) onStage(s);
  };
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::filesystem::path temp = target;
  temp += ".tmp";
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return "cannot create " + temp.string() + ": " + std::strerror(errno);
  stage(AtomicWriteStage::TempOpened);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd.Get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Copied first because close and unlink may change errno.
      std::string why = std::strerror(errno);
      fd.Close();
      ::unlink(temp.c_str());
      return "cannot write " + temp.string() + ": " + why;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
    stage(AtomicWriteStage::TempWritten);
  }
  // Must come before the rename; otherwise a power cut could leave the target's name on data that
  // never reached the disk.
  if (::fsync(fd.Get()) != 0) {
    std::string why = std::strerror(errno);
    fd.Close();
    ::unlink(temp.c_str());
    return "cannot flush " + temp.string() + ": " + why;
  }
  fd.Close();
  stage(AtomicWriteStage::TempFlushed);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return "cannot replace " + target.string() + ": " + why;
  }
  stage(AtomicWriteStage::Renamed);
  // Make the rename itself durable.
  if (target.has_parent_path()) {
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return "";
}

}  // namespace engine
