// The hidden shell as the console uses it: the process tree and its pipes
// put together, the reader thread, and the order of Start and Stop.
#include "platform/process/shell_process.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/text/files.h"

namespace ux {
namespace {

void Wake(int eventFd) {
  const std::uint64_t one = 1;
  ssize_t ignored = write(eventFd, &one, sizeof one);
  (void)ignored;
}

}  // namespace

ShellProcess::~ShellProcess() { Stop(); }

bool ShellProcess::Start(Options options) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_ && !stopped_) return false;
  // What the last shell left goes: its callbacks (the reader has ended)
  // here, its wait status with the new start, its counts with the new pipes.
  started_ = false;
  stopped_ = false;
  stopping_ = false;
  options_ = std::move(options);
  if (options_.program.empty()) options_.program = FileSystemPath(ProgramFolder() + "/ux-shell");

  Fd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return false;
  ShellTree::Ends ends;
  if (!tree_.Start(options_.program, FileSystemPath(options_.startFolder), ends)) return false;
  channel_.Open(std::move(ends.input), std::move(ends.output), std::move(ends.status));
  wake_ = std::move(wake);
  try {
    reader_ = std::thread([this] { ReadLoop(); });
  } catch (...) {
    tree_.EndAll();
    channel_.Close();
    wake_.reset();
    return false;
  }
  started_ = true;
  return true;
}

std::size_t ShellProcess::Write(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_ || stopped_ || channel_.InputEnded() || text.empty()) return 0;
  if (!channel_.Queue(text)) return 0;
  // What the pipe did not take now, the reader writes.
  if (channel_.InputWaiting()) Wake(wake_.get());
  return text.size();
}

void ShellProcess::Stop() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_ || stopped_) return;
  stopped_ = true;
  channel_.DiscardInput();
  tree_.EndAll();

  // A program outside the session may still hold the output pipe's write
  // end, so its read end need not report an end: wake the reader instead.
  stopping_ = true;
  Wake(wake_.get());
  std::thread reader = std::move(reader_);
  if (reader.joinable() && reader.get_id() == std::this_thread::get_id()) {
    // Called from a callback, against the rules: the reader ends once the
    // callback returns, touching no descriptor; it keeps its own.
    reader.detach();
    wake_.reset();
    return;
  }
  // The reader takes mutex_ to write input and count reports.
  lock.unlock();
  if (reader.joinable()) reader.join();
  lock.lock();
  channel_.Close();
  wake_.reset();
}

bool ShellProcess::Started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

bool ShellProcess::Stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

bool ShellProcess::AliveLocked() const { return started_ && !stopped_ && tree_.Alive(); }

bool ShellProcess::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return AliveLocked();
}

bool ShellProcess::Idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The input first: once it is all read (and nothing is written, mutex_
  // is held) the shell can take no more, and every line it took beyond its
  // first byte has its report written.
  if (!AliveLocked() || !channel_.InputAllRead()) return false;
  // A program that has just ended has its report in the pipe, perhaps not
  // yet taken by the reader: take it now rather than call the shell busy.
  const std::size_t kept = channel_.FinishedKept();
  channel_.ReadReports();
  if (channel_.FinishedKept() != kept) Wake(wake_.get());
  return channel_.AllLinesFinished();
}

pid_t ShellProcess::Pid() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_ ? tree_.Pid() : -1;
}

std::optional<int> ShellProcess::WaitStatus() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_ ? tree_.WaitStatus() : std::nullopt;
}

// The reader thread. It reads the output, the reports and the wake-up
// descriptor until it ends; Stop closes them only after joining it. It
// writes queued input and reads reports under mutex_.
void ShellProcess::ReadLoop() {
  bool statusOpen = channel_.statusFd() >= 0;
  while (!stopping_) {
    bool wantInput;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wantInput = channel_.InputWaiting();
    }
    pollfd fds[4] = {{wake_.get(), POLLIN, 0},
                     {channel_.outputFd(), POLLIN, 0},
                     {statusOpen ? channel_.statusFd() : -1, POLLIN, 0},
                     {wantInput ? channel_.inputFd() : -1, POLLOUT, 0}};
    if (poll(fds, 4, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (stopping_) return;
    if (fds[0].revents != 0) {
      std::uint64_t count = 0;
      ssize_t ignored = read(fds[0].fd, &count, sizeof count);
      (void)ignored;
      if (stopping_) return;
    }
    if (fds[3].revents != 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!stopped_ && !channel_.InputEnded()) channel_.DrainInput();
    }
    // Reports first, output next: everything a command printed before the
    // shell reported its line is in the output pipe by now, so it is handed
    // over before the report.
    // Idle may have taken reports too: they are handed over here as well,
    // after the output drained below.
    std::vector<std::string> finished;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (statusOpen && fds[2].revents != 0) statusOpen = channel_.ReadReports();
      // Without the report pipe the shell has ended, and what its input
      // still waited for goes.
      if (!statusOpen) channel_.DiscardInput();
      finished = channel_.TakeFinished();
    }
    const bool ended = channel_.DrainOutput(options_.onOutput, stopping_);
    // The output ends only when the shell has ended: its last reports are
    // all written.
    if (ended && statusOpen) {
      std::lock_guard<std::mutex> lock(mutex_);
      channel_.ReadReports();
      for (std::string& line : channel_.TakeFinished()) finished.push_back(std::move(line));
    }
    for (std::string& line : finished) {
      if (stopping_) return;
      if (options_.onLineFinished) options_.onLineFinished(std::move(line));
    }
    if (ended) return;
  }
}

}  // namespace ux
