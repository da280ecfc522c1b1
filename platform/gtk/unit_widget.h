// One unit of a window on screen. Every drawn unit has an outer canvas,
// placed in its parent's canvas at the unit's rectangle, that carries its
// CSS name and takes its pointer events; the kinds put their own widget
// inside it. What the user does goes to the window runtime, never to a
// handler directly.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/gtk/signals.h"
#include "platform/runtime/window_model.h"

namespace ux::gtkview {

class UnitWidget {
 public:
  explicit UnitWidget(Unit& unit);
  virtual ~UnitWidget();
  UnitWidget(const UnitWidget&) = delete;
  UnitWidget& operator=(const UnitWidget&) = delete;

  Unit& unit() const { return unit_; }
  GtkWidget* outer() const { return outer_; }
  // The canvas that holds child units (group box, tab control) or an
  // embedded window (shape box); nullptr for the other kinds.
  virtual GtkWidget* Container() { return nullptr; }
  virtual GtkWidget* FocusTarget() { return inner_ ? inner_ : outer_; }
  virtual WebFrame* Frame() { return nullptr; }
  // Caption, CurrentPage, PageTitle, Items, Checked (the view handles the rest).
  virtual void Changed(UnitChange) {}
  virtual void Appended(const Text&) {}
  virtual void Dropped(std::string_view) {}
  // The unit's size changed: the inner widget follows.
  void Resized();

  // The unit whose widgets hold this GTK widget (walking up), or nullptr.
  static UnitWidget* Of(GtkWidget* widget);

 protected:
  // Puts the kind's widget inside the outer canvas, filling it.
  void SetInner(GtkWidget* inner);
  // Press, click, double click and pointer-enters from this widget. A
  // pass-through widget (an edit box) still handles the press itself.
  void Listen(GtkWidget* widget, bool passThrough);
  // The user's action, to the runtime. The widget may be gone when it
  // returns (a handler can destroy the window).
  void Raise(EventKind event, const EventArgs& args = {});

  SignalSet signals_;
  GtkWidget* inner_ = nullptr;

 private:
  static gboolean OnPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnRelease(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnEnter(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static void OnRealize(GtkWidget* widget, gpointer self);
  bool IsPassThrough(GtkWidget* widget) const;

  Unit& unit_;
  GtkWidget* outer_;
  GtkWidget* passThrough_ = nullptr;
  bool pressed_ = false;
  // A press an inner widget passed on reaches the outer canvas too.
  guint32 lastPressTime_ = 0;
  GdkEventType lastPressType_ = GDK_NOTHING;
};

// The widget of a unit, or nullptr for kinds that are never drawn (timer,
// skinned-window layer, file dialog).
std::unique_ptr<UnitWidget> MakeUnitWidget(Unit& unit);

// Per kind (unit_widget.cpp, edit_widget.cpp, choice_widgets.cpp,
// tab_widget.cpp, web_widget.cpp).
std::unique_ptr<UnitWidget> MakeTextWidget(Unit& unit);
std::unique_ptr<UnitWidget> MakeContainerWidget(Unit& unit);
std::unique_ptr<UnitWidget> MakePictureWidget(Unit& unit);
std::unique_ptr<UnitWidget> MakeEditWidget(Unit& unit);
std::unique_ptr<UnitWidget> MakeCheckWidget(Unit& unit);
std::unique_ptr<UnitWidget> MakeListWidget(Unit& unit);
std::unique_ptr<UnitWidget> MakeTabWidget(Unit& unit);
std::unique_ptr<UnitWidget> MakeWebWidget(Unit& unit);
// The web process a web-frame unit's page runs in, for the web module:
// frames of the same name share one; empty, the frame has one of its own.
std::string WebProcessOf(const UnitForm& unit);

// Sizes below zero are drawn as nothing.
inline int Clamp0(int v) { return v < 0 ? 0 : v; }

}  // namespace ux::gtkview
