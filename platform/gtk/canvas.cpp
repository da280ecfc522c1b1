/*
 * A GTK 3 container type, registered with GObject, that puts each child at a fixed rectangle
 * instead of negotiating sizes. Each canvas owns a heap vector of Child records whose order is the
 * stacking order: CanvasPut appends a record and parents the widget, CanvasMove changes a record's
 * rectangle and queues an allocation, and SizeAllocate gives every visible child its rectangle. A
 * child whose rectangle has no area is marked not child-visible, so GTK never maps it. When any
 * child is mapped, OnChildMapped raises the windows of the children after it so the order holds.
 */
#include "platform/gtk/canvas.h"

#include <algorithm>
#include <vector>

namespace ux::gtkview {
namespace {

// One record per placed widget, kept in the order of CanvasPut; place is relative to the canvas,
// and atLeastMinimum is set only by CanvasKeepMinimum.
struct Child {
  GtkWidget* widget;
  GdkRectangle place;
  bool atLeastMinimum = false;
};

// The GtkContainer part must come first so GObject casts work; children is a pointer because
// GObject hands over raw instance memory without running C++ constructors, so it is made in
// InstanceInit and deleted in Finalize.
struct Canvas {
  GtkContainer parent;
  std::vector<Child>* children;
};

struct CanvasClass {
  GtkContainerClass parent_class;
};

// Set once in ClassInit and used to chain Draw and Finalize to GtkContainer.
GtkContainerClass* g_parentClass = nullptr;

Canvas* AsCanvas(gpointer p) {
  return reinterpret_cast<Canvas*>(G_TYPE_CHECK_INSTANCE_CAST(p, CanvasType(), Canvas));
}

// A 0×20 rectangle, for example, has no area, and its child is kept unmapped.
bool HasArea(const GdkRectangle& r) { return r.width > 0 && r.height > 0; }

// A child that is mapped is shown on top of its siblings (GDK raises a
// window when it shows it); put the ones that come after it back above it.
void OnChildMapped(GtkWidget* child, gpointer data) {
  Canvas* canvas = AsCanvas(data);
  // Becomes true at the mapped child, so only later records, which lie above it, are raised, each
  // in turn, which keeps their relative order.
  bool after = false;
  for (const Child& c : *canvas->children) {
    if (c.widget == child) {
      after = true;
      continue;
    }
    // Children without a window of their own draw into the canvas's window and cannot be raised.
    if (after && gtk_widget_get_mapped(c.widget) && gtk_widget_get_has_window(c.widget))
      gdk_window_raise(gtk_widget_get_window(c.widget));
  }
}

// Creates the canvas's own child GdkWindow at its allocation and asks for exposure, button and
// crossing events, so pointer events on empty parts of the canvas reach it.
void Realize(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  gtk_widget_set_realized(widget, TRUE);
  GdkWindowAttr attr{};
  attr.window_type = GDK_WINDOW_CHILD;
  attr.x = a.x;
  attr.y = a.y;
  attr.width = a.width;
  attr.height = a.height;
  attr.wclass = GDK_INPUT_OUTPUT;
  attr.visual = gtk_widget_get_visual(widget);
  attr.event_mask = gtk_widget_get_events(widget) | GDK_EXPOSURE_MASK | GDK_BUTTON_PRESS_MASK |
                    GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK;
  const gint mask = GDK_WA_X | GDK_WA_Y | GDK_WA_VISUAL;
  GdkWindow* window = gdk_window_new(gtk_widget_get_parent_window(widget), &attr, mask);
  gtk_widget_set_window(widget, window);
  // Registering the window makes GTK deliver that window's events to this widget.
  gtk_widget_register_window(widget, window);
}

void SizeAllocate(GtkWidget* widget, GtkAllocation* a) {
  gtk_widget_set_allocation(widget, a);
  if (gtk_widget_get_realized(widget))
    gdk_window_move_resize(gtk_widget_get_window(widget), a->x, a->y, a->width, a->height);
  for (const Child& c : *AsCanvas(widget)->children) {
    // Hidden and zero-area children are skipped and keep their last allocation; they are not
    // child-visible anyway.
    if (!gtk_widget_get_visible(c.widget) || !HasArea(c.place)) continue;
    // Asked first because GTK wants every allocation to follow a request;
    // the answer changes the place only of a child that needs its minimum.
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(c.widget, &minimum, nullptr);
    GtkAllocation place = c.place;
    // Example: a 10×10 place with a 40×20 minimum becomes 40×20 at the same left and top; the
    // window clips the rest.
    if (c.atLeastMinimum) {
      place.width = std::max(place.width, minimum.width);
      place.height = std::max(place.height, minimum.height);
    }
    gtk_widget_size_allocate(c.widget, &place);
  }
}

// The canvas asks for nothing, so its size comes wholly from its parent and its children never
// make it grow.
void PreferredSize(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = 0;
  *natural = 0;
}

// Paints the background and border of the "uxcanvas" CSS node, then lets GtkContainer draw the
// children over them.
gboolean Draw(GtkWidget* widget, cairo_t* cr) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  const double w = gtk_widget_get_allocated_width(widget);
  const double h = gtk_widget_get_allocated_height(widget);
  gtk_render_background(style, cr, 0, 0, w, h);
  gtk_render_frame(style, cr, 0, 0, w, h);
  return GTK_WIDGET_CLASS(g_parentClass)->draw(widget, cr);
}

void Forall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove children (destruction): walk a copy.
  const std::vector<Child> copy = *AsCanvas(container)->children;
  for (const Child& c : copy) callback(c.widget, data);
}

// gtk_container_add puts the child at an empty rectangle, so it stays unmapped until CanvasMove
// gives it an area.
void Add(GtkContainer* container, GtkWidget* child) {
  CanvasPut(GTK_WIDGET(container), child, 0, 0, 0, 0);
}

// A widget that is not a child is ignored; the map handler is disconnected before unparenting so
// the canvas no longer hears from it.
void Remove(GtkContainer* container, GtkWidget* child) {
  auto& children = *AsCanvas(container)->children;
  auto it = std::find_if(children.begin(), children.end(),
                         [child](const Child& c) { return c.widget == child; });
  if (it == children.end()) return;
  g_signal_handlers_disconnect_by_func(child, reinterpret_cast<gpointer>(OnChildMapped), container);
  const bool wasVisible = gtk_widget_get_visible(child);
  gtk_widget_unparent(child);
  children.erase(it);
  if (wasVisible) gtk_widget_queue_resize(GTK_WIDGET(container));
}

GType ChildType(GtkContainer*) { return GTK_TYPE_WIDGET; }

void Finalize(GObject* object) {
  delete AsCanvas(object)->children;
  G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

void ClassInit(gpointer klass, gpointer) {
  g_parentClass = GTK_CONTAINER_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->realize = Realize;
  widget->size_allocate = SizeAllocate;
  widget->get_preferred_width = PreferredSize;
  widget->get_preferred_height = PreferredSize;
  widget->draw = Draw;
  GtkContainerClass* container = GTK_CONTAINER_CLASS(klass);
  container->forall = Forall;
  container->add = Add;
  container->remove = Remove;
  container->child_type = ChildType;
  gtk_widget_class_set_css_name(widget, "uxcanvas");
}

void InstanceInit(GTypeInstance* instance, gpointer) {
  Canvas* canvas = reinterpret_cast<Canvas*>(instance);
  canvas->children = new std::vector<Child>();
  gtk_widget_set_has_window(GTK_WIDGET(instance), TRUE);
}

}  // namespace

// The type is registered on the first call; later calls return the same id.
GType CanvasType() {
  static GType type = 0;
  if (type == 0) {
    type = g_type_register_static_simple(GTK_TYPE_CONTAINER, "UxCanvas", sizeof(CanvasClass),
                                         ClassInit, sizeof(Canvas), InstanceInit, GTypeFlags(0));
  }
  return type;
}

GtkWidget* CanvasNew() { return GTK_WIDGET(g_object_new(CanvasType(), nullptr)); }

// A widget that is not a child changes nothing, though an allocation is still queued.
void CanvasKeepMinimum(GtkWidget* canvas, GtkWidget* child) {
  for (Child& c : *AsCanvas(canvas)->children)
    if (c.widget == child) c.atLeastMinimum = true;
  gtk_widget_queue_allocate(canvas);
}

bool IsCanvas(GtkWidget* widget) {
  return widget && G_TYPE_CHECK_INSTANCE_TYPE(widget, CanvasType());
}

void CanvasPut(GtkWidget* canvas, GtkWidget* child, int left, int top, int width, int height) {
  Canvas* c = AsCanvas(canvas);
  const GdkRectangle place{left, top, width, height};
  // Appended last, so it lies above every earlier child.
  c->children->push_back({child, place});
  gtk_widget_set_child_visible(child, HasArea(place));
  // Connected after the default handler, so the raising happens once GDK has shown the child's
  // window.
  g_signal_connect_after(child, "map", G_CALLBACK(OnChildMapped), canvas);
  gtk_widget_set_parent(child, canvas);
}

// Does nothing for a widget that is not a child; visibility follows the new area at once, the size
// at the next allocation.
void CanvasMove(GtkWidget* canvas, GtkWidget* child, int left, int top, int width, int height) {
  for (Child& c : *AsCanvas(canvas)->children) {
    if (c.widget != child) continue;
    c.place = {left, top, width, height};
    gtk_widget_set_child_visible(child, HasArea(c.place));
    gtk_widget_queue_allocate(canvas);
    return;
  }
}

}  // namespace ux::gtkview
