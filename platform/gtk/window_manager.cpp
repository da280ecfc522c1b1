// Apart from the rest of the view: X11's headers define names (None) that
// the window model uses, so this file includes none of the model.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace ux::gtkview {

bool CanIconify(GtkWidget* widget) {
  GdkScreen* screen = gtk_widget_get_screen(widget);
  if (!GDK_IS_X11_SCREEN(screen)) return true;
  return gdk_x11_screen_supports_net_wm_hint(
             screen, gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN")) != FALSE;
}

}  // namespace ux::gtkview
