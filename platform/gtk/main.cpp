// ux-java: the IDE on GTK. Sets up the toolkit, the platform, the handler
// table and the forms, and hands over to the system.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdio>

#include "forms/forms.h"
#include "ide/startup.h"
#include "ide/system_handlers.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/runtime/handlers.h"
#include "platform/runtime/window_model.h"

namespace {

// ---------------------------------------------------------------------------
// THE ONE CALL INTO THE SYSTEM: the program entry (globals, splash, then the
// main window, then the loop until the last window is gone). Replace this
// call, and only it, to start the system differently.
// ---------------------------------------------------------------------------
int RunTheProgram(ux::Runtime&) { return ux::ProgramEntry(); }

// In the main loop, not in a handler of the signal: every window closes as
// by its close button, without a question, and the hidden shell ends with
// the main window.
gboolean OnEndSignal(gpointer runtime) {
  static_cast<ux::Runtime*>(runtime)->CloseAll();
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "ux-java: no display to show the IDE on\n");
    return 1;
  }
  ux::GtkPlatform platform;
  ux::HandlerTable handlers;
  ux::RegisterSystemHandlers(handlers);
  ux::Runtime runtime(platform, ux::SystemForms(), handlers);
  // A logout (SIGTERM), a terminal gone (SIGHUP) or Ctrl+C ends the program
  // as a close does.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) g_unix_signal_add(signal, &OnEndSignal, &runtime);
  // While the splash stands.
  platform.WarmUp(ux::SystemForms());
  return RunTheProgram(runtime);
}
