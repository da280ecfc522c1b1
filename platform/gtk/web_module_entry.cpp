// The module's entry points (web_module.h), without C++ names so that the
// program can find them.
#include "platform/gtk/web_frame_gtk.h"

extern "C" {

ux::WebFrame* ux_web_new_frame(const char* webProcess, GtkWidget** view) {
  auto* frame = new ux::WebFrameGtk(webProcess);
  *view = frame->widget();
  return frame;
}

void ux_web_warm_frame(const char* webProcess) { ux::WarmWebFrame(webProcess); }

void ux_web_drop_warm_frames() { ux::DropWarmWebFrames(); }

}  // extern "C"
