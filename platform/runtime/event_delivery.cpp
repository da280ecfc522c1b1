// How events reach the handlers: a binding's handler runs at once when the
// loop is at its base and no hold is on, else the event waits in the queue;
// what the user does, a timer's tick and a page that ended all come in here.
#include <string>

#include "platform/runtime/event_hold.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

const Binding* FindBinding(const std::vector<Binding>& events, EventKind e) {
  for (const auto& b : events)
    if (b.event == e) return &b;
  return nullptr;
}

}  // namespace

const char* EventName(EventKind e) {
  switch (e) {
    case EventKind::Created:
      return "created";
    case EventKind::Destroying:
      return "will be destroyed";
    case EventKind::Resized:
      return "size changed";
    case EventKind::GotFocus:
      return "got focus";
    case EventKind::Tick:
      return "tick";
    case EventKind::Click:
      return "click";
    case EventKind::PointerEnter:
      return "pointer enters";
    case EventKind::Press:
      return "press";
    case EventKind::DoubleClick:
      return "double click";
    case EventKind::KeyDown:
      return "key down";
    case EventKind::TabChanged:
      return "current tab changed";
    case EventKind::ItemChosen:
      return "item chosen";
    case EventKind::PageEnded:
      return "page ended";
    case EventKind::CloseAsked:
      return "close asked";
  }
  return "?";
}

bool Runtime::Dispatch(Window& w, const std::string& unitName, EventKind event,
                       const EventArgs& args) {
  const Binding* binding = nullptr;
  if (unitName.empty()) {
    binding = FindBinding(w.form().events, event);
  } else if (Unit* u = w.Find(unitName)) {
    binding = FindBinding(u->form().events, event);
  }
  bool result = true;
  if (binding) {
    if (const Handler* h = handlers_.Find(binding->handler)) {
      ++depth_;
      result = (*h)(args);
      --depth_;
    }
  }
  if (depth_ == loopBase_.back()) {
    CompletePendingDestroys();
    if (!queue_.empty()) ScheduleDrain();
  }
  return result;
}

bool Runtime::CanDeliverNow() const { return !EventsHeld() && depth_ == loopBase_.back(); }

void Runtime::Deliver(std::string window, std::string unit, EventKind event, EventArgs args) {
  if (CanDeliverNow() && queue_.empty()) {
    // A window disabled by a modal wait keeps its timers running.
    if (Window* w = FindWindow(window); w && (w->enabled_ || event == EventKind::Tick))
      Dispatch(*w, unit, event, args);
    return;
  }
  if (event == EventKind::Tick) {
    for (const auto& q : queue_)
      if (q.event == EventKind::Tick && q.window == window && q.unit == unit) return;
  }
  queue_.push_back({std::move(window), std::move(unit), event, args});
  ScheduleDrain();
}

void Runtime::ScheduleDrain() {
  if (drainScheduled_ || queue_.empty()) return;
  drainScheduled_ = true;
  loop().Post([this] {
    drainScheduled_ = false;
    DrainQueue();
  });
}

void Runtime::DrainQueue() {
  while (!queue_.empty() && CanDeliverNow()) {
    Queued q = std::move(queue_.front());
    queue_.pop_front();
    if (q.event == EventKind::Resized) {  // also for a disabled window: the layout follows
      if (Window* w = FindWindow(q.window)) Resized(*w);
      continue;
    }
    if (Window* w = FindWindow(q.window); w && (w->enabled_ || q.event == EventKind::Tick))
      Dispatch(*w, q.unit, q.event, q.args);
  }
}

bool Runtime::UserEvent(std::string_view window, std::string_view unit, EventKind event,
                        const EventArgs& args) {
  Window* w = FindWindow(window);
  if (!w || !w->enabled_) return true;
  if (CanDeliverNow() && queue_.empty()) return Dispatch(*w, std::string(unit), event, args);
  queue_.push_back({std::string(window), std::string(unit), event, args});
  ScheduleDrain();
  return true;
}

void Runtime::UserSelectedPage(std::string_view window, std::string_view unit, int page) {
  Window* w = FindWindow(window);
  if (!w || !w->enabled_) return;
  Unit& tab = w->U(unit);
  if (page < 1 || page > tab.PageCount() || page == tab.currentPage()) return;
  tab.SetCurrentPage(page);
  UserEvent(window, unit, EventKind::TabChanged);
}

bool Runtime::UserKey(std::string_view windowName, std::string_view unitName, int keyCode,
                      int modifiers) {
  // Copies: a handler may destroy the window whose name the caller passed.
  const std::string window(windowName);
  const std::string unit(unitName);
  Window* w = FindWindow(window);
  if (!w || !w->enabled_) return false;
  for (const auto& hk : hotKeys_) {
    if (hk.keyCode == keyCode && hk.modifiers == modifiers) {
      UserEvent(hk.window, hk.unit, EventKind::Click);
      return false;
    }
  }
  bool keep = true;
  if (!unit.empty()) keep = UserEvent(window, unit, EventKind::KeyDown, {keyCode, modifiers, 0});
  if (keep && keyCode == 27 && modifiers == 0) {
    w = FindWindow(window);
    // Embedded windows (the editor hosts) stay as long as their host.
    if (w && w->form().escCloses && !w->hostWindow_) {
      UserClosedWindow(window);
      return false;
    }
  }
  return keep;
}

void Runtime::UserClosedWindow(std::string_view window) {
  Window* w = FindWindow(window);
  if (!w || !w->enabled_) return;
  // A window that may hold what the user would lose decides for itself.
  if (FindBinding(w->form().events, EventKind::CloseAsked)) {
    Deliver(std::string(window), "", EventKind::CloseAsked, {});
    return;
  }
  Destroy(window);
}

void Runtime::CloseAll() {
  for (const std::string& name : LoadedWindows())
    if (Window* w = FindWindow(name); w && !w->hostWindow_) Destroy(name);
}

void Runtime::WindowGotFocus(std::string_view window) {
  Window* w = FindWindow(window);
  if (!w) return;
  Deliver(std::string(window), "", EventKind::GotFocus, {});
}

void Runtime::PageEnded(Unit& webFrame) {
  Deliver(webFrame.window().name(), webFrame.name(), EventKind::PageEnded, {});
}

// A size change made outside the program waits, like user input, for the
// handler that is running; one pending event per window is enough, since
// the layout reads the size when it runs.
void Runtime::ResizedOutside(Window& w) {
  if (CanDeliverNow() && queue_.empty()) {
    Resized(w);
    return;
  }
  for (const auto& q : queue_)
    if (q.event == EventKind::Resized && q.window == w.name()) return;
  queue_.push_back({w.name(), "", EventKind::Resized, {}});
  ScheduleDrain();
}

void Runtime::Resized(Window& w) {
  DockStatusBar(w);
  Dispatch(w, "", EventKind::Resized, {});
}

void Runtime::DockStatusBar(Window& w) {
  for (auto& u : w.units_) {
    if (u->kind() == UnitKind::StatusBar && !u->parent())
      u->SetBounds(0, w.ClientHeight() - u->height(), w.ClientWidth(), u->height());
  }
}

void Runtime::StartTimer(Unit& u) {
  if (u.timer_ != 0 || u.interval_ <= 0) return;
  std::string windowName = u.window().name();
  std::string unitName = u.name();
  u.timer_ = loop().StartTimer(u.interval_, [this, windowName, unitName] {
    Deliver(windowName, unitName, EventKind::Tick, {});
  });
}

void Runtime::StopTimer(Unit& u) {
  if (u.timer_ == 0) return;
  loop().StopTimer(u.timer_);
  u.timer_ = 0;
}

}  // namespace ux
