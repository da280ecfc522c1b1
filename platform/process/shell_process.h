// The hidden command shell of the console: one ux-shell process (see
// platform/programs/ux_shell.cpp) on pipes, and the thread that reads what
// it prints.
//
// The shell runs hidden: in a session of its own without a terminal, in
// the start folder it is given, in a UTF-8 locale (ShellLocale) and without
// the variables that make every JVM announce options it picked up. So the
// shell, javac and java speak what the file system speaks: file names,
// arguments, sources, System.out and System.in are UTF-8, a folder or class
// named in Chinese is found under its own name, and every character gets
// through. This object is the edge between that and the IDE's code page:
// lines written are converted from the local code page to UTF-8, what the
// shell prints and the lines it reports finished come back converted into
// the local code page (GB18030 holds every character).
// Its standard input is one pipe; its standard output and standard error
// share a second one; a third one carries its reports of lines taken and
// finished (descriptor 3 of the shell, "--status-fd 3"). It gets no other descriptor
// of the IDE: the IDE's own ends are close-on-exec, and everything from
// descriptor 4 up is closed in the child.
//
// Files for the shell's programs are therefore written, found and deleted
// at their UTF-8 names (ux::FileSystemPath), and a .java file holds its
// text in UTF-8.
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

#include "platform/text/text.h"

namespace ux {

// The locale the shell runs in: zh_CN.UTF-8 where it is installed, else
// C.UTF-8.
std::string ShellLocale();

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
    // Output of the shell and of the programs it runs, in the order read,
    // in the local code page: one piece per read of at most kPieceSize
    // bytes, cut at its first zero byte and converted; a character cut
    // between two reads comes whole with the later piece, and bytes that
    // are no UTF-8 become U+FFFD. A piece that is empty after the cut and
    // the conversion is not handed over.
    Receiver onOutput;
    // Each line the shell has finished (its command has ended), without
    // CR LF, in the local code page as it was written. A line's report
    // comes after every piece of what its command printed before it ended.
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

  // Takes the text (local code page) for the shell's standard input, which
  // gets it in UTF-8 (a text that does not convert goes as it is); returns
  // how many bytes of the text it took: all of them while the shell lives,
  // nothing before Start, after Stop, or once the shell has ended. Never
  // waits: what the pipe cannot take now is written, in order, as the pipe
  // drains.
  std::size_t Write(std::string_view text);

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
  // written now are run by the shell itself, not read by a program. Reports
  // the reader has not taken yet are taken here (the reader still hands
  // them over, after the output before them).
  bool Idle();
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
  bool ReadStatusLocked();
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
  std::string queued_;                 // input the pipe has not taken yet (UTF-8)
  Utf8StreamToLocal decoder_;          // the output's conversion (reader thread)
  std::uint64_t linesTaken_ = 0;       // reported by the shell
  std::uint64_t linesFinished_ = 0;    // reported by the shell
  std::string statusPending_;          // report bytes not yet ended by "\n"
  std::vector<std::string> finished_;  // finished lines not yet handed over
  std::atomic<bool> stopping_{false};  // tells the reader to end (with wakeFd_)
  std::optional<int> waitStatus_;
  std::thread reader_;
};

}  // namespace ux
