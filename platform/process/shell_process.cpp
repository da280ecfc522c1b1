#include "platform/process/shell_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/text/files.h"
#include "platform/process/spawn.h"

extern char** environ;

namespace ux {
namespace {

// The locales the shell and the JDK may run in, the first one installed:
// UTF-8, the file system's spelling, so that javac and java find files and
// folders named in Chinese and every character gets through; Chinese
// messages where the system has them.
constexpr const char* kShellLocales[] = {"zh_CN.UTF-8", "C.UTF-8"};
// Options every JVM would announce on its standard error ("Picked up ...").
constexpr std::string_view kJvmOptionVariables[] = {
    "JAVA_TOOL_OPTIONS=", "JDK_JAVA_OPTIONS=", "_JAVA_OPTIONS="};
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

bool LocaleInstalled(const char* name) {
  locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (l == static_cast<locale_t>(0)) return false;
  freelocale(l);
  return true;
}

}  // namespace

std::string ShellLocale() {
  static const std::string chosen = [] {
    for (const char* name : kShellLocales)
      if (LocaleInstalled(name)) return std::string(name);
    return std::string("C.UTF-8");  // built into the C library since glibc 2.35
  }();
  return chosen;
}

namespace {

// The IDE's environment with the shell's locale in place of LC_ALL, and
// without the JVM option variables.
std::vector<std::string> ShellEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry = *e;
    if (entry.starts_with("LC_ALL=")) continue;
    if (std::any_of(std::begin(kJvmOptionVariables), std::end(kJvmOptionVariables),
                    [&](std::string_view v) { return entry.starts_with(v); }))
      continue;
    env.emplace_back(entry);
  }
  env.push_back("LC_ALL=" + ShellLocale());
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

// Bytes waiting in a pipe (either end); -1 when it cannot be told.
int Unread(int fd) {
  int n = 0;
  return fd >= 0 && ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

void Wake(int eventFd) {
  const std::uint64_t one = 1;
  ssize_t ignored = write(eventFd, &one, sizeof one);
  (void)ignored;
}

// A live process as /proc/<pid>/stat tells it: its parent and its session
// (the fourth and sixth fields, after the name in parentheses, which may
// hold blanks and parentheses itself). False for a zombie or a process
// that is gone.
bool ReadLiveProcess(pid_t pid, pid_t& parent, pid_t& session) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[512];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  buf[n] = '\0';
  const char* p = std::strrchr(buf, ')');
  int ppid = 0, pgrp = 0, sid = 0;
  char state = 0;
  if (!p || std::sscanf(p + 1, " %c %d %d %d", &state, &ppid, &pgrp, &sid) != 4) return false;
  parent = static_cast<pid_t>(ppid);
  session = static_cast<pid_t>(sid);
  return state != 'Z' && state != 'X';
}

// Kills everything the shell started, then the shell. ux-shell is the
// subreaper of what it starts: a process that left the shell's session, or
// whose parent ended, is still its descendant while the shell lives. So the
// shell is stopped first (it starts nothing more, and still adopts), its
// descendants and the rest of its session are killed round after round
// while new ones turn up (one may have forked meanwhile), and the shell
// and its process group go last. A shell that ended by itself has handed
// its orphans to the system; its session is still searched.
void KillShellTree(pid_t shell) {
  kill(shell, SIGSTOP);
  std::set<pid_t> killed;
  for (int round = 0; round < 50; ++round) {
    DIR* proc = opendir("/proc");
    if (!proc) break;
    std::multimap<pid_t, pid_t> children;
    std::vector<pid_t> doomed;
    while (dirent* e = readdir(proc)) {
      if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
      const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
      pid_t parent = 0, session = 0;
      if (pid == shell || !ReadLiveProcess(pid, parent, session)) continue;
      children.emplace(parent, pid);
      if (session == shell) doomed.push_back(pid);
    }
    closedir(proc);
    for (std::vector<pid_t> next{shell}; !next.empty();) {
      const pid_t parent = next.back();
      next.pop_back();
      for (auto [c, end] = children.equal_range(parent); c != end; ++c) {
        doomed.push_back(c->second);
        next.push_back(c->second);
      }
    }
    bool found = false;
    for (pid_t pid : doomed) {
      kill(pid, SIGKILL);
      if (killed.insert(pid).second) found = true;
    }
    if (!found) break;
  }
  kill(-shell, SIGKILL);
  kill(shell, SIGKILL);
}

}  // namespace

ShellProcess::~ShellProcess() { Stop(); }

bool ShellProcess::Start(Options options) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_ && !stopped_) return false;
  // What the last shell left: its callbacks (the reader has ended), its
  // counts and its wait status.
  started_ = false;
  stopped_ = false;
  stopping_ = false;
  inputEnded_ = false;
  queued_.clear();
  decoder_ = Utf8StreamToLocal();
  linesTaken_ = linesFinished_ = 0;
  statusPending_.clear();
  finished_.clear();
  waitStatus_.reset();
  pid_ = -1;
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
  // A session of its own: no controlling terminal, no signals from the
  // IDE's, and one process group that Stop can end as a whole.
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
    KillShellTree(pid_);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    CloseAll();
    return false;
  }
  started_ = true;
  return true;
}

std::size_t ShellProcess::Write(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_ || stopped_ || inputEnded_ || text.empty()) return 0;
  const bool wasEmpty = queued_.empty();
  queued_.append(LocalToUtf8OrAsIs(text));
  // What the pipe takes now goes at once; the reader writes the rest.
  if (wasEmpty && !DrainInput()) return 0;
  if (!queued_.empty()) Wake(wakeFd_);
  return text.size();
}

// With mutex_ held: writes queued input until the pipe is full. False when
// nobody reads the input any more (the shell and every program that held
// it have ended); the queue is then discarded.
bool ShellProcess::DrainInput() {
  SigpipeGuard guard;
  while (!queued_.empty()) {
    const ssize_t n = write(inputFd_, queued_.data(), queued_.size());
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

void ShellProcess::DiscardInput() {
  inputEnded_ = true;
  queued_.clear();
  queued_.shrink_to_fit();
}

void ShellProcess::Stop() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_ || stopped_) return;
  stopped_ = true;
  DiscardInput();
  // The shell is still our unreaped child (a zombie at worst), so pid_
  // names it, its process group and its session, and nothing else.
  KillShellTree(pid_);
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r == pid_) waitStatus_ = status;

  // A program outside the session may still hold the output pipe's write
  // end, so its read end need not report an end: wake the reader instead.
  stopping_ = true;
  Wake(wakeFd_);
  std::thread reader = std::move(reader_);
  if (reader.joinable() && reader.get_id() == std::this_thread::get_id()) {
    // Called from a callback, against the rules: the reader ends once the
    // callback returns, touching no descriptor; it keeps its own.
    reader.detach();
    CloseFd(wakeFd_);
    return;
  }
  // The reader takes mutex_ to write input and count reports.
  lock.unlock();
  if (reader.joinable()) reader.join();
  lock.lock();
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

bool ShellProcess::AliveLocked() const {
  if (!started_ || stopped_) return false;
  // WNOWAIT: look without reaping, so the process id stays ours.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

bool ShellProcess::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return AliveLocked();
}

bool ShellProcess::Idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!AliveLocked() || inputEnded_ || !queued_.empty()) return false;
  // The input first: once it is empty (and nothing is written, mutex_ is
  // held) the shell can take no more, and every line it took beyond its
  // first byte has its report written.
  if (Unread(inputFd_) != 0) return false;
  // A program that has just ended has its report in the pipe, perhaps not
  // yet taken by the reader: take it now rather than call the shell busy.
  const std::size_t handedOver = finished_.size();
  ReadStatusLocked();
  if (finished_.size() != handedOver) Wake(wakeFd_);
  return Unread(statusFd_) == 0 && linesTaken_ == linesFinished_;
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
// until it ends; Stop closes them only after joining it. It writes queued
// input under mutex_.
void ShellProcess::ReadLoop() {
  bool statusOpen = statusFd_ >= 0;
  while (!stopping_) {
    bool wantInput;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wantInput = !queued_.empty() && !inputEnded_;
    }
    pollfd fds[4] = {{wakeFd_, POLLIN, 0},
                     {outputFd_, POLLIN, 0},
                     {statusOpen ? statusFd_ : -1, POLLIN, 0},
                     {wantInput ? inputFd_ : -1, POLLOUT, 0}};
    if (poll(fds, 4, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (stopping_) return;
    if (fds[0].revents != 0) {
      std::uint64_t count = 0;
      ssize_t ignored = read(wakeFd_, &count, sizeof count);
      (void)ignored;
      if (stopping_) return;
    }
    if (fds[3].revents != 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!stopped_ && !inputEnded_) DrainInput();
    }
    // Reports first, output next: everything a command printed before the
    // shell reported its line is in the output pipe by now, so it is handed
    // over before the report.
    // Idle may have taken reports too: they are handed over here as well,
    // after the output drained below.
    std::vector<std::string> finished;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (statusOpen && fds[2].revents != 0) statusOpen = ReadStatusLocked();
      // Without the report pipe the shell has ended, and what its input
      // still waited for goes.
      if (!statusOpen) DiscardInput();
      finished.swap(finished_);
    }
    const bool ended = DrainOutput();
    // The output ends only when the shell has ended: its last reports are
    // all written.
    if (ended && statusOpen) {
      std::lock_guard<std::mutex> lock(mutex_);
      ReadStatusLocked();
      for (std::string& line : finished_) finished.push_back(std::move(line));
      finished_.clear();
    }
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
      std::string piece =
          decoder_.Feed(UpToZero(std::string_view(buf, static_cast<std::size_t>(n))));
      if (!piece.empty() && options_.onOutput) options_.onOutput(std::move(piece));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (std::string rest = decoder_.Finish(); !rest.empty() && options_.onOutput)
      options_.onOutput(std::move(rest));
    return true;
  }
  return false;
}

// With mutex_ held: reads the report pipe until it is empty, counts the
// lines taken and queues every finished line in finished_ for the reader.
// False once the pipe has ended.
bool ShellProcess::ReadStatusLocked() {
  if (statusFd_ < 0) return false;
  std::string& pending = statusPending_;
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
  for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string_view record(pending.data() + start, end - start);
    if (record == "T") {
      ++linesTaken_;
    } else if (!record.empty() && record[0] == 'D') {
      ++linesFinished_;
      const std::string_view line = record.substr(1);
      const Text local = Utf8ToLocal(line);
      finished_.emplace_back(local.empty() ? Text(line) : local);
    }
  }
  pending.erase(0, start);
  return open;
}

}  // namespace ux
