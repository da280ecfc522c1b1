// What /proc says about processes: which live in a session, whether one is
// still alive, and what the test process itself holds.
#pragma once

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// Every live process.
inline std::vector<ProcessInfo> LiveProcesses() {
  std::vector<ProcessInfo> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    ProcessInfo info;
    if (ReadProcess(static_cast<pid_t>(std::atoi(e->d_name)), info) && info.state != 'Z' &&
        info.state != 'X')
      found.push_back(info);
  }
  closedir(proc);
  return found;
}

// The live processes of the session, its leader included.
inline std::vector<ProcessInfo> LiveInSession(pid_t session) {
  std::vector<ProcessInfo> found;
  for (const ProcessInfo& info : LiveProcesses())
    if (info.session == session) found.push_back(info);
  return found;
}

// The web page processes below this test program (WebKit starts them,
// maybe through a sandbox in between).
inline std::vector<pid_t> PageProcesses() {
  std::map<pid_t, ProcessInfo> all;
  for (const ProcessInfo& info : LiveProcesses()) all[info.pid] = info;
  std::vector<pid_t> found;
  for (const auto& [pid, info] : all) {
    if (info.name.rfind("WebKitWebProces", 0) != 0) continue;
    for (pid_t up = info.parent; up > 1 && all.count(up); up = all[up].parent) {
      if (up == getpid()) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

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
