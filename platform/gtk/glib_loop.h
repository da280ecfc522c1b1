// The message loop of the GTK build: GLib's default main context. Timers are
// GLib timeouts, posted work is a queue drained by a source of its own, and
// nested levels are plain iterations of the same context.
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/runtime/event_loop.h"

namespace ux::gtkview {

class GlibLoop : public EventLoop {
 public:
  GlibLoop();
  ~GlibLoop() override;
  GlibLoop(const GlibLoop&) = delete;
  GlibLoop& operator=(const GlibLoop&) = delete;

  std::uint64_t NowMs() override;
  TimerId StartTimer(int intervalMs, std::function<void()> fn) override;
  void StopTimer(TimerId id) override;
  void Post(std::function<void()> fn) override;
  void PostAfterFrame(std::function<void()> fn) override;
  void RunUntil(const std::function<bool()>& done) override;
  void ProcessPending() override;
  void Sleep(int ms) override;

 private:
  struct Timer {
    guint interval;
    guint source = 0;
    std::shared_ptr<std::function<void()>> fn;
  };
  struct PostSource;
  struct Tick;
  static gboolean OnTick(gpointer data);
  static void FreeTick(gpointer data);
  static gboolean PostPrepare(GSource* source, gint* timeout);
  static gboolean PostCheck(GSource* source);
  static gboolean PostDispatch(GSource* source, GSourceFunc, gpointer);
  void Arm(TimerId id, Timer& t);
  bool HasPosted();
  void RunOnePosted();

  TimerId nextId_ = 1;
  std::map<TimerId, Timer> timers_;

  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  GSource* postSource_ = nullptr;
};

}  // namespace ux::gtkview
