// What the view asks of the window manager through X11 (window_manager.cpp:
// X11's names clash with the model's, so this header holds none of it).
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace ux::gtkview {

// Whether a window manager runs that can iconify the widget's window.
bool CanIconify(GtkWidget* widget);
// The window manager's stacking order of the given toplevels, bottom first,
// as their places in the list; none when no window manager publishes it.
std::optional<std::vector<std::size_t>> StackingOf(const std::vector<GtkWidget*>& toplevels);
// Calls changed(data) whenever the window manager restacks its windows; the
// watch to stop, or null where nothing can be watched.
void* WatchStacking(void (*changed)(gpointer), gpointer data);
void StopWatchingStacking(void* watch);

}  // namespace ux::gtkview
