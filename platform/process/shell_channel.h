// The IDE's side of the hidden shell's pipes: the input queue, the output's
// conversion and the shell's reports of lines taken and finished.
//
// The shell, javac and java speak what the file system speaks (UTF-8); this
// is the edge between that and the IDE's code page: lines written are
// converted from the local code page to UTF-8, what the shell prints and
// the lines it reports finished come back converted into the local code
// page (GB18030 holds every character).
//
// Input is never cut: what the pipe cannot take at once waits in a queue,
// in order, and is written as the pipe drains. Once nobody reads the input
// any more, what still waits is discarded.
//
// The shell reports on its status pipe the lines it has taken and finished
// (platform/process/shell_reports.h).
//
// Not thread-safe: the input and the reports are used under the owner's
// lock; the output is read by the owner's reader thread alone.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/spawn.h"
#include "platform/text/text.h"

namespace ux {

class ShellChannel {
 public:
  // The largest piece of output handed over at once.
  static constexpr std::size_t kPieceSize = 260;

  using Receiver = std::function<void(std::string)>;

  ShellChannel() = default;
  ShellChannel(const ShellChannel&) = delete;
  ShellChannel& operator=(const ShellChannel&) = delete;

  // Takes the IDE's non-blocking ends of a new shell's pipes (the write end
  // of its input, the read ends of its output and of its reports) and
  // forgets what the last shell left: its queue, its counts, its reports
  // and an unfinished character of its output.
  void Open(Fd input, Fd output, Fd status);
  // Closes the ends.
  void Close();

  int inputFd() const { return input_.get(); }
  int outputFd() const { return output_.get(); }
  int statusFd() const { return status_.get(); }

  // Queues the text (local code page) in UTF-8 (a text that does not
  // convert goes as it is) and writes what the pipe takes now. False when
  // nobody reads the input any more.
  bool Queue(std::string_view localText);
  // Writes queued input until the pipe is full. False when nobody reads the
  // input any more (the shell and every program that held it have ended);
  // the queue is then discarded.
  bool DrainInput();
  // Discards what waits, and takes no more.
  void DiscardInput();
  bool InputEnded() const { return inputEnded_; }
  // Input waits in the queue for the pipe.
  bool InputWaiting() const { return !inputEnded_ && !queued_.empty(); }
  // Every byte written has been read from the pipe: nothing waits in the
  // queue or in the pipe.
  bool InputAllRead() const;

  // Reads the report pipe until it is empty, counts the lines taken and
  // keeps every finished line (local code page) for TakeFinished. False
  // once the pipe has ended.
  bool ReadReports();
  std::vector<std::string> TakeFinished();
  std::size_t FinishedKept() const { return finished_.size(); }
  // Every line taken is reported finished, and no report waits in the pipe.
  bool AllLinesFinished() const;

  // Reads the output pipe until it is empty, handing each read, converted,
  // to the receiver: one piece per read of at most kPieceSize bytes, a zero
  // byte in it turned into a blank; a character cut between two reads comes
  // whole with the later piece, and bytes that are no UTF-8 (and characters
  // the converter cannot take) become U+FFFD. A piece that is empty after
  // the conversion is not handed over.
  // True when the output has ended (a read returned nothing or failed);
  // false when the pipe is empty for now, or once `stop` is set.
  bool DrainOutput(const Receiver& receiver, const std::atomic<bool>& stop);

 private:
  Fd input_;
  Fd output_;
  Fd status_;
  bool inputEnded_ = false;            // nobody reads the input any more
  std::string queued_;                 // input the pipe has not taken yet (UTF-8)
  Utf8StreamToLocal decoder_;          // the output's conversion
  std::uint64_t linesTaken_ = 0;       // reported by the shell
  std::uint64_t linesFinished_ = 0;    // reported by the shell
  std::string reportPending_;          // report bytes not yet ended by "\n"
  std::vector<std::string> finished_;  // finished lines not yet taken
};

}  // namespace ux
