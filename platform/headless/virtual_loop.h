// A message loop on a virtual clock, for tests: time moves only when the
// test advances it or when a nested loop waits for the next timer.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/runtime/event_loop.h"

namespace ux {

class VirtualLoop : public EventLoop {
 public:
  std::uint64_t NowMs() override { return now_; }
  TimerId StartTimer(int intervalMs, std::function<void()> fn) override;
  void StopTimer(TimerId id) override;
  void Post(std::function<void()> fn) override;
  void RunUntil(const std::function<bool()>& done) override;
  void ProcessPending() override;
  void Sleep(int ms) override { now_ += static_cast<std::uint64_t>(ms); }

  // Runs, in time order, everything that falls due within the next ms.
  void AdvanceBy(int ms);
  // Runs fn (as a user's action) when the clock reaches now + ms.
  void At(int ms, std::function<void()> fn);
  // Handles posted work, waiting up to realMs of real time for work posted by
  // another thread until done() is true.
  bool WaitForPosted(const std::function<bool()>& done, int realMs);

 private:
  struct Timer {
    int interval;
    std::uint64_t due;
    std::function<void()> fn;
  };
  bool RunPosted();
  bool RunNextDue(std::uint64_t limit);

  std::uint64_t now_ = 0;
  TimerId nextId_ = 1;
  std::map<TimerId, Timer> timers_;
  std::multimap<std::uint64_t, std::function<void()>> actions_;
  std::mutex mutex_;
  std::condition_variable posted_cv_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace ux
