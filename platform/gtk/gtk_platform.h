// The GTK platform of the window runtime: GLib's main loop, one GTK view per
// window, the screens from GDK, and GTK's file, folder and message dialogs.
// Everything here runs on the GUI thread (gtk_init first); other threads
// hand work over with Loop().Post.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gtk/glib_loop.h"
#include "platform/runtime/window_model.h"

typedef struct _GtkWidget GtkWidget;

namespace ux::gtkview {
class WindowViewGtk;
}

namespace ux {

class GtkPlatform : public Platform {
 public:
  GtkPlatform();
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

  EventLoop& Loop() override { return loop_; }
  std::unique_ptr<WindowView> CreateView(Window& window) override;
  Rect PrimaryScreen() override;
  Rect PrimaryWorkArea() override;
  Rect WorkArea(Window& window) override;
  std::optional<Text> RunFileDialog(Unit& dialog) override;
  Text BrowseForFolder() override;
  void MessageBox(const Text& text, const Text& caption) override;

  // The view of a loaded window (embedding needs the host's).
  gtkview::WindowViewGtk* ViewOf(const Window& window) const;
  void Register(const Window& window, gtkview::WindowViewGtk* view);
  void Unregister(const Window& window);
  // Puts the windows that stay on top back above the others: without a
  // window manager a window shown later would cover them. The small
  // notices that cannot be moved (the toast) go above every other one.
  void RestackTopmost();
  // Whether the window manager shows the windows that stay on top above the
  // others, the notices above all (true when it does not say); what it
  // shows, bottom first.
  bool StackedAsWanted(std::vector<GtkWidget*>* shown = nullptr) const;
  // Every window draws itself again (a window above one has gone).
  void RepaintWindows();

  // Makes the first showing of the windows cheaper while the program has
  // nothing else to do (the splash stands for seconds): loads the fonts and
  // makes the views of the forms' web frames with their page processes, a
  // piece per idle turn. Stops when a window with a web frame loads.
  void WarmUp(const FormCatalog& forms);

 private:
  static gboolean OnWarmUpStep(gpointer self);
  static void OnStackingChanged(gpointer self);
  static gboolean CheckStacking(gpointer self);
  void StopWarmUp();

  gtkview::GlibLoop loop_;
  std::deque<std::function<void()>> warmUp_;
  guint warmUpSource_ = 0;
  std::map<const Window*, gtkview::WindowViewGtk*> views_;
  std::vector<const Window*> loadOrder_;
  void* stackingWatch_ = nullptr;
  guint stackingCheck_ = 0;
  // The wrong order last mended: a window manager that will not raise a
  // window is not asked again until the order changes.
  std::vector<GtkWidget*> restackedFrom_;
};

}  // namespace ux
