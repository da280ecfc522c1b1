// The container under every unit: children sit at exact rectangles given by
// the window model (left, top, width, height relative to the container),
// whatever they would ask for, and are clipped to it. It has a window of its
// own so that it can take pointer events and clip what it holds, and it
// paints its CSS background and border.
#pragma once

#include <gtk/gtk.h>

namespace ux::gtkview {

GType CanvasType();
GtkWidget* CanvasNew();

// Places the child (which must not have a parent) at the rectangle. Later
// children lie above earlier ones. A child with no area is not mapped.
void CanvasPut(GtkWidget* canvas, GtkWidget* child, int left, int top, int width, int height);
void CanvasMove(GtkWidget* canvas, GtkWidget* child, int left, int top, int width, int height);
// The child is never given less than its minimum size, whatever its
// rectangle: some GTK widgets fail below it. What lies beyond the rectangle
// is cut off with the rest of what lies outside the canvas.
void CanvasKeepMinimum(GtkWidget* canvas, GtkWidget* child);
bool IsCanvas(GtkWidget* widget);

}  // namespace ux::gtkview
