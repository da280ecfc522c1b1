#include "platform/gtk/glib_loop.h"

#include <gdk/gdk.h>

#include <utility>

namespace ux::gtkview {

// Each tick is a one-shot timeout that arms the next one before it runs the
// timer's work: a tick missed while the thread was busy comes once, and a
// nested loop inside the work (a modal window) can tick the timer again.
struct GlibLoop::Tick {
  GlibLoop* loop;
  TimerId id;
};

struct GlibLoop::PostSource {
  GSource base;
  GlibLoop* loop;
};

GlibLoop::GlibLoop() {
  static GSourceFuncs funcs = {PostPrepare, PostCheck, PostDispatch, nullptr, nullptr, nullptr};
  postSource_ = g_source_new(&funcs, sizeof(PostSource));
  reinterpret_cast<PostSource*>(postSource_)->loop = this;
  g_source_set_priority(postSource_, G_PRIORITY_DEFAULT);
  // Posted work may open a nested loop; the work after it must still run.
  g_source_set_can_recurse(postSource_, TRUE);
  g_source_set_name(postSource_, "ux posted work");
  g_source_attach(postSource_, nullptr);
}

GlibLoop::~GlibLoop() {
  for (auto& [id, t] : timers_)
    if (t.source) g_source_remove(t.source);
  timers_.clear();
  g_source_destroy(postSource_);
  g_source_unref(postSource_);
}

std::uint64_t GlibLoop::NowMs() {
  return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000);
}

void GlibLoop::FreeTick(gpointer data) { delete static_cast<Tick*>(data); }

void GlibLoop::Arm(TimerId id, Timer& t) {
  t.source =
      g_timeout_add_full(G_PRIORITY_DEFAULT, t.interval, OnTick, new Tick{this, id}, FreeTick);
}

gboolean GlibLoop::OnTick(gpointer data) {
  const Tick* tick = static_cast<Tick*>(data);
  GlibLoop* loop = tick->loop;
  auto it = loop->timers_.find(tick->id);
  if (it == loop->timers_.end()) return G_SOURCE_REMOVE;
  loop->Arm(tick->id, it->second);
  // The work may stop its own timer: keep it alive while it runs.
  std::shared_ptr<std::function<void()>> fn = it->second.fn;
  (*fn)();
  return G_SOURCE_REMOVE;
}

TimerId GlibLoop::StartTimer(int intervalMs, std::function<void()> fn) {
  const TimerId id = nextId_++;
  Timer& t = timers_[id];
  t.interval = static_cast<guint>(intervalMs > 0 ? intervalMs : 1);
  t.fn = std::make_shared<std::function<void()>>(std::move(fn));
  Arm(id, t);
  return id;
}

void GlibLoop::StopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  if (it->second.source) g_source_remove(it->second.source);
  timers_.erase(it);
}

void GlibLoop::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(fn));
  }
  g_main_context_wakeup(nullptr);
}

void GlibLoop::PostAfterFrame(std::function<void()> fn) {
  // Just below GTK's redraw priority: a layout or painting the frame clock
  // has ready runs first. The clock holds a frame back until its time has
  // come and the X server has shown the last one, so fn may run before it.
  g_idle_add_full(
      GDK_PRIORITY_REDRAW + 1,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool GlibLoop::HasPosted() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !posted_.empty();
}

void GlibLoop::RunOnePosted() {
  std::function<void()> fn;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (posted_.empty()) return;
    fn = std::move(posted_.front());
    posted_.pop_front();
  }
  fn();
}

gboolean GlibLoop::PostPrepare(GSource* source, gint* timeout) {
  *timeout = -1;
  return reinterpret_cast<PostSource*>(source)->loop->HasPosted();
}

gboolean GlibLoop::PostCheck(GSource* source) {
  return reinterpret_cast<PostSource*>(source)->loop->HasPosted();
}

// One piece per dispatch, so that input and drawing are not starved by a
// long queue, and a nested loop in one piece goes on with the next.
gboolean GlibLoop::PostDispatch(GSource* source, GSourceFunc, gpointer) {
  reinterpret_cast<PostSource*>(source)->loop->RunOnePosted();
  return G_SOURCE_CONTINUE;
}

void GlibLoop::RunUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

void GlibLoop::ProcessPending() {
  // Bounded: a source that is always ready must not keep the caller here.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

void GlibLoop::Sleep(int ms) {
  if (ms > 0) g_usleep(static_cast<gulong>(ms) * 1000);
}

}  // namespace ux::gtkview
