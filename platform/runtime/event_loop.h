// The message loop under the window runtime: timers, posted work, nested
// loops and sleeping. The GTK build runs GLib's main loop; headless tests run
// a loop on a virtual clock that they advance.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace ux {

using TimerId = std::uint64_t;

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Milliseconds on the loop's clock.
  virtual std::uint64_t NowMs() = 0;

  // Calls fn every intervalMs until stopped. Ticks that fall due while the
  // GUI thread is busy come once, not piled up.
  virtual TimerId StartTimer(int intervalMs, std::function<void()> fn) = 0;
  virtual void StopTimer(TimerId id) = 0;

  // Runs fn on the GUI thread soon. Safe from any thread; order is kept.
  virtual void Post(std::function<void()> fn) = 0;
  // GUI thread: runs fn once the work ready now is done, a layout or
  // painting the toolkit has ready included; a frame it holds back for
  // later may come after fn.
  virtual void PostAfterFrame(std::function<void()> fn) { Post(std::move(fn)); }

  // Runs the loop (or a nested level of it) until done() is true.
  virtual void RunUntil(const std::function<bool()>& done) = 0;

  // Handles what is pending now, without waiting.
  virtual void ProcessPending() = 0;

  // Blocks the GUI thread; nothing is handled meanwhile.
  virtual void Sleep(int ms) = 0;
};

}  // namespace ux
