// What the user does to a GtkWindow as a whole: keys, closing, focus, and
// moving it. Keys go to the runtime before the focused widget gets them,
// except in a web page, which takes its keys first; the program's hot keys
// are checked before the page all the same.
#include <deque>
#include <memory>
#include <string>

#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/keys.h"
#include "platform/gtk/window_view_gtk.h"
#include "platform/runtime/typed_input.h"

namespace ux::gtkview {
namespace {

// WebKit answers a key its page did not use by sending the same event again
// from the top, some time later (several keys may be on their way): the
// keys handed to pages and not yet answered.
struct PageKey {
  guint32 time;
  guint keyval;
  guint16 keycode;
  guint state;
};
std::deque<PageKey> g_pageKeys;

PageKey KeyOf(const GdkEventKey& e) { return {e.time, e.keyval, e.hardware_keycode, e.state}; }

bool TakePageKey(const GdkEventKey& e) {
  const PageKey k = KeyOf(e);
  for (auto it = g_pageKeys.begin(); it != g_pageKeys.end(); ++it) {
    if (it->time == k.time && it->keyval == k.keyval && it->keycode == k.keycode &&
        it->state == k.state) {
      g_pageKeys.erase(it);
      return true;
    }
  }
  return false;
}

void GivePageKey(const GdkEventKey& e) {
  if (g_pageKeys.size() >= 64) g_pageKeys.pop_front();  // answered, or never will be
  g_pageKeys.push_back(KeyOf(e));
}

// A key typed while an earlier press still waits in the runtime's queue
// (a handler was running, or a page script) waits too: a press into a box
// that clears its hint must come before the letters typed after it. It waits
// in the line that an input method's text waits in as well.
guint g_replaySource = 0;
// The key being delivered from the line, and whether it had to wait again.
GdkEvent* g_replayedKey = nullptr;
bool g_keyHeldAgain = false;

gboolean ReplayTypedInput(gpointer) {
  if (UiAvailable() && Ui().HasQueuedEvents()) return G_SOURCE_CONTINUE;
  if (DeliverTypedInput()) return G_SOURCE_CONTINUE;
  g_replaySource = 0;
  return G_SOURCE_REMOVE;
}

bool DeferKeyBehindQueuedEvents(Runtime& runtime, GdkEventKey* event) {
  if (reinterpret_cast<GdkEvent*>(event) == g_replayedKey) {
    g_keyHeldAgain = runtime.HasQueuedEvents();
    return g_keyHeldAgain;
  }
  if (!runtime.HasQueuedEvents() && !TypedInputWaiting()) return false;
  std::shared_ptr<GdkEvent> key(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)), gdk_event_free);
  WaitInLine([key] {
    if (!UiAvailable()) return true;
    g_replayedKey = key.get();
    g_keyHeldAgain = false;
    gtk_main_do_event(key.get());
    g_replayedKey = nullptr;
    return !g_keyHeldAgain;
  });
  if (g_replaySource == 0) g_replaySource = g_timeout_add(5, ReplayTypedInput, nullptr);
  return true;
}

}  // namespace

void WindowViewGtk::ConnectToplevel() {
  toplevelSignals_.Connect(toplevel_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  toplevelSignals_.Connect(toplevel_, "delete-event", G_CALLBACK(OnDelete), this);
  toplevelSignals_.Connect(toplevel_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  toplevelSignals_.Connect(toplevel_, "configure-event", G_CALLBACK(OnConfigure), this);
  toplevelSignals_.Connect(toplevel_, "window-state-event", G_CALLBACK(OnWindowState), this);
  // A window manager stacks a window it maps above the others of its layer,
  // whatever was raised before: the windows that stay on top are raised
  // again once it is there.
  toplevelSignals_.Connect(toplevel_, "map-event", G_CALLBACK(OnMapped), this);
}

gboolean WindowViewGtk::OnMapped(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<WindowViewGtk*>(data)->platform_.RestackTopmost();
  return GDK_EVENT_PROPAGATE;
}

gboolean WindowViewGtk::OnRootPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  if (event->button != GDK_BUTTON_PRIMARY) return GDK_EVENT_STOP;
  const std::string window = self->window_.name();
  Runtime& runtime = self->window_.runtime();
  if (event->type == GDK_BUTTON_PRESS) {
    self->rootPressed_ = true;
    runtime.UserEvent(window, "", EventKind::Press);
  } else if (event->type == GDK_2BUTTON_PRESS) {
    runtime.UserEvent(window, "", EventKind::DoubleClick);
  }
  return GDK_EVENT_STOP;
}

gboolean WindowViewGtk::OnRootRelease(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  if (event->button != GDK_BUTTON_PRIMARY || !self->rootPressed_) return GDK_EVENT_STOP;
  self->rootPressed_ = false;
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  if (event->x >= 0 && event->y >= 0 && event->x < a.width && event->y < a.height) {
    const std::string window = self->window_.name();
    self->window_.runtime().UserEvent(window, "", EventKind::Click);
  }
  return GDK_EVENT_STOP;
}

gboolean WindowViewGtk::OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  if (DeferKeyBehindQueuedEvents(self->window_.runtime(), event)) return GDK_EVENT_STOP;
  const KeyInput key = MapKey(*event);
  if (key.keyCode == 0) return GDK_EVENT_PROPAGATE;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
  UnitWidget* unitWidget = focus ? UnitWidget::Of(focus) : nullptr;
  // The focused unit may belong to a window embedded in this one. Copies:
  // a handler may destroy the window.
  const std::string window = unitWidget ? unitWidget->unit().window().name() : self->window_.name();
  const std::string unit = unitWidget ? unitWidget->unit().name() : std::string();
  Runtime& runtime = self->window_.runtime();
  if (unitWidget && unitWidget->unit().kind() == UnitKind::WebFrame) {
    if (TakePageKey(*event)) {  // the page left it: now the unit's key down
      if (runtime.UserKey(window, unit, key.keyCode, key.modifiers)) return GDK_EVENT_PROPAGATE;
      // Discarded. The view still has to see the key it sent back once more:
      // until it does, it takes the next key for another one of its own and
      // keeps it from the page (Ctrl+A after Ctrl would never reach Monaco).
      gtk_widget_event(focus, reinterpret_cast<GdkEvent*>(event));
      return GDK_EVENT_STOP;
    }
    if (!runtime.UserKey(window, "", key.keyCode, key.modifiers)) return GDK_EVENT_STOP;
    GivePageKey(*event);
    return GDK_EVENT_PROPAGATE;
  }
  return runtime.UserKey(window, unit, key.keyCode, key.modifiers) ? GDK_EVENT_PROPAGATE
                                                                   : GDK_EVENT_STOP;
}

gboolean WindowViewGtk::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  const std::string window = self->window_.name();
  self->window_.runtime().UserClosedWindow(window);
  return GDK_EVENT_STOP;  // the runtime destroys the window (and this view) if it goes
}

gboolean WindowViewGtk::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  const std::string window = self->window_.name();
  self->window_.runtime().WindowGotFocus(window);
  return GDK_EVENT_PROPAGATE;
}

// Every move, size and state change of the window, whoever made it, goes
// back to the model; the places the view asked for itself are not news.
gboolean WindowViewGtk::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  // Under a window manager that reparents, the event's place is within the
  // manager's frame: the place on the screen comes from the server.
  int x = event->x, y = event->y;
  if (GdkWindow* window = gtk_widget_get_window(self->toplevel_))
    gdk_window_get_origin(window, &x, &y);
  self->screen_ = {x, y, event->width, event->height};
  self->haveScreen_ = true;
  const Rect& e = self->expected_;
  if (g_get_monotonic_time() < self->settleUntil_ && x == e.left && y == e.top &&
      event->width == e.width && event->height == e.height)
    self->settleUntil_ = 0;
  self->ReportScreen();
  return GDK_EVENT_PROPAGATE;
}

gboolean WindowViewGtk::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  self->iconified_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (event->changed_mask & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED)) {
    if (self->iconified_ == (self->window_.state() == WindowState::Minimized))
      self->settleUntil_ = 0;  // what was asked for has happened
    self->ReportScreen();
  }
  return GDK_EVENT_PROPAGATE;
}

}  // namespace ux::gtkview
