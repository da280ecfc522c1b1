#include "runner/shell_handlers.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ide/globals.h"
#include "ide/toast.h"
#include "platform/process/shell_process.h"
#include "platform/runtime/window_model.h"
#include "platform/text/files.h"
#include "platform/text/settings.h"

namespace ux {
namespace {

Unit& OutputBox() { return Ui().U("MainWindow", "编辑框EX1"); }

// Work from the reader thread reaches the GUI thread through the loop, in
// order; it finds nothing to do once the runtime is gone.
void OnGuiThread(std::function<void()> fn) {
  Ui().loop().Post([fn = std::move(fn)] {
    if (UiAvailable()) fn();
  });
}

class ConsoleFeed;

// The console's side of the shell, on the GUI thread: the feed of the shell
// now running, the holds on the console and the feeds whose delivery waits
// for them, the files waiting for their lines, and whether the main window
// has gone. One object (Console()) holds it and alone changes it, from its
// first use to the program's exit.
class ShellConsole {
 public:
  // The shell start: pipes, process, reader. The first shell's reader
  // begins with an empty output box, queued before anything it reads. A
  // shell that takes another's place leaves the box alone: a build keeps
  // what it shows.
  void StartShell(bool emptyConsole);
  // Stop without its test and its toast: the shell and everything it
  // started end, what it printed and the console has not shown yet goes,
  // and the files waiting for its lines go.
  void EndShell();

  // A build has sent its lines to the shell now running.
  void BuildStarted() { built_ = true; }
  // What a build started (the compiler, the program) still runs.
  bool BuildRunning() const { return built_ && g_shell && !g_shell->Idle(); }

  // The main window has gone: no shell is started again until the console
  // is opened anew.
  void Close() { closed_ = true; }
  void Open() { closed_ = false; }
  bool Closed() const { return closed_; }

  // Deletes the file once the shell has finished the line; at once when no
  // shell runs.
  void DeleteWhenFinished(const Text& line, const std::string& fileSystemPath);
  // The shell has finished the line: the files waiting for it go.
  void LineFinished(const Text& line);

  void Hold() { ++holds_; }
  // The last hold's end delivers what the held feeds have gathered.
  void Release();
  // While the console is held, keeps the feed for the hold's end: true then.
  bool KeepWhileHeld(std::weak_ptr<ConsoleFeed> feed);

 private:
  struct PendingDelete {
    Text line;
    std::string path;
  };

  void DeleteAllPending();

  // The feed of the shell now running. The shell's callbacks own it, so it
  // ends with the shell object, after the reader thread, or when a new
  // shell takes its place: what the old shell printed and the console has
  // not shown yet then goes.
  std::weak_ptr<ConsoleFeed> feed_;
  int holds_ = 0;
  std::vector<std::weak_ptr<ConsoleFeed>> held_;  // feeds whose delivery waits for the hold
  std::vector<PendingDelete> pendingDeletes_;
  bool closed_ = false;
  bool built_ = false;  // a build since the shell started
};

ShellConsole& Console() {
  static ShellConsole console;
  return console;
}

// What the shell prints reaches the console in batches. One queued task per
// piece kept the GUI thread's queue never empty while a program printed
// fast, and nothing the loop runs after posted work (layout, painting, the
// editors' pages) got a turn until the program had finished. So at most one
// batch waits in the queue, batches come no faster than a screen's frames,
// and a program that prints faster than the console takes it in waits at
// its pipe, as at a terminal, instead of piling up here.
class ConsoleFeed : public std::enable_shared_from_this<ConsoleFeed> {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kFrame = std::chrono::milliseconds(16);
  static constexpr std::size_t kMostWaiting = 1 << 18;
  // The shell's callbacks must not wait for the thread that stops it. Stop
  // and the main window's end release the reader first; a reader nobody
  // released (the shell object deleted at exit) waits no longer than this.
  static constexpr auto kLongestWait = std::chrono::milliseconds(200);

  explicit ConsoleFeed(ShellConsole& console) : console_(console) {}
  ~ConsoleFeed() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    wake_.notify_all();
    if (pacer_.joinable()) pacer_.join();
  }

  // Reader thread.
  void Output(std::string piece) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, kLongestWait,
                   [&] { return waiting_ < kMostWaiting || released_ || ending_; });
    waiting_ += piece.size();
    if (batch_.empty() || batch_.back().lineFinished)
      batch_.push_back({false, std::move(piece)});
    else
      batch_.back().bytes += piece;
    StartPacer();
    wake_.notify_all();
  }

  // Reader thread: after everything printed before it.
  void LineFinished(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    batch_.push_back({true, std::move(line)});
    StartPacer();
    wake_.notify_all();
  }

  // Before Stop: a reader waiting for room goes on, so Stop can end it.
  void ReleaseReader() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
  }

  // After Stop: what was read and not yet shown goes, rather than reach the
  // console after the program has gone.
  void Discard() {
    std::lock_guard<std::mutex> lock(mutex_);
    batch_.clear();
    waiting_ = 0;
  }

  // GUI thread. The next batch waits a frame's time from when the loop has
  // done this one's ready work (a layout or painting ready by then
  // included), so a frame that falls due meanwhile is painted between two
  // batches; one the toolkit holds back longer may come after the next.
  // While the console is held the batch goes on filling (the pacer posts no
  // other delivery meanwhile) and is delivered when the hold ends.
  void Deliver() {
    if (console_.KeepWhileHeld(weak_from_this())) return;
    std::vector<Entry> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(batch_);
      waiting_ = 0;
    }
    wake_.notify_all();
    for (Entry& e : batch) {
      if (e.lineFinished)
        console_.LineFinished(e.bytes);
      else
        OutputBox().AppendText(e.bytes);
    }
    Ui().loop().PostAfterFrame([self = weak_from_this()] {
      if (auto feed = self.lock()) feed->Delivered();
    });
  }

 private:
  struct Entry {
    bool lineFinished;
    std::string bytes;  // output, or the finished line
  };

  void StartPacer() {
    if (!pacer_.joinable()) pacer_ = std::thread([this] { Pace(); });
  }

  void Pace() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return ending_ || (!batch_.empty() && !queued_); });
      if (ending_) return;
      if (wake_.wait_until(lock, lastDelivery_ + kFrame, [&] { return ending_; })) return;
      queued_ = true;
      lock.unlock();
      OnGuiThread([self = weak_from_this()] {
        if (auto feed = self.lock()) feed->Deliver();
      });
      lock.lock();
    }
  }

  void Delivered() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_ = false;
      lastDelivery_ = Clock::now();
    }
    wake_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Entry> batch_;
  std::size_t waiting_ = 0;  // output bytes in batch_
  bool queued_ = false;      // a delivery waits in the GUI thread's queue
  bool released_ = false;
  bool ending_ = false;
  Clock::time_point lastDelivery_{};
  std::thread pacer_;
  ShellConsole& console_;
};

void ShellConsole::StartShell(bool emptyConsole) {
  ShellProcess::Options options;
  options.startFolder = ShellStartFolder();
  auto feed = std::make_shared<ConsoleFeed>(*this);
  feed_ = feed;
  options.onOutput = [feed](std::string piece) { feed->Output(std::move(piece)); };
  options.onLineFinished = [feed](std::string line) { feed->LineFinished(std::move(line)); };
  auto started = std::make_shared<bool>(false);
  if (emptyConsole) {
    OnGuiThread([started] {
      if (*started) OutputBox().SetText("");
    });
  }
  *started = g_shell && g_shell->Start(std::move(options));
}

void ShellConsole::EndShell() {
  // A reader waiting for room in the feed goes on, so Stop can end it.
  std::shared_ptr<ConsoleFeed> feed = feed_.lock();
  if (feed) feed->ReleaseReader();
  if (g_shell) g_shell->Stop();
  if (feed) feed->Discard();
  built_ = false;
  DeleteAllPending();
}

void ShellConsole::DeleteWhenFinished(const Text& line, const std::string& fileSystemPath) {
  if (g_shell && g_shell->Running())
    pendingDeletes_.push_back({line, fileSystemPath});
  else
    DeleteFileAtSystemPath(fileSystemPath);
}

void ShellConsole::LineFinished(const Text& line) {
  std::vector<PendingDelete> keep;
  for (auto& p : pendingDeletes_) {
    if (p.line == line)
      DeleteFileAtSystemPath(p.path);
    else
      keep.push_back(std::move(p));
  }
  pendingDeletes_ = std::move(keep);
}

void ShellConsole::DeleteAllPending() {
  for (const auto& p : pendingDeletes_) DeleteFileAtSystemPath(p.path);
  pendingDeletes_.clear();
}

void ShellConsole::Release() {
  if (--holds_ > 0) return;
  std::vector<std::weak_ptr<ConsoleFeed>> held;
  held.swap(held_);
  for (auto& weak : held)
    if (auto feed = weak.lock()) feed->Deliver();
}

bool ShellConsole::KeepWhileHeld(std::weak_ptr<ConsoleFeed> feed) {
  if (holds_ <= 0) return false;
  held_.push_back(std::move(feed));
  return true;
}

}  // namespace

ConsoleHold::ConsoleHold() { Console().Hold(); }

ConsoleHold::~ConsoleHold() { Console().Release(); }

void StartCommandShell() {
  Console().Open();
  Console().StartShell(true);
  g_runState = kRunStateStart;
}

void UseIdleShell() {
  if (!g_shell || Console().Closed() || g_shell->Idle()) return;
  Console().EndShell();
  Console().StartShell(false);
}

void SendShellCommand(const Text& line) {
  if (!g_shell || Console().Closed()) return;
  // A shell that was stopped or has ended by itself is replaced.
  if (!g_shell->Running()) {
    Console().EndShell();
    Console().StartShell(false);
  }
  g_shell->Write(line + "\r\n");
}

void DeleteWhenShellFinished(const Text& line, const std::string& fileSystemPath) {
  Console().DeleteWhenFinished(line, fileSystemPath);
}

void BuildStartedInShell() { Console().BuildStarted(); }

// A program that build started is ended as a run's is.
void StopRunningProgram() {
  if (g_runState != kRunStateRan && !Console().BuildRunning()) {
    ShowToast("没 有 正 在 运 行 的 程 序 哦 !");
    return;
  }
  Console().EndShell();
  g_runState = kRunStateStart;
}

void OnMainWindowClosing() {
  Console().Close();
  Console().EndShell();
}

void RegisterShellHandlers(HandlerTable& table) {
  table.Add("StopRunningProgram", &StopRunningProgram);
  table.Add("OnMainWindowClosing", &OnMainWindowClosing);
}

}  // namespace ux
