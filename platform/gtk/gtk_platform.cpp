#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"
#include "platform/gtk/web_module.h"
#include "platform/gtk/window_view_gtk.h"

namespace ux {
namespace {

Rect ToRect(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

bool HasWebFrame(const WindowForm& form) {
  return std::any_of(form.units.begin(), form.units.end(),
                     [](const UnitForm& u) { return u.kind == UnitKind::WebFrame; });
}

GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

}  // namespace

GtkPlatform::GtkPlatform() {
  // The forms place every unit from the left, whatever way the user's
  // locale writes: a right-to-left one would mirror tabs, boxes and labels.
  gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR);
  gtkview::InstallTheme();
  // A window manager may stack a window it maps or activates above the
  // others of its layer after it said the window was there (openbox put the
  // settings window over the toast): the order is checked whenever it
  // changes.
  stackingWatch_ = gtkview::WatchStacking(&GtkPlatform::OnStackingChanged, this);
}

GtkPlatform::~GtkPlatform() {
  gtkview::StopWatchingStacking(stackingWatch_);
  if (stackingCheck_) g_source_remove(stackingCheck_);
  StopWarmUp();
  if (gtkview::WebLoaded()) gtkview::Web().dropWarmFrames();
}

void GtkPlatform::WarmUp(const FormCatalog& forms) {
  StopWarmUp();
  warmUp_.push_back(&gtkview::WarmFonts);
  // Loading WebKit is a piece of its own, and so is each view.
  if (std::any_of(forms.all().begin(), forms.all().end(),
                  [](const WindowForm* form) { return HasWebFrame(*form); }))
    warmUp_.push_back([] { gtkview::Web(); });
  for (const WindowForm* form : forms.all())
    for (const UnitForm& unit : form->units)
      if (unit.kind == UnitKind::WebFrame)
        warmUp_.push_back(
            [process = gtkview::WebProcessOf(unit)] { gtkview::Web().warmFrame(process.c_str()); });
  warmUpSource_ = g_idle_add_full(G_PRIORITY_LOW, &GtkPlatform::OnWarmUpStep, this, nullptr);
}

gboolean GtkPlatform::OnWarmUpStep(gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  // The windows shown so far reach the screen before the piece runs.
  gdk_display_flush(gdk_display_get_default());
  if (!self->warmUp_.empty()) {
    const std::function<void()> step = std::move(self->warmUp_.front());
    self->warmUp_.pop_front();
    step();
  }
  if (!self->warmUp_.empty()) return G_SOURCE_CONTINUE;
  self->warmUpSource_ = 0;
  return G_SOURCE_REMOVE;
}

void GtkPlatform::StopWarmUp() {
  warmUp_.clear();
  if (warmUpSource_) g_source_remove(warmUpSource_);
  warmUpSource_ = 0;
}

std::unique_ptr<WindowView> GtkPlatform::CreateView(Window& window) {
  return std::make_unique<gtkview::WindowViewGtk>(*this, window);
}

gtkview::WindowViewGtk* GtkPlatform::ViewOf(const Window& window) const {
  auto it = views_.find(&window);
  return it == views_.end() ? nullptr : it->second;
}

void GtkPlatform::Register(const Window& window, gtkview::WindowViewGtk* view) {
  // Its frames take the views made so far; more would only wait unused.
  if (HasWebFrame(window.form())) StopWarmUp();
  views_[&window] = view;
  loadOrder_.push_back(&window);
}

void GtkPlatform::Unregister(const Window& window) {
  views_.erase(&window);
  loadOrder_.erase(std::remove(loadOrder_.begin(), loadOrder_.end(), &window), loadOrder_.end());
}

namespace {
// Where a window belongs from the bottom: the ordinary ones, those that stay
// on top, and the notices that cannot be moved above them all.
int Rank(const WindowForm& form) {
  if (!form.topmost) return 0;
  return !form.movable && !form.inTaskbar ? 2 : 1;
}
}  // namespace

void GtkPlatform::RestackTopmost() {
  for (const int rank : {1, 2}) {
    for (const Window* w : loadOrder_)
      if (Rank(w->form()) == rank) ViewOf(*w)->Raise();
  }
}

bool GtkPlatform::StackedAsWanted(std::vector<GtkWidget*>* shown) const {
  std::vector<GtkWidget*> toplevels;
  std::vector<int> ranks;
  for (const Window* w : loadOrder_) {
    gtkview::WindowViewGtk* view = ViewOf(*w);
    GtkWindow* top = view ? view->Toplevel() : nullptr;
    // An embedded window answers with its host's.
    if (!top || !gtk_widget_get_mapped(GTK_WIDGET(top)) ||
        std::find(toplevels.begin(), toplevels.end(), GTK_WIDGET(top)) != toplevels.end())
      continue;
    toplevels.push_back(GTK_WIDGET(top));
    ranks.push_back(Rank(w->form()));
  }
  const std::optional<std::vector<std::size_t>> order = gtkview::StackingOf(toplevels);
  if (!order) return true;
  if (shown) {
    shown->clear();
    for (const std::size_t i : *order) shown->push_back(toplevels[i]);
  }
  int below = 0;
  for (const std::size_t i : *order) {
    if (ranks[i] < below) return false;
    below = ranks[i];
  }
  return true;
}

void GtkPlatform::OnStackingChanged(gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  if (!platform->stackingCheck_)
    platform->stackingCheck_ =
        g_idle_add_full(G_PRIORITY_DEFAULT, &GtkPlatform::CheckStacking, self, nullptr);
}

gboolean GtkPlatform::CheckStacking(gpointer self) {
  auto* platform = static_cast<GtkPlatform*>(self);
  platform->stackingCheck_ = 0;
  std::vector<GtkWidget*> shown;
  if (platform->StackedAsWanted(&shown)) {
    platform->restackedFrom_.clear();
  } else if (shown != platform->restackedFrom_) {
    platform->restackedFrom_ = shown;
    platform->RestackTopmost();
  }
  return G_SOURCE_REMOVE;
}

void GtkPlatform::RepaintWindows() {
  for (const auto& [window, view] : views_) {
    if (GtkWindow* top = view->Toplevel(); top && gtk_widget_get_visible(GTK_WIDGET(top)))
      gtk_widget_queue_draw(GTK_WIDGET(top));
  }
}

Rect GtkPlatform::PrimaryScreen() {
  GdkMonitor* monitor = PrimaryMonitor(gdk_display_get_default());
  if (!monitor) return {0, 0, 1024, 768};
  GdkRectangle r;
  gdk_monitor_get_geometry(monitor, &r);
  return ToRect(r);
}

// The work area of the monitor nearest to the window; the primary one when
// the window is nowhere yet.
Rect GtkPlatform::WorkArea(Window& window) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = nullptr;
  gtkview::WindowViewGtk* view = ViewOf(window);
  GtkWindow* top = view ? view->Toplevel() : nullptr;
  if (top && gtk_widget_get_realized(GTK_WIDGET(top))) {
    monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(top)));
  } else if (window.width() > 0) {
    monitor = gdk_display_get_monitor_at_point(display, window.left() + window.width() / 2,
                                               window.top() + window.height() / 2);
  }
  if (!monitor) return PrimaryWorkArea();
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor, &r);
  return ToRect(r);
}

Rect GtkPlatform::PrimaryWorkArea() {
  GdkMonitor* monitor = PrimaryMonitor(gdk_display_get_default());
  if (!monitor) return PrimaryScreen();
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor, &r);
  return ToRect(r);
}

}  // namespace ux
