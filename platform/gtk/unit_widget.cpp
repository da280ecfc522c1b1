/*
 * Holds the behaviour every unit's GTK view shares, the text and container kinds, and the factory
 * that picks a widget for each unit kind. Each UnitWidget owns an outer canvas tagged with a
 * pointer back to itself, so Of can find the unit from any widget inside it. Subclasses build an
 * inner widget, style it, pass it to SetInner and call Listen. Pointer signals become runtime
 * events through Raise. pressed_ links a press to its release, and lastPressTime_ with
 * lastPressType_ makes a press that reaches both a pass-through widget and the canvas count once.
 */
#include "platform/gtk/unit_widget.h"

#include "platform/gtk/canvas.h"
#include "platform/gtk/theme.h"

namespace ux::gtkview {
namespace {
const char kUnitKey[] = "ux-unit-widget";
}

UnitWidget::UnitWidget(Unit& unit) : unit_(unit), outer_(CanvasNew()) {
  // Sinking takes ownership of the floating canvas, so it stays alive after removal from its
  // parent until the destructor's unref.
  g_object_ref_sink(outer_);
  g_object_set_data(G_OBJECT(outer_), kUnitKey, this);
}

UnitWidget::~UnitWidget() {
  // Handlers are disconnected first so no signal reaches this object while it is torn down.
  // Clearing the tag stops Of from returning this pointer if the canvas outlives it through
  // another reference.
  signals_.DisconnectAll();
  g_object_set_data(G_OBJECT(outer_), kUnitKey, nullptr);
  g_object_unref(outer_);
}

UnitWidget* UnitWidget::Of(GtkWidget* widget) {
  // Walks up through the parents, so a click deep inside a unit resolves to the nearest enclosing
  // unit; gives nullptr outside any unit.
  for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w)) {
    if (auto* u = static_cast<UnitWidget*>(g_object_get_data(G_OBJECT(w), kUnitKey))) return u;
  }
  return nullptr;
}

void UnitWidget::SetInner(GtkWidget* inner) {
  inner_ = inner;
  // The inner widget fills the unit's whole width and height from the canvas origin.
  CanvasPut(outer_, inner, 0, 0, Clamp0(unit_.width()), Clamp0(unit_.height()));
  gtk_widget_show(inner);
}

void UnitWidget::Resized() {
  // Units without an inner widget, such as containers, have nothing to lay out here.
  if (inner_) CanvasMove(outer_, inner_, 0, 0, Clamp0(unit_.width()), Clamp0(unit_.height()));
}

void UnitWidget::Listen(GtkWidget* widget, bool passThrough) {
  // Only one pass-through widget is remembered; its press and release handlers let the event go on
  // to the parent instead of stopping it.
  if (passThrough) passThrough_ = widget;
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  signals_.Connect(widget, "button-press-event", G_CALLBACK(OnPress), this);
  signals_.Connect(widget, "button-release-event", G_CALLBACK(OnRelease), this);
  signals_.Connect(widget, "enter-notify-event", G_CALLBACK(OnEnter), this);
  // Leave and realize are tracked on the outer canvas only. Realize is connected after the default
  // handler, so the GdkWindow already exists when the cursor is set.
  if (widget == outer_) {
    signals_.Connect(widget, "leave-notify-event", G_CALLBACK(OnLeave), this);
    signals_.Connect(widget, "realize", G_CALLBACK(OnRealize), this, true);
  }
}

// Labels that act when pressed show the hand, like links.
void UnitWidget::OnRealize(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<UnitWidget*>(data);
  if (self->unit_.kind() != UnitKind::Label) return;
  bool acts = false;
  // A double-click binding alone does not count here, unlike Reacts in the theme.
  for (const auto& b : self->unit_.form().events)
    acts = acts || b.event == EventKind::Press || b.event == EventKind::Click;
  if (!acts) return;
  GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer");
  gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
  // The cursor lookup can give null when no cursor of that name exists; the window keeps its own
  // reference to a cursor it got.
  if (hand) g_object_unref(hand);
}

bool UnitWidget::IsPassThrough(GtkWidget* widget) const { return widget == passThrough_; }

void UnitWidget::Raise(EventKind event, const EventArgs& args) {
  // Copies: the window and the unit may be destroyed by the handler.
  const std::string window = unit_.window().name();
  const std::string unit = unit_.name();
  Runtime& runtime = unit_.window().runtime();
  runtime.UserEvent(window, unit, event, args);
}

namespace {

// GDK reports the second press of a double click as a press followed at once
// by the double click (already queued behind it). Like the original
// platform, a double click gives press, click, double click, click.
bool StartsDoubleClick(const GdkEventButton* press) {
  // Peeks at the head of the queue without removing it; the double-click event carries the same
  // timestamp as the second press, which tells it apart from a later, unrelated press.
  GdkEvent* next = gdk_event_peek();
  const bool starts = next && next->type == GDK_2BUTTON_PRESS && next->button.time == press->time;
  if (next) gdk_event_free(next);
  return starts;
}

}  // namespace

gboolean UnitWidget::OnPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<UnitWidget*>(data);
  // A pass-through widget lets the event continue to its parent; any other widget stops it here.
  const gboolean result = self->IsPassThrough(widget) ? GDK_EVENT_PROPAGATE : GDK_EVENT_STOP;
  if (event->button != GDK_BUTTON_PRIMARY) return result;
  // The same press seen a second time, with the same time and type, does nothing more.
  if (event->time == self->lastPressTime_ && event->type == self->lastPressType_) return result;
  self->lastPressTime_ = event->time;
  self->lastPressType_ = event->type;
  // The first press raises Press. On the second press of a double click only the state is set, and
  // the queued double-click event raises DoubleClick; each release then raises Click. Triple-click
  // events raise nothing.
  if (event->type == GDK_BUTTON_PRESS) {
    self->pressed_ = true;
    gtk_widget_set_state_flags(self->outer_, GTK_STATE_FLAG_ACTIVE, FALSE);
    if (!StartsDoubleClick(event)) self->Raise(EventKind::Press);
  } else if (event->type == GDK_2BUTTON_PRESS) {
    self->Raise(EventKind::DoubleClick);
  }
  return result;
}

// Click: the left button released over the unit it went down on.
gboolean UnitWidget::OnRelease(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<UnitWidget*>(data);
  const gboolean result = self->IsPassThrough(widget) ? GDK_EVENT_PROPAGATE : GDK_EVENT_STOP;
  // A release of another button, or one without an earlier press on this unit, raises nothing.
  if (event->button != GDK_BUTTON_PRIMARY || !self->pressed_) return result;
  self->pressed_ = false;
  gtk_widget_unset_state_flags(self->outer_, GTK_STATE_FLAG_ACTIVE);
  GdkWindow* window = gtk_widget_get_window(self->outer_);
  if (!window) return result;
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  // Root coordinates minus the canvas window's origin give the position within the canvas. For
  // example, origin (100, 50) and a release at root (130, 70) give (30, 20), which is a click only
  // inside the allocated width and height.
  const double px = event->x_root - x, py = event->y_root - y;
  if (px >= 0 && py >= 0 && px < gtk_widget_get_allocated_width(self->outer_) &&
      py < gtk_widget_get_allocated_height(self->outer_))
    self->Raise(EventKind::Click);
  return result;
}

gboolean UnitWidget::OnEnter(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
  auto* self = static_cast<UnitWidget*>(data);
  // The outer canvas sees the pointer come in, also when it goes straight
  // on into the widget inside.
  if (widget != self->outer_ || event->detail == GDK_NOTIFY_INFERIOR) return GDK_EVENT_PROPAGATE;
  gtk_widget_set_state_flags(widget, GTK_STATE_FLAG_PRELIGHT, FALSE);
  // Crossings caused by grabs still light up the unit but raise no PointerEnter.
  if (event->mode != GDK_CROSSING_NORMAL) return GDK_EVENT_PROPAGATE;
  self->Raise(EventKind::PointerEnter);
  return GDK_EVENT_PROPAGATE;
}

gboolean UnitWidget::OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer) {
  // Leaving into a child widget keeps the highlight.
  if (event->detail != GDK_NOTIFY_INFERIOR)
    gtk_widget_unset_state_flags(widget, GTK_STATE_FLAG_PRELIGHT);
  return GDK_EVENT_PROPAGATE;
}

// ------------------------------------------------ buttons, labels, status bar

namespace {

class TextWidget : public UnitWidget {
 public:
  explicit TextWidget(Unit& unit) : UnitWidget(unit), label_(gtk_label_new(nullptr)) {
    GtkLabel* label = GTK_LABEL(label_);
    const UnitForm& form = unit.form();
    const bool panel = IsTextPanel(form);
    if (form.kind == UnitKind::Label || panel) {
      // Labels and text panels read from the top left and wrap.
      gtk_label_set_xalign(label, 0.0f);
      gtk_label_set_yalign(label, 0.0f);
      gtk_label_set_line_wrap(label, TRUE);
      gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
    } else {
      gtk_label_set_xalign(label, 0.5f);
      gtk_label_set_yalign(label, 0.5f);
      gtk_label_set_justify(label, GTK_JUSTIFY_CENTER);
    }
    // Margins keep the panel's text away from the button's edges.
    if (panel) {
      gtk_widget_set_margin_start(label_, 16);
      gtk_widget_set_margin_end(label_, 16);
      gtk_widget_set_margin_top(label_, 14);
      gtk_widget_set_margin_bottom(label_, 10);
    }
    StyleUnit(outer(), label_, form);
    SetInner(label_);
    Listen(outer(), false);
    // Called once so the label starts with the model's caption.
    Changed(UnitChange::Caption);
  }

  void Changed(UnitChange what) override {
    if (what == UnitChange::Caption)
      gtk_label_set_text(GTK_LABEL(label_), ToUtf8(unit().text()).c_str());
  }

 private:
  GtkWidget* label_;
};

// Group boxes hold units; shape boxes hold an embedded window.
class ContainerWidget : public UnitWidget {
 public:
  // There is no inner widget: child units are placed straight into the outer canvas, which
  // Container returns.
  explicit ContainerWidget(Unit& unit) : UnitWidget(unit) {
    StyleUnit(outer(), nullptr, unit.form());
    Listen(outer(), false);
  }
  GtkWidget* Container() override { return outer(); }
};

}  // namespace

std::unique_ptr<UnitWidget> MakeTextWidget(Unit& unit) {
  return std::make_unique<TextWidget>(unit);
}

std::unique_ptr<UnitWidget> MakeContainerWidget(Unit& unit) {
  return std::make_unique<ContainerWidget>(unit);
}

// Timer, WindowEx and FileDialog have no widget of their own, so callers receive nullptr for them.
std::unique_ptr<UnitWidget> MakeUnitWidget(Unit& unit) {
  switch (unit.kind()) {
    case UnitKind::Button:
    case UnitKind::Label:
    case UnitKind::StatusBar:
      return MakeTextWidget(unit);
    case UnitKind::GroupBox:
    case UnitKind::ShapeBox:
      return MakeContainerWidget(unit);
    case UnitKind::Picture:
      return MakePictureWidget(unit);
    case UnitKind::EditEx:
    case UnitKind::Edit:
      return MakeEditWidget(unit);
    case UnitKind::CheckBox:
      return MakeCheckWidget(unit);
    case UnitKind::ListBox:
      return MakeListWidget(unit);
    case UnitKind::TabControl:
      return MakeTabWidget(unit);
    case UnitKind::WebFrame:
      return MakeWebWidget(unit);
    case UnitKind::Timer:
    case UnitKind::WindowEx:
    case UnitKind::FileDialog:
      break;
  }
  return nullptr;
}

}  // namespace ux::gtkview
