// What the GTK tests share: a private X display per test process (of the
// size UX_TEST_SCREEN gives, and with a window manager when
// UX_TEST_WINDOW_MANAGER names one), turning the main loop until a state
// holds, real input through xdotool, where a unit stands and what it shows
// on the screen, and the real main window loaded as start-up loads it.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/code_editor_page.h"
#include "forms/forms.h"
#include "ide/examples.h"
#include "ide/globals.h"
#include "ide/system_handlers.h"
#include "ide/toast.h"
#include "platform/gtk/glib_loop.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/web_frame_gtk.h"
#include "platform/gtk/window_view_gtk.h"
#include "platform/runtime/event_hold.h"
#include "platform/runtime/window_model.h"
#include "platform/text/files.h"
#include "platform/web/web_frame.h"
#include "support/processes.h"
#include "support/scoped_env.h"

namespace ux::gtktest {

// Called in a child of the test before it becomes the X server or the window
// manager: a test that dies (a sanitizer's report) takes it along. Left
// running, it would hold ctest's output pipe open until the test's time-out.
inline void EndWithTheTest(pid_t test) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != test) _exit(0);
}

// Each test process has an X server of its own: ctest runs tests side by
// side, and xdotool moves the one pointer of a display. Without Xvfb the
// display given in DISPLAY is used.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    gchar* xvfb = g_find_program_in_path("Xvfb");
    if (!xvfb) return;
    g_free(xvfb);
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t test = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      EndWithTheTest(test);
      close(fds[0]);
      // Xvfb picks a free display and writes its number to the pipe.
      const std::string fd = std::to_string(fds[1]);
      // UX_TEST_SCREEN gives another screen (a laptop's 1366x768x24).
      const char* size = getenv("UX_TEST_SCREEN");
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0",
             size && *size ? size : "1600x1000x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    pid_ = pid;
    g_setenv("DISPLAY", (":" + number).c_str(), TRUE);
  }
  ~PrivateDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

 private:
  pid_t pid_ = -1;
};

// With UX_TEST_WINDOW_MANAGER set (openbox), that window manager runs on the
// private display, and the tests see the windows as it handles them.
class WindowManager {
 public:
  WindowManager() {
    const char* program = g_getenv("UX_TEST_WINDOW_MANAGER");
    if (!program || !*program) return;
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      EndWithTheTest(test);
      execlp(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    // Running once it has announced itself on the root window.
    for (int i = 0; i < 100 && !Announced(); ++i) g_usleep(100 * 1000);
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  static bool Announced() {
    return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") ==
           0;
  }
  pid_t pid_ = -1;
};

inline bool DisplayReady() {
  static PrivateDisplay display;
  static WindowManager manager;
  static const bool ready = [] {
    // The file chooser keeps its settings; here they need not outlive the test.
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  return ready;
}

inline bool UnderWindowManager() {
  const char* program = g_getenv("UX_TEST_WINDOW_MANAGER");
  return program && *program;
}

// Turns the main loop until done() or the deadline.
inline bool Pump(const std::function<bool()>& done, int ms = 30000) {
  const gint64 deadline = g_get_monotonic_time() + gint64{ms} * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return true;
}

inline void Settle(int ms) {
  Pump([] { return false; }, ms);
}

// Runs xdotool while the GUI thread goes on handling events, as it does
// while a real user moves and clicks.
inline bool Xdo(const std::string& args) {
  std::atomic<int> status{-1};
  std::atomic<bool> done{false};
  std::thread user([&] {
    status = std::system(("xdotool " + args).c_str());
    done = true;
  });
  Pump([&] { return done.load(); }, 30000);
  user.join();
  return status == 0;
}

// What xdotool prints, run while the GUI thread goes on.
inline std::string XdoOutput(const std::string& args) {
  std::string out;
  std::atomic<bool> done{false};
  std::thread user([&] {
    if (FILE* p = popen(("xdotool " + args).c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    done = true;
  });
  Pump([&] { return done.load(); }, 30000);
  user.join();
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

struct Point {
  int x, y;
};

inline gtkview::WindowViewGtk* ViewOf(Window& w) {
  return dynamic_cast<gtkview::WindowViewGtk*>(w.view());
}

// The system on GTK from the build's program folder, with its main window
// loaded and shown as the splash's timer leaves it; the editors' pages may
// still be loading. False when the window did not come up on the screen.
inline bool LoadRealMainWindow(HandlerTable& handlers, std::unique_ptr<GtkPlatform>& platform,
                               std::unique_ptr<Runtime>& runtime) {
  SetProgramFolder(UX_APP_DIR);
  RegisterSystemHandlers(handlers);
  platform = std::make_unique<GtkPlatform>();
  runtime = std::make_unique<Runtime>(*platform, SystemForms(), handlers);
  InitGlobals();
  runtime->SetExitRoutine(&FreeGlobals);
  runtime->Load("MainWindow");
  runtime->Show("MainWindow", true);
  GtkWindow* top = ViewOf(runtime->W("MainWindow"))->Toplevel();
  return Pump([&] { return gtk_widget_get_mapped(GTK_WIDGET(top)); });
}

// Where the model says the unit is on the screen: the window's place plus
// the lefts and tops of the unit and its parents; the middle of the unit.
inline Point ModelCentre(Unit& unit) {
  int x = unit.window().left() + unit.width() / 2, y = unit.window().top() + unit.height() / 2;
  for (const Unit* u = &unit; u; u = u->parent()) {
    x += u->left();
    y += u->top();
  }
  return {x, y};
}

// xdotool's --sync waits for the pointer to move: a pointer already at the
// place would keep it waiting, so it starts from the corner.
inline std::string MoveTo(Point p) {
  return "mousemove --sync 1 1 mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y);
}

inline GtkWidget* FindNotebook(GtkWidget* widget) {
  if (GTK_IS_NOTEBOOK(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* l = children; l && !found; l = l->next) found = FindNotebook(GTK_WIDGET(l->data));
  g_list_free(children);
  return found;
}

// The screen rectangle of a unit's widget.
inline GdkRectangle ScreenRect(GtkWidget* widget) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  if (!gtk_widget_get_has_window(widget)) {
    x += a.x;
    y += a.y;
  }
  return {x, y, a.width, a.height};
}

// The text a unit's widget shows (the first label inside it).
inline std::string ShownText(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  if (!GTK_IS_CONTAINER(widget)) return {};
  std::string text;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* l = children; l && text.empty(); l = l->next) text = ShownText(GTK_WIDGET(l->data));
  g_list_free(children);
  return text;
}

inline GtkWidget* FirstLabel(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* l = children; l && !found; l = l->next) found = FirstLabel(GTK_WIDGET(l->data));
  g_list_free(children);
  return found;
}

// The real main window, loaded and shown as start-up does, with no network
// (the start-up toast has gone); destroyed again after the test.
class RealMainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayReady()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_TRUE(LoadRealMainWindow(handlers_, platform_, runtime_));
    main_ = &runtime_->W("MainWindow");
    Pump([&] { return !runtime_->IsLoaded("ToastWindow"); }, 6000);
    // xdotool gives up when a window goes while it walks the tree (the
    // last test's, a toast): it asks again.
    ASSERT_TRUE(Pump([&] {
      xid_ = XdoOutput("search --name '^Ux Java'");
      return !xid_.empty() && xid_.find('\n') == std::string::npos;
    })) << "the X window: "
        << xid_;
  }

  void TearDown() override {
    if (!runtime_) return;
    runtime_->Destroy("MainWindow");
    Pump([&] { return !runtime_->IsLoaded("MainWindow"); });
    runtime_.reset();
    platform_.reset();
    Settle(50);
  }

  GtkWindow* Top() { return ViewOf(*main_)->Toplevel(); }

  // Where the window really is on the screen, and its size.
  GdkRectangle RealWindow() {
    GdkRectangle r{0, 0, 0, 0};
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(Top())), &r.x, &r.y);
    r.width = gtk_widget_get_allocated_width(GTK_WIDGET(Top()));
    r.height = gtk_widget_get_allocated_height(GTK_WIDGET(Top()));
    return r;
  }

  std::unique_ptr<GtkPlatform> platform_;
  HandlerTable handlers_;
  std::unique_ptr<Runtime> runtime_;
  Window* main_ = nullptr;
  std::string xid_;  // the X window, for xdotool
};

}  // namespace ux::gtktest
