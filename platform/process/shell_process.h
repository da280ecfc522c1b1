// The hidden command shell of the console: one ux-shell process on pipes
// (ShellTree: its start and the end of everything it started), the IDE's
// side of those pipes (ShellChannel: input, output and the shell's reports,
// converted between the local code page and UTF-8), and the thread that
// reads what the shell prints and reports.
//
// Files for the shell's programs are written, found and deleted at their
// UTF-8 names (ux::FileSystemPath), and a .java file holds its text in
// UTF-8: the shell, javac and java speak what the file system speaks.
//
// Input never blocks the caller and is never cut: what the pipe cannot take
// at once waits in a queue, in order, and the reader thread writes it as
// the pipe drains. When the shell ends, what still waits is discarded.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/process/shell_channel.h"
#include "platform/process/shell_tree.h"
#include "platform/text/text.h"

namespace ux {

class ShellProcess {
 public:
  // The largest piece of output handed over at once.
  static constexpr std::size_t kPieceSize = ShellChannel::kPieceSize;

  using Receiver = ShellChannel::Receiver;

  struct Options {
    // The folder the shell starts in, a text of the local code page
    // (the caller passes ux::ShellStartFolder()).
    Text startFolder;
    // The shell program as the file system spells it; empty for
    // ux::ProgramFolder() + "/ux-shell".
    std::string program;
    // Output of the shell and of the programs it runs, in the order read,
    // in the local code page: one piece per read of at most kPieceSize
    // bytes, a zero byte turned into a blank, converted; a character cut
    // between two reads comes whole with the later piece, and bytes that
    // are no UTF-8 (and characters the converter cannot take) become
    // U+FFFD. A piece that is empty after the conversion is not handed
    // over.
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
  // process group (SIGKILL) and reaps it (ShellTree::EndAll), closes the
  // IDE's pipe ends and ends the reader thread.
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
  bool AliveLocked() const;

  mutable std::mutex mutex_;
  Options options_;
  ShellTree tree_;        // the process and everything it started
  ShellChannel channel_;  // its pipes: input and reports under mutex_, output on the reader
  Fd wake_;               // eventfd that wakes the reader (input queued, or Stop)
  bool started_ = false;
  bool stopped_ = false;
  std::atomic<bool> stopping_{false};  // tells the reader to end (with wake_)
  std::thread reader_;
};

}  // namespace ux
