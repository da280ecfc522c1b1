// The hidden command shell of the console: one ux-shell process (see
// platform/programs/ux_shell.cpp) on pipes, and the thread that reads what
// it prints.
//
// The shell runs hidden: in a session of its own without a terminal, in
// the start folder it is given, with LC_ALL=zh_CN.GBK, so javac reads GBK
// sources, java prints GBK into the pipe and reads GBK from it, and every
// byte between the IDE and the shell is a text of the local code page.
// Its standard input is one pipe; its standard output and standard error
// share a second one; a third one carries its reports of lines taken and
// finished (descriptor 3 of the shell, "--status-fd 3"). It gets no other descriptor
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
// Stop ends the shell and everything it started: the shell leads a session
// and a process group of its own, and is the subreaper of what it starts, so
// that a program that left the session (setsid, a daemon) stays its
// descendant. Stop kills (SIGKILL) the shell's descendants, every process
// left in its session, and then the shell, while the shell is still
// unreaped, so no id can have been given to another process. Linux gives a killed
// process no exit code of the killer's choosing; the shell's wait status
// says "killed by signal 9". Nothing else in the IDE may reap the shell (no
// waitpid(-1), no SIGCHLD set to SIG_IGN).
//
// Input never blocks the caller and is never cut: what the pipe cannot take
// at once waits in a queue, in order, and the reader thread writes it as
// the pipe drains. When the shell ends, what still waits is discarded.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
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
  };

  ShellProcess() = default;
  ~ShellProcess();  // Stop()
  ShellProcess(const ShellProcess&) = delete;
  ShellProcess& operator=(const ShellProcess&) = delete;

  // Creates the pipes, starts the shell and the reader thread: false when
  // a shell runs (started and not stopped), or when the pipes, the shell (a
  // missing program or start folder) or the thread could not be made; then
  // nothing is left running and Write does nothing. After Stop, or after a
  // failed start, Start makes a new shell.
  bool Start(Options options);

  // Takes the bytes for the shell's standard input; returns how many it
  // took: all of them while the shell lives, nothing before Start, after
  // Stop, or once the shell has ended. Never waits: what the pipe cannot
  // take now is written, in order, as the pipe drains.
  std::size_t Write(std::string_view bytes);

  // Ends the shell for good: kills its descendants, its session and its
  // process group (SIGKILL) and reaps it, closes the IDE's pipe ends and ends the reader thread.
  // When Stop returns no callback runs and none will. Safe to call again,
  // before Start, and after the shell ended by itself. The destructor calls
  // it.
  void Stop();

  bool Started() const;  // the last Start succeeded (stays true after Stop)
  bool Stopped() const;  // Stop has ended the shell of the last Start
  // Started, not stopped, and the shell process has not ended.
  bool Running() const;
  // Running, and waiting at its prompt: every line it took is finished and
  // reported, and no byte waits for it in the queue or the pipe. Lines
  // written now are run by the shell itself, not read by a program.
  bool Idle() const;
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
  bool DrainInput();
  void DiscardInput();
  bool AliveLocked() const;
  void CloseAll();

  mutable std::mutex mutex_;
  Options options_;
  int inputFd_ = -1;   // write end of the shell's standard input, non-blocking
  int outputFd_ = -1;  // read end of its standard output and error, non-blocking
  int statusFd_ = -1;  // read end of its reports, non-blocking
  int wakeFd_ = -1;    // eventfd that wakes the reader (input queued, or Stop)
  pid_t pid_ = -1;
  bool started_ = false;
  bool stopped_ = false;
  bool inputEnded_ = false;            // the shell has ended, or nobody reads its input
  std::string queued_;                 // input the pipe has not taken yet
  std::uint64_t linesTaken_ = 0;       // reported by the shell
  std::uint64_t linesFinished_ = 0;    // reported by the shell
  std::atomic<bool> stopping_{false};  // tells the reader to end (with wakeFd_)
  std::optional<int> waitStatus_;
  std::thread reader_;
};

}  // namespace ux
