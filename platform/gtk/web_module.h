// The web frames and WebKit live in a module of their own, libux-web.so
// beside the program: linked into the program, WebKit's libraries would
// hold up every start, before the first window shows, by about a tenth of a
// second. The module is loaded while the splash stands, or when a frame is
// first needed.
#pragma once

#include <cstddef>

typedef struct _GtkWidget GtkWidget;

namespace ux {
class WebFrame;
}

namespace ux::gtkview {

// What the program calls in the module (web_module_entry.cpp).
struct WebModule {
  // A new frame of that web process, and its view for the window to place;
  // the caller owns the frame, and the frame its view.
  WebFrame* (*newFrame)(const char* webProcess, GtkWidget** view);
  // WarmWebFrame and DropWarmWebFrames (web_frame_gtk.h).
  void (*warmFrame)(const char* webProcess);
  void (*dropWarmFrames)();
};

// The module, loaded on the first call. A program without it cannot show
// its editors: it says so and ends.
const WebModule& Web();
// Whether the module has been loaded (a program that has shown no frame
// has nothing to let go of).
bool WebLoaded();

}  // namespace ux::gtkview
