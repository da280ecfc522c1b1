#include "platform/shell_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/spawn.h"

extern char** environ;

namespace ux {
namespace {

// The locale the shell and the JDK run in: the IDE's texts are GBK.
constexpr const char* kShellLocale = "LC_ALL=zh_CN.GBK";
// The shell's descriptor for its reports of finished lines.
constexpr int kStatusFd = 3;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A pipe whose ends are close-on-exec and numbered above the shell's
// standard descriptors and its status descriptor, so that placing one end
// on 0 to 3 in the child never overwrites another end.
bool MakePipe(Fd& readEnd, Fd& writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  Fd fds[2] = {Fd(ends[0]), Fd(ends[1])};
  for (Fd& fd : fds) {
    if (fd.get() > kStatusFd) continue;
    int moved = fcntl(fd.get(), F_DUPFD_CLOEXEC, kStatusFd + 1);
    if (moved < 0) return false;
    fd.reset(moved);
  }
  readEnd.reset(fds[0].release());
  writeEnd.reset(fds[1].release());
  return true;
}

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The IDE's environment with the shell's locale in place of LC_ALL.
std::vector<std::string> ShellEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    if (entry.substr(0, 7) != "LC_ALL=") env.emplace_back(entry);
  }
  env.emplace_back(kShellLocale);
  return env;
}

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

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ShellProcess::~ShellProcess() { Stop(); }

bool ShellProcess::Start(Options options) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (attempted_) return false;
  attempted_ = true;
  options_ = std::move(options);
  if (options_.program.empty()) options_.program = FileSystemPath(ProgramFolder() + "/ux-shell");

  Fd inputRead, inputWrite, outputRead, outputWrite, statusRead, statusWrite;
  if (!MakePipe(inputRead, inputWrite) || !MakePipe(outputRead, outputWrite) ||
      !MakePipe(statusRead, statusWrite))
    return false;
  Fd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (wake.get() < 0) return false;
  if (!SetNonBlocking(inputWrite.get()) || !SetNonBlocking(outputRead.get()) ||
      !SetNonBlocking(statusRead.get()))
    return false;

  SpawnActions actions;
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok()) return false;
  const std::string folder = FileSystemPath(options_.startFolder);
  posix_spawn_file_actions_t* a = actions.get();
  if (posix_spawn_file_actions_adddup2(a, inputRead.get(), STDIN_FILENO) != 0 ||
      posix_spawn_file_actions_adddup2(a, outputWrite.get(), STDOUT_FILENO) != 0 ||
      posix_spawn_file_actions_adddup2(a, outputWrite.get(), STDERR_FILENO) != 0 ||
      posix_spawn_file_actions_adddup2(a, statusWrite.get(), kStatusFd) != 0 ||
      posix_spawn_file_actions_addchdir_np(a, folder.c_str()) != 0 ||
      posix_spawn_file_actions_addclosefrom_np(a, kStatusFd + 1) != 0)
    return false;
  // A session of its own: no controlling terminal, no signals from the IDE's.
  if (!attributes.DefaultSignals(POSIX_SPAWN_SETSID)) return false;

  std::string program = options_.program;
  std::string statusOption = "--status-fd";
  std::string statusNumber = std::to_string(kStatusFd);
  char* argv[] = {program.data(), statusOption.data(), statusNumber.data(), nullptr};
  std::vector<std::string> env = ShellEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), a, attributes.get(), argv, envp.data()) != 0) return false;

  // The child's ends belong to the child alone: without them here, the
  // output pipe ends once the shell and everything it started have ended.
  inputRead.reset();
  outputWrite.reset();
  statusWrite.reset();
  inputFd_ = inputWrite.release();
  outputFd_ = outputRead.release();
  statusFd_ = statusRead.release();
  wakeFd_ = wake.release();
  pid_ = pid;
  try {
    reader_ = std::thread([this] { ReadLoop(); });
  } catch (...) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    CloseAll();
    return false;
  }
  started_ = true;
  return true;
}

std::size_t ShellProcess::Write(std::string_view bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_ || stopped_ || inputFd_ < 0 || bytes.empty()) return 0;
  SigpipeGuard guard;
  const auto deadline = std::chrono::steady_clock::now() + options_.writeWait;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(inputFd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;  // nobody reads: the rest is dropped
      pollfd p{inputFd_, POLLOUT, 0};
      if (poll(&p, 1, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) break;
      if ((p.revents & POLLERR) != 0) break;  // no reader left
      continue;
    }
    break;  // EPIPE: the shell and every program that held its input ended
  }
  return done;
}

void ShellProcess::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_ || stopped_) return;
  stopped_ = true;
  CloseFd(inputFd_);
  // The shell is still our unreaped child (a zombie at worst), so pid_
  // names it and no other process.
  kill(pid_, SIGKILL);
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r == pid_) waitStatus_ = status;

  // Programs the shell started may still hold the output pipe's write end,
  // so its read end would not report an end: wake the reader instead.
  stopping_ = true;
  const std::uint64_t one = 1;
  ssize_t ignored = write(wakeFd_, &one, sizeof one);
  (void)ignored;
  if (reader_.joinable()) {
    if (reader_.get_id() == std::this_thread::get_id()) {
      // Called from a callback, against the rules: the reader ends once the
      // callback returns, touching no descriptor; it keeps its own.
      reader_.detach();
      CloseFd(wakeFd_);
      return;
    }
    reader_.join();
  }
  CloseAll();
}

void ShellProcess::CloseAll() {
  CloseFd(inputFd_);
  CloseFd(outputFd_);
  CloseFd(statusFd_);
  CloseFd(wakeFd_);
}

bool ShellProcess::Started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

bool ShellProcess::Stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

bool ShellProcess::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_ || stopped_) return false;
  // WNOWAIT: look without reaping, so the process id stays ours.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

pid_t ShellProcess::Pid() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_ ? pid_ : -1;
}

std::optional<int> ShellProcess::WaitStatus() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waitStatus_;
}

// The reader thread. It owns outputFd_, statusFd_ and wakeFd_ for reading
// until it ends; Stop closes them only after joining it.
void ShellProcess::ReadLoop() {
  std::string pending;  // report bytes not yet ended by "\n"
  bool statusOpen = statusFd_ >= 0;
  while (!stopping_) {
    pollfd fds[3] = {
        {wakeFd_, POLLIN, 0}, {outputFd_, POLLIN, 0}, {statusOpen ? statusFd_ : -1, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (stopping_ || fds[0].revents != 0) return;
    // Reports first, output next: everything a command printed before the
    // shell reported its line is in the output pipe by now, so it is handed
    // over before the report.
    std::vector<std::string> finished;
    if (statusOpen && fds[2].revents != 0) statusOpen = ReadStatus(pending, finished);
    const bool ended = DrainOutput();
    // The output ends only when the shell has ended: its last reports are
    // all written.
    if (ended && statusOpen) ReadStatus(pending, finished);
    for (std::string& line : finished) {
      if (stopping_) return;
      if (options_.onLineFinished) options_.onLineFinished(std::move(line));
    }
    if (ended) return;
  }
}

// Reads the output pipe until it is empty, one piece at a time. True when
// the output has ended (a read returned nothing or failed).
bool ShellProcess::DrainOutput() {
  char buf[kPieceSize];
  while (!stopping_) {
    ssize_t n = read(outputFd_, buf, sizeof buf);
    if (n > 0) {
      std::string piece = UpToZero(std::string_view(buf, static_cast<std::size_t>(n)));
      if (!piece.empty() && options_.onOutput) options_.onOutput(std::move(piece));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    return true;
  }
  return false;
}

// Reads the report pipe until it is empty and moves every complete line
// into finished. False once the pipe has ended.
bool ShellProcess::ReadStatus(std::string& pending, std::vector<std::string>& finished) {
  char buf[512];
  bool open = true;
  while (true) {
    ssize_t n = read(statusFd_, buf, sizeof buf);
    if (n > 0) {
      pending.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    break;
  }
  std::size_t start = 0;
  for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
    finished.push_back(pending.substr(start, end - start));
  pending.erase(0, start);
  return open;
}

}  // namespace ux
