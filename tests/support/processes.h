// What /proc says about processes: which live in a session, whether one is
// still alive, and what the test process itself holds.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" char** environ;

namespace ux::testing {

struct ProcessInfo {
  pid_t pid = -1;
  char state = 0;  // 'Z' for a zombie
  pid_t parent = -1;
  pid_t session = -1;
  std::string name;  // the command name (comm)
};

inline bool ReadProcess(pid_t pid, ProcessInfo& info) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const std::size_t open = stat.find('(');
  const std::size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return false;
  info.pid = pid;
  info.name = stat.substr(open + 1, close - open - 1);
  std::istringstream rest(stat.substr(close + 1));
  int group = 0;
  rest >> info.state >> info.parent >> group >> info.session;
  return static_cast<bool>(rest);
}

// Alive: present in /proc and not a zombie (a killed orphan may wait there
// until whoever adopted it reaps it).
inline bool Alive(pid_t pid) {
  ProcessInfo info;
  return ReadProcess(pid, info) && info.state != 'Z' && info.state != 'X';
}

// The live processes of the session, its leader included.
inline std::vector<ProcessInfo> LiveInSession(pid_t session) {
  std::vector<ProcessInfo> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    ProcessInfo info;
    if (ReadProcess(static_cast<pid_t>(std::atoi(e->d_name)), info) && info.session == session &&
        info.state != 'Z' && info.state != 'X')
      found.push_back(info);
  }
  closedir(proc);
  return found;
}

// The live processes of the session, or below its leader (children of
// children, wherever they went), the leader itself not included.
inline std::vector<ProcessInfo> LiveStartedBy(pid_t leader) {
  std::vector<ProcessInfo> all;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* e = readdir(proc)) {
      ProcessInfo info;
      if (e->d_name[0] >= '1' && e->d_name[0] <= '9' &&
          ReadProcess(static_cast<pid_t>(std::atoi(e->d_name)), info))
        all.push_back(info);
    }
    closedir(proc);
  }
  std::vector<pid_t> below{leader};
  for (bool grew = true; grew;) {
    grew = false;
    for (const ProcessInfo& p : all)
      if (std::find(below.begin(), below.end(), p.parent) != below.end() &&
          std::find(below.begin(), below.end(), p.pid) == below.end()) {
        below.push_back(p.pid);
        grew = true;
      }
  }
  std::vector<ProcessInfo> found;
  for (const ProcessInfo& p : all)
    if (p.pid != leader && p.state != 'Z' && p.state != 'X' &&
        (p.session == leader || std::find(below.begin(), below.end(), p.pid) != below.end()))
      found.push_back(p);
  return found;
}

// The web page processes below this test program (WebKit starts them,
// maybe through a sandbox in between).
inline std::vector<pid_t> PageProcesses() {
  std::vector<pid_t> found;
  for (const ProcessInfo& p : LiveStartedBy(getpid()))
    if (p.name.rfind("WebKitWebProces", 0) == 0) found.push_back(p.pid);
  return found;
}

// A process of the test's own, outside anything the code under test
// started: a sleep in a session of its own. Killed and reaped by the
// destructor.
class Bystander {
 public:
  Bystander() {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char name[] = "sleep";
    char seconds[] = "300";
    char* argv[] = {name, seconds, nullptr};
    if (posix_spawn(&pid_, "/bin/sleep", nullptr, &attr, argv, environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attr);
  }
  ~Bystander() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Bystander(const Bystander&) = delete;
  Bystander& operator=(const Bystander&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

inline std::size_t CountEntries(const char* folder) {
  std::size_t n = 0;
  if (DIR* d = opendir(folder)) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}
inline std::size_t OwnDescriptors() { return CountEntries("/proc/self/fd") - 1; }  // minus the DIR
inline std::size_t OwnThreads() { return CountEntries("/proc/self/task"); }

}  // namespace ux::testing
