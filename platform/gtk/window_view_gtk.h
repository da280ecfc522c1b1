// The GTK view of one model window: a canvas with the units' widgets, shown
// in an undecorated GtkWindow of its own, or, once the window is embedded
// into a shape box of another window, inside that box (its own GtkWindow is
// then never shown). The model decides places, sizes, states and
// visibility; the view follows it and reports what the user does.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/gtk/signals.h"
#include "platform/gtk/window_manager.h"
#include "platform/gtk/unit_widget.h"
#include "platform/runtime/window_model.h"

namespace ux {
class GtkPlatform;
}

namespace ux::gtkview {

class WindowViewGtk : public WindowView {
 public:
  WindowViewGtk(GtkPlatform& platform, Window& window);
  ~WindowViewGtk() override;
  WindowViewGtk(const WindowViewGtk&) = delete;
  WindowViewGtk& operator=(const WindowViewGtk&) = delete;

  void UnitChanged(Unit& unit, UnitChange what) override;
  void TextAppended(Unit& unit, const Text& piece) override;
  void TextDropped(Unit& unit, std::string_view dropped) override;
  void WindowChanged(WindowChange what) override;
  void Focus(Unit& unit) override;
  void PaintNow() override;
  void BeginMoveDrag() override;
  WebFrame* Frame(Unit& unit) override;

  Window& window() const { return window_; }
  // The canvas of the window's units.
  GtkWidget* root() const { return root_; }
  // The GtkWindow the window is seen in (the host's when embedded), or
  // nullptr while it has none.
  GtkWindow* Toplevel() const;
  // The canvas that holds what is placed in a unit (shape boxes).
  GtkWidget* ContainerOf(Unit& unit) const;
  // Puts this window's GtkWindow above the other windows of the program.
  void Raise();
  UnitWidget* WidgetOf(const Unit& unit) const;

 private:
  void BuildUnits();
  void UpdateVisibility(const Unit* below);
  void ApplyShown();
  void ApplyBounds();
  void ApplyState();
  void Embed();
  void MakeToplevel();
  void Present();
  void Settle(const Rect& expected);
  // Tells the model where the window really is and in which state, when
  // that differs from what the model holds.
  void ReportScreen();
  WindowState ScreenState() const;
  static gboolean OnSettled(gpointer self);

  // Input at the GtkWindow (window_input.cpp).
  void ConnectToplevel();
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnFocusIn(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static gboolean OnMapped(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnRootPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnRootRelease(GtkWidget* widget, GdkEventButton* event, gpointer self);

  GtkPlatform& platform_;
  Window& window_;
  GtkWidget* root_;                // a reference of ours
  GtkWidget* toplevel_ = nullptr;  // our own GtkWindow, made when first shown
  bool embedded_ = false;
  bool iconified_ = false;
  bool rootPressed_ = false;
  // Where the view last put the window, and until when the window's
  // reports may still show an older place or state.
  Rect expected_;
  gint64 settleUntil_ = 0;
  guint settleCheck_ = 0;
  // Where the window really is, as its last configure event said.
  Rect screen_;
  bool haveScreen_ = false;
  // Minimised with no window manager to iconify it: hidden instead.
  bool hiddenAsMinimised_ = false;
  std::vector<std::unique_ptr<UnitWidget>> units_;
  std::map<const Unit*, UnitWidget*> byUnit_;
  SignalSet signals_;
  SignalSet toplevelSignals_;
};

}  // namespace ux::gtkview
