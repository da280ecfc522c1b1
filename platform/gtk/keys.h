// GDK key events as the window runtime sees keys: Windows virtual-key codes
// and the modifier state (1 Ctrl, 2 Shift, 4 Alt).
#pragma once

#include <gdk/gdk.h>

namespace ux::gtkview {

struct KeyInput {
  int keyCode = 0;  // 0: a key the runtime has no code for
  int modifiers = 0;
};

// The code of a keyval as it is on the unshifted key (so Shift+1 is '1').
int VirtualKeyOfKeyval(guint keyval);
KeyInput MapKey(const GdkEventKey& event);

}  // namespace ux::gtkview
