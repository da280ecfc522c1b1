/*
 * Drives a test event loop on a virtual millisecond clock. Timers are kept by id and scheduled
 * actions by due time, and RunNextDue picks the earliest one due within a limit, moving now_
 * forward to it before it runs. Work posted from any thread goes into a mutex-guarded queue that
 * RunPosted empties before and after each timed step, so posted work runs ahead of later timers.
 * AdvanceBy, ProcessPending and RunUntil differ in the limit they give RunNextDue and in whether
 * they block on real time for another thread's posts.
 */
#include "platform/headless/virtual_loop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace ux {

TimerId VirtualLoop::StartTimer(int intervalMs, std::function<void()> fn) {
  const TimerId id = nextId_++;
  // The first tick falls due one interval after the current virtual time: at now_ 100 with a 50 ms
  // interval it is due at 150.
  timers_[id] = {intervalMs, now_ + static_cast<std::uint64_t>(intervalMs), std::move(fn)};
  return id;
}

void VirtualLoop::StopTimer(TimerId id) { timers_.erase(id); }

void VirtualLoop::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(fn));
  }
  posted_cv_.notify_all();
}

bool VirtualLoop::RunPosted() {
  bool ran = false;
  while (true) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (posted_.empty()) return ran;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    fn();
    ran = true;
  }
}

// Runs the earliest timer tick or scheduled action due at or before limit.
bool VirtualLoop::RunNextDue(std::uint64_t limit) {
  // limit + 1 stands for nothing due, so a timer due after limit is never chosen; timer then stays
  // 0, which no id can be, since ids start at 1.
  std::uint64_t best = limit + 1;
  TimerId timer = 0;
  for (auto& [id, t] : timers_) {
    if (t.due < best) {
      best = t.due;
      timer = id;
    }
  }
  auto action = actions_.begin();
  // The action must be strictly earlier than the best timer, so on a tie the timer runs first.
  if (action != actions_.end() && action->first <= limit && action->first < best) {
    if (action->first > now_) now_ = action->first;
    auto fn = std::move(action->second);
    actions_.erase(action);
    fn();
    return true;
  }
  if (timer == 0) return false;
  if (best > now_) now_ = best;
  Timer& t = timers_[timer];
  // Ticks missed while the thread slept come once.
  t.due = now_ + static_cast<std::uint64_t>(t.interval);
  // The function is copied so that a tick may stop its own timer, which erases the map entry,
  // without destroying the function while it runs.
  auto fn = t.fn;
  fn();
  return true;
}

void VirtualLoop::AdvanceBy(int ms) {
  const std::uint64_t limit = now_ + static_cast<std::uint64_t>(ms);
  RunPosted();
  while (RunNextDue(limit)) RunPosted();
  RunPosted();
  if (now_ < limit) now_ = limit;
}

void VirtualLoop::At(int ms, std::function<void()> fn) {
  actions_.emplace(now_ + static_cast<std::uint64_t>(ms), std::move(fn));
}

void VirtualLoop::RunUntil(const std::function<bool()>& done) {
  while (true) {
    RunPosted();
    if (done()) return;
    // One below the maximum keeps limit + 1 in RunNextDue from wrapping to zero.
    if (RunNextDue(~std::uint64_t{0} - 1)) continue;
    // Nothing on the clock: only another thread can still post work.
    if (!WaitForPosted(done, 20000)) {
      std::fprintf(stderr, "virtual loop: waiting for nothing (nothing scheduled, nothing posted)\n");
      std::abort();
    }
    if (done()) return;
  }
}

void VirtualLoop::ProcessPending() {
  RunPosted();
  while (RunNextDue(now_)) RunPosted();
}

bool VirtualLoop::WaitForPosted(const std::function<bool()>& done, int realMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
  while (!done()) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (posted_.empty() &&
          !posted_cv_.wait_until(lock, deadline, [this] { return !posted_.empty(); }))
        return false;
    }
    RunPosted();
    if (!done() && std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

}  // namespace ux
