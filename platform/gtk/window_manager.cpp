// Apart from the rest of the view: X11's headers define names (None) that
// the window model uses, so this file includes none of the model.
#include "platform/gtk/window_manager.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace ux::gtkview {

// On a screen that is not X11 the answer is yes without asking. On X11 it depends on whether the
// window manager lists _NET_WM_STATE_HIDDEN among its supported hints.
bool CanIconify(GtkWidget* widget) {
  GdkScreen* screen = gtk_widget_get_screen(widget);
  if (!GDK_IS_X11_SCREEN(screen)) return true;
  return gdk_x11_screen_supports_net_wm_hint(
             screen, gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN")) != FALSE;
}

namespace {

// Null without a default display or on a display that is not X11. StackingOf then returns none,
// and WatchStacking returns null.
GdkWindow* X11Root() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_get_default_root_window();
}

struct StackingWatch {
  void (*changed)(gpointer);
  gpointer data;
};

// Only a change of the root's stacking list calls back. Every event, that one included, still goes
// on to GDK.
GdkFilterReturn OnRootEvent(GdkXEvent* raw, GdkEvent*, gpointer data) {
  const auto* event = static_cast<XEvent*>(raw);
  if (event->type == PropertyNotify &&
      event->xproperty.atom == gdk_x11_get_xatom_by_name("_NET_CLIENT_LIST_STACKING")) {
    const auto* watch = static_cast<StackingWatch*>(data);
    watch->changed(watch->data);
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

std::optional<std::vector<std::size_t>> StackingOf(const std::vector<GtkWidget*>& toplevels) {
  GdkWindow* root = X11Root();
  if (!root) return std::nullopt;
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* value = nullptr;
  // Errors the server raises are trapped and dropped; the status, type and format checks below
  // decide instead.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const int status = XGetWindowProperty(
      x, GDK_WINDOW_XID(root), gdk_x11_get_xatom_by_name("_NET_CLIENT_LIST_STACKING"), 0, 65536,
      False, XA_WINDOW, &type, &format, &count, &left, &value);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  if (status != Success || !value || type != XA_WINDOW || format != 32) {
    if (value) XFree(value);
    return std::nullopt;
  }
  std::vector<std::size_t> order;
  const auto* stacked = reinterpret_cast<const unsigned long*>(value);
  // The outer loop follows the manager's list, so the order is bottom first. Toplevels with no X11
  // window or not in the list are left out. Example: list [B, other, A] with toplevels {A, B}
  // gives {1, 0}.
  for (unsigned long i = 0; i < count; ++i) {
    for (std::size_t t = 0; t < toplevels.size(); ++t) {
      GdkWindow* window = gtk_widget_get_window(toplevels[t]);
      if (window && GDK_IS_X11_WINDOW(window) && GDK_WINDOW_XID(window) == stacked[i])
        order.push_back(t);
    }
  }
  XFree(value);
  return order;
}

void* WatchStacking(void (*changed)(gpointer), gpointer data) {
  GdkWindow* root = X11Root();
  if (!root) return nullptr;
  // Without property-change events on the root, PropertyNotify never reaches the filter; the
  // events already selected are kept.
  gdk_window_set_events(root,
                        static_cast<GdkEventMask>(gdk_window_get_events(root) |
                                                  GDK_PROPERTY_CHANGE_MASK));
  // The caller holds this until StopWatchingStacking, which removes the filter before freeing it.
  auto* watch = new StackingWatch{changed, data};
  gdk_window_add_filter(root, OnRootEvent, watch);
  return watch;
}

void StopWatchingStacking(void* watch) {
  if (!watch) return;
  if (GdkWindow* root = X11Root()) gdk_window_remove_filter(root, OnRootEvent, watch);
  delete static_cast<StackingWatch*>(watch);
}

}  // namespace ux::gtkview
