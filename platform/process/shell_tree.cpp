// The hidden shell's start (pipes, locale, session) and its end (the /proc
// scan for everything it started, the kill, the reaping).
#include "platform/process/shell_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "platform/process/shell_reports.h"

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

}  // namespace

// Kills everything below root and in root's session, round after round
// while new ones turn up (one may have forked meanwhile). Root is the
// subreaper of what it starts: a process that left its session, or whose
// parent ended, is still its descendant while root lives.
void KillDescendants(pid_t root) {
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
      if (pid == root || !ReadLiveProcess(pid, parent, session)) continue;
      children.emplace(parent, pid);
      if (session == root) doomed.push_back(pid);
    }
    closedir(proc);
    for (std::vector<pid_t> next{root}; !next.empty();) {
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
}

namespace {

// Kills everything the shell started, then the shell. The shell is stopped
// first: it starts nothing more, and still adopts. Its process group goes
// last. A shell that ended by itself has handed its orphans to the system;
// its session is still searched.
void KillShellTree(pid_t shell) {
  kill(shell, SIGSTOP);
  KillDescendants(shell);
  kill(-shell, SIGKILL);
  kill(shell, SIGKILL);
}

}  // namespace

ShellTree::~ShellTree() { EndAll(); }

bool ShellTree::Start(const std::string& program, const std::string& folder, Ends& ends) {
  pid_ = -1;
  reaped_ = false;
  waitStatus_.reset();

  Fd inputRead, inputWrite, outputRead, outputWrite, statusRead, statusWrite;
  if (!MakePipe(inputRead, inputWrite) || !MakePipe(outputRead, outputWrite) ||
      !MakePipe(statusRead, statusWrite))
    return false;
  if (!SetNonBlocking(inputWrite.get()) || !SetNonBlocking(outputRead.get()) ||
      !SetNonBlocking(statusRead.get()))
    return false;

  SpawnActions actions;
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok()) return false;
  posix_spawn_file_actions_t* a = actions.get();
  if (posix_spawn_file_actions_adddup2(a, inputRead.get(), STDIN_FILENO) != 0 ||
      posix_spawn_file_actions_adddup2(a, outputWrite.get(), STDOUT_FILENO) != 0 ||
      posix_spawn_file_actions_adddup2(a, outputWrite.get(), STDERR_FILENO) != 0 ||
      posix_spawn_file_actions_adddup2(a, statusWrite.get(), kStatusFd) != 0 ||
      posix_spawn_file_actions_addchdir_np(a, folder.c_str()) != 0 ||
      posix_spawn_file_actions_addclosefrom_np(a, kStatusFd + 1) != 0)
    return false;
  // A session of its own: no controlling terminal, no signals from the
  // IDE's, and one process group that EndAll can end as a whole.
  if (!attributes.DefaultSignals(POSIX_SPAWN_SETSID)) return false;

  std::string path = program;
  std::string statusOption(kShellStatusOption);
  std::string statusNumber = std::to_string(kStatusFd);
  std::string parentOption(kShellParentOption);
  std::string parentNumber = std::to_string(getpid());
  char* argv[] = {path.data(),         statusOption.data(), statusNumber.data(),
                  parentOption.data(), parentNumber.data(), nullptr};
  std::vector<std::string> env = ShellEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), a, attributes.get(), argv, envp.data()) != 0) return false;

  // The child's ends belong to the child alone (they close here with their
  // owners): without them, the output pipe ends once the shell and
  // everything it started have ended.
  ends.input = std::move(inputWrite);
  ends.output = std::move(outputRead);
  ends.status = std::move(statusRead);
  pid_ = pid;
  return true;
}

void ShellTree::EndAll() {
  if (pid_ < 0 || reaped_) return;
  // The shell is still our unreaped child (a zombie at worst), so pid_
  // names it, its process group and its session, and nothing else.
  KillShellTree(pid_);
  int status = 0;
  pid_t r;
  while ((r = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  if (r == pid_) waitStatus_ = status;
}

bool ShellTree::Alive() const {
  if (pid_ < 0 || reaped_) return false;
  // WNOWAIT: look without reaping, so the process id stays ours.
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

}  // namespace ux
