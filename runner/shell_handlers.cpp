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
#include "platform/text/files.h"
#include "platform/text/settings.h"
#include "platform/process/shell_process.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

Unit& OutputBox() { return Ui().U("MainWindow", "编辑框EX1"); }

struct PendingDelete {
  Text line;
  std::string path;
};
std::vector<PendingDelete> g_pendingDeletes;  // GUI thread only

void DeleteAllPending() {
  for (const auto& p : g_pendingDeletes) DeleteFileAtSystemPath(p.path);
  g_pendingDeletes.clear();
}

void OnLineFinished(const Text& line) {
  std::vector<PendingDelete> keep;
  for (auto& p : g_pendingDeletes) {
    if (p.line == line)
      DeleteFileAtSystemPath(p.path);
    else
      keep.push_back(std::move(p));
  }
  g_pendingDeletes = std::move(keep);
}

// Work from the reader thread reaches the GUI thread through the loop, in
// order; it finds nothing to do once the runtime is gone.
void OnGuiThread(std::function<void()> fn) {
  Ui().loop().Post([fn = std::move(fn)] {
    if (UiAvailable()) fn();
  });
}

class ConsoleFeed;
int g_consoleHolds = 0;                          // GUI thread only
std::vector<std::weak_ptr<ConsoleFeed>> g_held;  // feeds whose delivery waits for the hold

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

  // GUI thread. The next batch waits a frame from the end of this one, the
  // view's own work on it, layout and painting included, so the loop
  // paints between two batches however long they take.
  // While the console is held the batch goes on filling (the pacer posts no
  // other delivery meanwhile) and is delivered when the hold ends.
  void Deliver() {
    if (g_consoleHolds > 0) {
      g_held.push_back(weak_from_this());
      return;
    }
    std::vector<Entry> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(batch_);
      waiting_ = 0;
    }
    wake_.notify_all();
    for (Entry& e : batch) {
      if (e.lineFinished)
        OnLineFinished(e.bytes);
      else
        OutputBox().AppendText(e.bytes);
    }
    Ui().loop().PostAfterFrame([self = weak_from_this()] {
      if (auto feed = self.lock()) feed->Delivered();
    });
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

  friend class ux::ConsoleHold;
};

// The feed of the shell now running. The shell's callbacks own it, so it
// ends with the shell object, after the reader thread, or when a new shell
// takes its place: what the old shell printed and the console has not
// shown yet then goes.
std::weak_ptr<ConsoleFeed> g_feed;  // GUI thread only
// The main window has gone: no shell is started again.
bool g_shellClosed = false;  // GUI thread only

void ReleaseShellReader() {
  if (auto feed = g_feed.lock()) feed->ReleaseReader();
}

// The shell start: pipes, process, reader. The first shell's reader begins
// with an empty output box, queued before anything it reads. A shell that
// takes another's place leaves the box alone: a build keeps what it shows.
void StartShell(bool emptyConsole) {
  ShellProcess::Options options;
  options.startFolder = ShellStartFolder();
  auto feed = std::make_shared<ConsoleFeed>();
  g_feed = feed;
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

// Stop without its test and its toast: the shell and everything it
// started end, and the files waiting for its lines go.
void EndShell() {
  ReleaseShellReader();
  if (g_shell) g_shell->Stop();
  DeleteAllPending();
}

}  // namespace

ConsoleHold::ConsoleHold() { ++g_consoleHolds; }

ConsoleHold::~ConsoleHold() {
  if (--g_consoleHolds > 0) return;
  std::vector<std::weak_ptr<ConsoleFeed>> held;
  held.swap(g_held);
  for (auto& weak : held)
    if (auto feed = weak.lock()) feed->Deliver();
}

void StartCommandShell() {
  g_shellClosed = false;
  StartShell(true);
  g_runState = kRunStateStart;
}

void UseIdleShell() {
  if (!g_shell || g_shellClosed || g_shell->Idle()) return;
  EndShell();
  StartShell(false);
}

void SendShellCommand(const Text& line) {
  if (!g_shell || g_shellClosed) return;
  // A shell that was stopped or has ended by itself is replaced.
  if (!g_shell->Running()) {
    EndShell();
    StartShell(false);
  }
  g_shell->Write(line + "\r\n");
}

void DeleteWhenShellFinished(const Text& line, const std::string& fileSystemPath) {
  if (g_shell && g_shell->Running())
    g_pendingDeletes.push_back({line, fileSystemPath});
  else
    DeleteFileAtSystemPath(fileSystemPath);
}

void StopRunningProgram() {
  if (g_runState != kRunStateRan) {
    ShowToast("没 有 正 在 运 行 的 程 序 哦 !");
    return;
  }
  EndShell();
  g_runState = kRunStateStart;
}

void OnMainWindowClosing() {
  g_shellClosed = true;
  EndShell();
}

void RegisterShellHandlers(HandlerTable& table) {
  table.Add("StopRunningProgram", &StopRunningProgram);
  table.Add("OnMainWindowClosing", &OnMainWindowClosing);
}

}  // namespace ux
