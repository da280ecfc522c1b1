// The hidden command shell of the console: one ux-shell process (see
// platform/programs/ux_shell.cpp) on pipes, and the thread that reads what
// it prints.
//
// The shell runs hidden: in a session of its own without a terminal, in
// the start folder it is given, with LC_ALL=zh_CN.GBK, so javac reads GBK
// sources, java prints GBK into the pipe and reads GBK from it, and every
// byte between the IDE and the shell is a text of the local code page.
// Its standard input is one pipe; its standard output and standard error
// share a second one; a third one carries its reports of finished lines
// (descriptor 3 of the shell, "--status-fd 3"). It gets no other descriptor
// of the IDE: the IDE's own ends are close-on-exec, and everything from
// descriptor 4 up is closed in the child.
//
// Files for the shell's programs. Under the GBK locale javac and java spell
// file names in GBK (sun.jnu.encoding), while ux::files spells the IDE's
// paths in UTF-8. The run and build handlers therefore:
//   - accept a class name only when IsJavaClassName (shell_text.h) does;
//   - write and delete the .java (and delete the .class) at
//     ShellFileSystemPath(folder, name + ".java"): the folder as ux::files
//     spells it, the file name in GBK bytes (WriteWholeFileAtSystemPath,
//     DeleteFileAtSystemPath in files.h). A class 你好 is then the file
//     whose name is the four GBK bytes of 你好 plus ".java", javac writes
//     你好.class the same way, and "java '你好'" finds it;
//   - quote every path and name with QuoteForShell, and send the folder
//     with the shell's own "cd", which looks a folder up the way ux::files
//     does. Lines, each followed by CR LF:
//         cd '<program folder>/temporary'
//         javac '<class>.java'
//         java '<class>'
//     The order javac '<folder>/<class>.java', cd, java works as well as
//     long as the folder's path is ASCII (javac spells the whole path in
//     GBK, and a folder named in UTF-8 is not there under that spelling).
//
// Stop ends only the shell process: with SIGKILL (Linux gives a killed
// process no exit code of the killer's choosing; its wait status says
// "killed by signal 9"). Programs the shell has started (a java waiting
// for input) keep running, but what they print reaches no one. The shell
// stays unreaped (a zombie, if it ends by itself) until Stop, so its
// process id cannot be given to another process before Stop kills it.
// Nothing else in the IDE may reap it (no waitpid(-1), no SIGCHLD set to
// SIG_IGN).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/text.h"

namespace ux {

class ShellProcess {
 public:
  // The largest piece of output handed over at once.
  static constexpr std::size_t kPieceSize = 260;

  using Receiver = std::function<void(std::string)>;

  struct Options {
    // The folder the shell starts in, a text of the local code page
    // (the caller passes ux::ShellStartFolder()).
    Text startFolder;
    // The shell program as the file system spells it; empty for
    // ux::ProgramFolder() + "/ux-shell".
    std::string program;
    // Output of the shell and of the programs it runs, in the order read:
    // one piece per read of at most kPieceSize bytes, cut at its first zero
    // byte; a piece that is empty after the cut is not handed over. No byte
    // is carried from one read to the next, so a GBK character may be split
    // between two pieces.
    Receiver onOutput;
    // Each line the shell has finished (its command has ended), without
    // CR LF. A line's report comes after every piece of what its command
    // printed before it ended.
    Receiver onLineFinished;
    // How long Write may wait for room in a full input pipe.
    std::chrono::milliseconds writeWait{500};
  };

  ShellProcess() = default;
  ~ShellProcess();  // Stop()
  ShellProcess(const ShellProcess&) = delete;
  ShellProcess& operator=(const ShellProcess&) = delete;

  // Creates the pipes, starts the shell and the reader thread. Once only:
  // false when it was called before, or when the pipes, the shell (a
  // missing program or start folder) or the thread could not be made; then
  // nothing is left running and Write does nothing.
  bool Start(Options options);

  // Writes the bytes into the shell's standard input; returns how many the
  // pipe took. Never blocks for good: when the pipe is full (nobody reads
  // it), it waits at most writeWait in all for room and drops the rest. Does
  // nothing before Start, after Stop, or when the shell and all programs
  // that held its input have ended.
  std::size_t Write(std::string_view bytes);

  // Ends the shell for good: kills it (SIGKILL) and reaps it, closes the
  // IDE's pipe ends and ends the reader thread. When Stop returns no
  // callback runs and none will. Safe to call again, before Start, and
  // after the shell ended by itself. The destructor calls it.
  void Stop();

  bool Started() const;  // Start succeeded (stays true after Stop)
  bool Stopped() const;  // Stop has ended a started shell
  // Started, not stopped, and the shell process has not ended.
  bool Running() const;
  // The shell's process id; -1 before a successful Start.
  pid_t Pid() const;
  // The shell's wait status (waitpid) once Stop has reaped it.
  std::optional<int> WaitStatus() const;

  // Write, Stop and the queries may be called from any thread (they are
  // serialised). The callbacks run on the reader thread, one at a time, in
  // order; they must return without waiting for the thread that calls Stop
  // and must not call this object (hand the piece to the GUI thread, e.g.
  // through its queue, and return).

 private:
  void ReadLoop();
  bool DrainOutput();
  bool ReadStatus(std::string& pending, std::vector<std::string>& finished);
  void CloseAll();

  mutable std::mutex mutex_;
  Options options_;
  int inputFd_ = -1;   // write end of the shell's standard input, non-blocking
  int outputFd_ = -1;  // read end of its standard output and error, non-blocking
  int statusFd_ = -1;  // read end of its reports, non-blocking
  int wakeFd_ = -1;    // eventfd that tells the reader to end
  pid_t pid_ = -1;
  bool attempted_ = false;  // Start was called
  bool started_ = false;
  bool stopped_ = false;
  std::atomic<bool> stopping_{false};  // tells the reader to end (with wakeFd_)
  std::optional<int> waitStatus_;
  std::thread reader_;
};

}  // namespace ux
