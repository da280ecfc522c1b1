// The hidden shell's process tree, from its start to its end: one ux-shell
// process (see platform/programs/ux_shell.cpp) and everything it starts.
//
// The shell runs hidden: in a session of its own without a terminal, in
// the start folder it is given, in a UTF-8 locale (ShellLocale) and without
// the variables that make every JVM announce options it picked up. Its
// standard input is one pipe; its standard output and standard error share
// a second one; a third one carries its reports of lines taken and finished
// (descriptor 3 of the shell, "--status-fd 3"). It gets no other descriptor
// of the IDE: the IDE's own ends are close-on-exec, and everything from
// descriptor 4 up is closed in the child.
//
// EndAll ends the shell and everything it started: the shell leads a
// session and a process group of its own, and is the subreaper of what it
// starts, so that a program that left the session (setsid, a daemon) stays
// its descendant. EndAll kills (SIGKILL) the shell's descendants, every
// process left in its session, and then the shell, while the shell is still
// unreaped, so no id can have been given to another process. Linux gives a
// killed process no exit code of the killer's choosing; the shell's wait
// status says "killed by signal 9". Nothing else in the IDE may reap the
// shell (no waitpid(-1), no SIGCHLD set to SIG_IGN).
//
// Not thread-safe: its owner serialises the calls.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/process/spawn.h"

namespace ux {

// Kills (SIGKILL) every live process below root or in root's session, root
// itself excepted, until no new one turns up. Root must be the subreaper of
// what it started for a process that left the session to be found.
void KillDescendants(pid_t root);

// The locale the shell runs in: zh_CN.UTF-8 where it is installed, else
// C.UTF-8.
std::string ShellLocale();

class ShellTree {
 public:
  // The IDE's ends of the shell's pipes: non-blocking and close-on-exec.
  struct Ends {
    Fd input;   // write end of the shell's standard input
    Fd output;  // read end of its standard output and error
    Fd status;  // read end of its reports
  };

  ShellTree() = default;
  ~ShellTree();  // EndAll()
  ShellTree(const ShellTree&) = delete;
  ShellTree& operator=(const ShellTree&) = delete;

  // Creates the pipes and starts the program (as the file system spells it)
  // in the folder (likewise), handing the IDE's ends to `ends`. False when
  // the pipes or the process could not be made (a missing program or
  // folder); then nothing runs. Forgets the last shell, which must have been
  // ended.
  bool Start(const std::string& program, const std::string& folder, Ends& ends);

  // Kills the shell's descendants, its session and its process group
  // (SIGKILL), then the shell, and reaps it. Nothing once it is reaped, or
  // before a successful Start.
  void EndAll();

  // Started, not reaped, and the shell process has not ended.
  bool Alive() const;
  // The shell's process id (it stays after EndAll); -1 before a successful
  // Start.
  pid_t Pid() const { return pid_; }
  // The shell's wait status once EndAll has reaped it.
  std::optional<int> WaitStatus() const { return waitStatus_; }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::optional<int> waitStatus_;
};

}  // namespace ux
