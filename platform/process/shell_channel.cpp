// The hidden shell's pipes as the IDE sees them: input queued and written
// in UTF-8, output converted into the local code page, reports counted.
#include "platform/process/shell_channel.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/process/shell_reports.h"

namespace ux {
namespace {

// While it lives, a write on a pipe nobody reads fails with EPIPE instead
// of raising SIGPIPE in the IDE: the signal is blocked in this thread, and
// one that the write raised is taken away before the mask is restored.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    wasPending_ = Pending();
  }
  ~SigpipeGuard() {
    if (!wasPending_ && Pending()) {
      timespec zero{};
      while (sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  static bool Pending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }
  sigset_t pipe_{};
  sigset_t old_{};
  bool wasPending_ = false;
};

// Bytes waiting in a pipe (either end); -1 when it cannot be told.
int Unread(int fd) {
  int n = 0;
  return fd >= 0 && ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

}  // namespace

void ShellChannel::Open(Fd input, Fd output, Fd status) {
  input_ = std::move(input);
  output_ = std::move(output);
  status_ = std::move(status);
  inputEnded_ = false;
  queued_.clear();
  decoder_ = Utf8StreamToLocal();
  linesTaken_ = linesFinished_ = 0;
  reportPending_.clear();
  finished_.clear();
}

void ShellChannel::Close() {
  input_.reset();
  output_.reset();
  status_.reset();
}

bool ShellChannel::Queue(std::string_view localText) {
  if (inputEnded_) return false;
  const bool wasEmpty = queued_.empty();
  queued_.append(LocalToUtf8OrAsIs(localText));
  // What the pipe takes now goes at once; the rest waits for the reader.
  return !wasEmpty || DrainInput();
}

bool ShellChannel::DrainInput() {
  SigpipeGuard guard;
  while (!queued_.empty()) {
    const ssize_t n = write(input_.get(), queued_.data(), queued_.size());
    if (n > 0) {
      queued_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    DiscardInput();
    return false;
  }
  return true;
}

void ShellChannel::DiscardInput() {
  inputEnded_ = true;
  queued_.clear();
  queued_.shrink_to_fit();
}

bool ShellChannel::InputAllRead() const {
  return !inputEnded_ && queued_.empty() && Unread(input_.get()) == 0;
}

bool ShellChannel::ReadReports() {
  if (status_.get() < 0) return false;
  std::string& pending = reportPending_;
  char buf[512];
  bool open = true;
  while (true) {
    ssize_t n = read(status_.get(), buf, sizeof buf);
    if (n > 0) {
      pending.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    break;
  }
  std::size_t start = 0;
  for (std::size_t end; (end = pending.find(kShellReportEnd, start)) != std::string::npos;
       start = end + 1) {
    const std::string_view record(pending.data() + start, end - start);
    if (record.size() == 1 && record[0] == kShellReportTaken) {
      ++linesTaken_;
    } else if (!record.empty() && record[0] == kShellReportFinished) {
      ++linesFinished_;
      const std::string_view line = record.substr(1);
      const Text local = Utf8ToLocal(line);
      finished_.emplace_back(local.empty() ? Text(line) : local);
    }
  }
  pending.erase(0, start);
  return open;
}

std::vector<std::string> ShellChannel::TakeFinished() { return std::exchange(finished_, {}); }

bool ShellChannel::AllLinesFinished() const {
  return Unread(status_.get()) == 0 && linesTaken_ == linesFinished_;
}

bool ShellChannel::DrainOutput(const Receiver& receiver, const std::atomic<bool>& stop) {
  char buf[kPieceSize];
  while (!stop) {
    ssize_t n = read(output_.get(), buf, sizeof buf);
    if (n > 0) {
      // A zero byte (a Java char array never filled) would end the text
      // where the console takes it: it shows as a blank. It is never part
      // of a longer UTF-8 character.
      std::replace(buf, buf + n, '\0', ' ');
      std::string piece = decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      if (!piece.empty() && receiver) receiver(std::move(piece));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (std::string rest = decoder_.Finish(); !rest.empty() && receiver) receiver(std::move(rest));
    return true;
  }
  return false;
}

}  // namespace ux
