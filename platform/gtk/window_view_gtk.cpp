#include "platform/gtk/window_view_gtk.h"

#include <algorithm>

#include "platform/runtime/event_hold.h"
#include "platform/gtk/canvas.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/theme.h"

namespace ux::gtkview {
namespace {

bool IsWithin(const Unit& unit, const Unit* ancestor) {
  for (const Unit* u = &unit; u; u = u->parent())
    if (u == ancestor) return true;
  return false;
}

const char* BorderClass(Border border) {
  switch (border) {
    case Border::None:
      return "ux-border-none";
    case Border::Fixed:
      return "ux-border-fixed";
    case Border::DialogFrame:
      return "ux-border-dialog";
  }
  return "ux-border-none";
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

WindowViewGtk::WindowViewGtk(GtkPlatform& platform, Window& window)
    : platform_(platform), window_(window), root_(CanvasNew()) {
  g_object_ref_sink(root_);
  gtk_widget_set_name(root_, CssName(window.name()).c_str());
  GtkStyleContext* style = gtk_widget_get_style_context(root_);
  gtk_style_context_add_class(style, "ux-window");
  gtk_style_context_add_class(style, BorderClass(window.form().border));
  gtk_widget_show(root_);
  // Presses on the window's own surface (no unit there) are the window's.
  signals_.Connect(root_, "button-press-event", G_CALLBACK(OnRootPress), this);
  signals_.Connect(root_, "button-release-event", G_CALLBACK(OnRootRelease), this);
  platform_.Register(window_, this);
  BuildUnits();
  UpdateVisibility(nullptr);
}

WindowViewGtk::~WindowViewGtk() {
  platform_.Unregister(window_);
  byUnit_.clear();
  units_.clear();
  signals_.DisconnectAll();
  toplevelSignals_.DisconnectAll();
  if (settleCheck_) g_source_remove(settleCheck_);
  if (GtkWidget* parent = gtk_widget_get_parent(root_))
    gtk_container_remove(GTK_CONTAINER(parent), root_);
  gtk_widget_destroy(root_);
  g_object_unref(root_);
  if (toplevel_) {
    gtk_widget_destroy(toplevel_);
    platform_.RepaintWindows();  // what lay below shows again
  }
}

void WindowViewGtk::BuildUnits() {
  // Parents come before their children in a form, and later units lie above
  // earlier ones: building in form order gives both.
  for (const auto& owned : window_.units()) {
    Unit& unit = *owned;
    std::unique_ptr<UnitWidget> widget = MakeUnitWidget(unit);
    if (!widget) continue;
    GtkWidget* parent = root_;
    if (const Unit* p = unit.parent()) {
      UnitWidget* pw = WidgetOf(*p);
      parent = pw ? pw->Container() : nullptr;
      if (!parent) continue;
    }
    CanvasPut(parent, widget->outer(), unit.left(), unit.top(), Clamp0(unit.width()),
              Clamp0(unit.height()));
    byUnit_[&unit] = widget.get();
    units_.push_back(std::move(widget));
  }
}

UnitWidget* WindowViewGtk::WidgetOf(const Unit& unit) const {
  auto it = byUnit_.find(&unit);
  return it == byUnit_.end() ? nullptr : it->second;
}

GtkWidget* WindowViewGtk::ContainerOf(Unit& unit) const {
  UnitWidget* w = WidgetOf(unit);
  return w ? w->Container() : nullptr;
}

GtkWindow* WindowViewGtk::Toplevel() const {
  if (!embedded_) return toplevel_ ? GTK_WINDOW(toplevel_) : nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(root_);
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// Own flag, ancestors and page membership, as the model computes them.
void WindowViewGtk::UpdateVisibility(const Unit* below) {
  for (const auto& w : units_) {
    if (below && !IsWithin(w->unit(), below)) continue;
    gtk_widget_set_visible(w->outer(), w->unit().Visible());
  }
}

void WindowViewGtk::UnitChanged(Unit& unit, UnitChange what) {
  UnitWidget* w = WidgetOf(unit);
  if (!w) return;
  switch (what) {
    case UnitChange::Shown:
      UpdateVisibility(&unit);
      break;
    case UnitChange::Bounds: {
      w->Resized();
      GtkWidget* parent = gtk_widget_get_parent(w->outer());
      if (IsCanvas(parent))
        CanvasMove(parent, w->outer(), unit.left(), unit.top(), Clamp0(unit.width()),
                   Clamp0(unit.height()));
      break;
    }
    case UnitChange::CurrentPage:
      w->Changed(what);
      UpdateVisibility(&unit);
      break;
    case UnitChange::Enabled:
      break;  // units are not disabled in this system
    default:
      w->Changed(what);
      break;
  }
}

void WindowViewGtk::TextAppended(Unit& unit, const Text& piece) {
  if (UnitWidget* w = WidgetOf(unit)) w->Appended(piece);
}

void WindowViewGtk::TextDropped(Unit& unit, std::string_view dropped) {
  if (UnitWidget* w = WidgetOf(unit)) w->Dropped(dropped);
}

void WindowViewGtk::WindowChanged(WindowChange what) {
  switch (what) {
    case WindowChange::Shown:
      ApplyShown();
      break;
    case WindowChange::Bounds:
      ApplyBounds();
      break;
    case WindowChange::State:
      ApplyState();
      break;
    case WindowChange::Enabled:
      // A press that opened a modal window never saw its release.
      for (const auto& w : units_)
        gtk_widget_unset_state_flags(
            w->outer(),
            static_cast<GtkStateFlags>(GTK_STATE_FLAG_ACTIVE | GTK_STATE_FLAG_PRELIGHT));
      gtk_widget_set_sensitive(root_, window_.enabled());
      break;
    case WindowChange::Parent:
      Embed();
      break;
    case WindowChange::Activated:
      if (toplevel_ && window_.shown() && !hiddenAsMinimised_) Present();
      break;
  }
}

void WindowViewGtk::MakeToplevel() {
  toplevel_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* top = GTK_WINDOW(toplevel_);
  const WindowForm& form = window_.form();
  gtk_style_context_add_class(gtk_widget_get_style_context(toplevel_), "ux-toplevel");
  gtk_window_set_title(top, ToUtf8(form.title).c_str());
  // The windows draw their own title bars from units.
  gtk_window_set_decorated(top, FALSE);
  gtk_window_set_keep_above(top, form.topmost);
  gtk_window_set_skip_taskbar_hint(top, !form.inTaskbar);
  gtk_window_set_skip_pager_hint(top, !form.inTaskbar);
  GdkScreen* screen = gtk_widget_get_screen(toplevel_);
  if (gdk_screen_is_composited(screen)) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
      gtk_widget_set_visual(toplevel_, visual);
    gtk_style_context_add_class(gtk_widget_get_style_context(root_), "ux-composited");
  }
  const Rect& b = window_.bounds();
  gtk_window_set_default_size(top, std::max(1, b.width), std::max(1, b.height));
  gtk_container_add(GTK_CONTAINER(toplevel_), root_);
  ConnectToplevel();
}

void WindowViewGtk::ApplyShown() {
  if (embedded_) {
    gtk_widget_set_visible(root_, window_.shown());
    return;
  }
  if (!window_.shown()) {
    if (toplevel_ && gtk_widget_get_visible(toplevel_)) {
      gtk_widget_hide(toplevel_);
      platform_.RepaintWindows();
    }
    return;
  }
  if (!toplevel_) MakeToplevel();
  ApplyBounds();
  if (window_.state() == WindowState::Minimized && !CanIconify(toplevel_)) {
    hiddenAsMinimised_ = true;
    return;
  }
  Present();
  if (window_.state() == WindowState::Minimized) gtk_window_iconify(GTK_WINDOW(toplevel_));
}

void WindowViewGtk::Present() {
  gtk_window_present(GTK_WINDOW(toplevel_));
  platform_.RestackTopmost();
}

void WindowViewGtk::Raise() {
  if (embedded_ || !toplevel_ || !gtk_widget_get_visible(toplevel_)) return;
  if (GdkWindow* window = gtk_widget_get_window(toplevel_)) gdk_window_raise(window);
}

void WindowViewGtk::ApplyBounds() {
  const Rect& b = window_.bounds();
  if (embedded_) {
    GtkWidget* parent = gtk_widget_get_parent(root_);
    if (IsCanvas(parent))
      CanvasMove(parent, root_, b.left, b.top, Clamp0(b.width), Clamp0(b.height));
    return;
  }
  if (!toplevel_) return;
  Settle(b);
  gtk_window_move(GTK_WINDOW(toplevel_), b.left, b.top);
  gtk_window_resize(GTK_WINDOW(toplevel_), std::max(1, b.width), std::max(1, b.height));
}

// The window's own reports of the next moments may still show the place
// and state from before a change the view asked for: they wait until the
// window shows what was asked, or a while; then the model hears what the
// window really shows.
void WindowViewGtk::Settle(const Rect& expected) {
  expected_ = expected;
  settleUntil_ = g_get_monotonic_time() + 500 * 1000;
  if (settleCheck_) g_source_remove(settleCheck_);
  settleCheck_ = g_timeout_add(550, OnSettled, this);
}

gboolean WindowViewGtk::OnSettled(gpointer data) {
  auto* self = static_cast<WindowViewGtk*>(data);
  self->settleCheck_ = 0;
  self->settleUntil_ = 0;
  self->ReportScreen();
  return G_SOURCE_REMOVE;
}

WindowState WindowViewGtk::ScreenState() const {
  if (hiddenAsMinimised_) return WindowState::Minimized;
  GdkWindow* window = toplevel_ ? gtk_widget_get_window(toplevel_) : nullptr;
  const GdkWindowState state = window ? gdk_window_get_state(window) : GdkWindowState(0);
  if (state & GDK_WINDOW_STATE_ICONIFIED) return WindowState::Minimized;
  if (state & GDK_WINDOW_STATE_MAXIMIZED) return WindowState::Maximized;
  // Maximised is lying over the whole work area, whoever put it there.
  return SameRect(screen_, platform_.WorkArea(window_)) ? WindowState::Maximized
                                                        : WindowState::Normal;
}

void WindowViewGtk::ReportScreen() {
  if (embedded_ || !toplevel_ || !haveScreen_ || g_get_monotonic_time() < settleUntil_) return;
  const WindowState state = ScreenState();
  if (state == window_.state() &&
      (state == WindowState::Minimized || SameRect(screen_, window_.bounds())))
    return;
  window_.FollowScreen(screen_, state);
}

// Maximised and restored places come from the model (the work area, or the
// normal size centred); the window manager only iconifies.
void WindowViewGtk::ApplyState() {
  if (embedded_ || !toplevel_) return;
  GtkWindow* top = GTK_WINDOW(toplevel_);
  if (window_.state() == WindowState::Minimized) {
    if (CanIconify(toplevel_)) {
      Settle(window_.bounds());
      gtk_window_iconify(top);
    } else if (!hiddenAsMinimised_) {
      hiddenAsMinimised_ = true;
      gtk_widget_hide(toplevel_);
      platform_.RepaintWindows();
    }
    return;
  }
  hiddenAsMinimised_ = false;
  if (iconified_) gtk_window_deiconify(top);
  // Maximised by the window manager: it places the window itself until
  // it lets go.
  GdkWindow* window = gtk_widget_get_window(toplevel_);
  if (window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_MAXIMIZED))
    gtk_window_unmaximize(top);
  ApplyBounds();
  if (window_.shown()) Present();
}

void WindowViewGtk::Embed() {
  Window* host = window_.hostWindow();
  Unit* unit = window_.hostUnit();
  WindowViewGtk* hostView = host ? platform_.ViewOf(*host) : nullptr;
  GtkWidget* box = hostView && unit ? hostView->ContainerOf(*unit) : nullptr;
  if (!box) return;
  if (GtkWidget* parent = gtk_widget_get_parent(root_))
    gtk_container_remove(GTK_CONTAINER(parent), root_);
  if (toplevel_) {
    toplevelSignals_.DisconnectAll();
    gtk_widget_destroy(toplevel_);
    toplevel_ = nullptr;
  }
  embedded_ = true;
  const Rect& b = window_.bounds();
  CanvasPut(box, root_, b.left, b.top, Clamp0(b.width), Clamp0(b.height));
  gtk_widget_set_visible(root_, window_.shown());
}

void WindowViewGtk::Focus(Unit& unit) {
  UnitWidget* w = WidgetOf(unit);
  if (!w) return;
  gtk_widget_grab_focus(w->FocusTarget());
  GtkWindow* top = Toplevel();
  if (top && gtk_widget_get_visible(GTK_WIDGET(top)) && !gtk_window_is_active(top)) {
    gtk_window_present(top);
    platform_.RestackTopmost();
  }
}

WebFrame* WindowViewGtk::Frame(Unit& unit) {
  UnitWidget* w = WidgetOf(unit);
  return w ? w->Frame() : nullptr;
}

// The handler that asks for this is about to block the GUI thread: lay out
// and draw the window now. Events that arrive meanwhile wait for the hold.
void WindowViewGtk::PaintNow() {
  GtkWindow* top = Toplevel();
  if (!top || !gtk_widget_get_mapped(GTK_WIDGET(top))) return;
  HoldEvents hold;
  g_object_ref(top);
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(top));
  bool painted = false;
  gulong id = 0;
  if (clock) {
    g_object_ref(clock);
    id = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer flag) {
                            *static_cast<bool*>(flag) = true;
                          }),
                          &painted);
  }
  gtk_widget_queue_draw(GTK_WIDGET(top));
  const gint64 deadline = g_get_monotonic_time() + 250 * 1000;
  while (clock && !painted && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  if (clock) {
    g_signal_handler_disconnect(clock, id);
    g_object_unref(clock);
  }
  gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(top)));
  g_object_unref(top);
}

void WindowViewGtk::BeginMoveDrag() {
  GtkWindow* top = Toplevel();
  if (!top || !gtk_widget_get_visible(GTK_WIDGET(top))) return;
  // A maximised window stays over the work area: only the toggle, the
  // minimise button and the system change its state.
  if (window_.state() == WindowState::Maximized) return;
  int button = GDK_BUTTON_PRIMARY, x = 0, y = 0;
  guint32 time = GDK_CURRENT_TIME;
  GdkEvent* event = gtk_get_current_event();
  if (event && (event->type == GDK_BUTTON_PRESS || event->type == GDK_2BUTTON_PRESS)) {
    button = static_cast<int>(event->button.button);
    x = static_cast<int>(event->button.x_root);
    y = static_cast<int>(event->button.y_root);
    time = event->button.time;
  } else {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(top)));
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  }
  if (event) gdk_event_free(event);
  // A button already released (a quick click) moves nothing, as with the
  // original platform's move loop; a drag begun now would take the next
  // click's release as its end and put the window back where it was.
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(top));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  GdkModifierType state = static_cast<GdkModifierType>(0);
  gdk_window_get_device_position(gdk_screen_get_root_window(gtk_widget_get_screen(GTK_WIDGET(top))),
                                 pointer, nullptr, nullptr, &state);
  const guint held = button >= 1 && button <= 5 ? GDK_BUTTON1_MASK << (button - 1) : 0;
  if (!(state & held)) return;
  gtk_window_begin_move_drag(top, button, x, y, time);
}

}  // namespace ux::gtkview
