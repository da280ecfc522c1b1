// The real main window on a real X display: against its form, with a
// screenshot; its states and sizes with the editors following them (also
// under a window manager); the toast above every window; editors whose
// page process ended; typing under each input module; the GLib loop.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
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
#include "editor/page_link.h"
#include "forms/forms.h"
#include "ide/examples.h"
#include "ide/globals.h"
#include "ide/projects.h"
#include "ide/system_handlers.h"
#include "ide/toast.h"
#include "platform/gtk/glib_loop.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/web_frame_gtk.h"
#include "platform/gtk/window_view_gtk.h"
#include "platform/process/shell_process.h"
#include "platform/runtime/event_hold.h"
#include "platform/runtime/window_model.h"
#include "platform/text/files.h"
#include "platform/web/web_frame.h"
#include "support/gtk_harness.h"
#include "support/processes.h"
#include "support/scoped_env.h"

namespace ux {
namespace {

using namespace gtktest;

// ---------------------------------------------------------------- the real main window

TEST(GtkMainWindowTest, TheMainWindowShowsEveryUnitOfItsFormWhereTheFormSaysInTheCjkFont) {
  if (!DisplayReady()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  SetProgramFolder(UX_APP_DIR);
  GtkPlatform platform;
  HandlerTable handlers;
  RegisterSystemHandlers(handlers);
  auto runtime = std::make_unique<Runtime>(platform, SystemForms(), handlers);
  InitGlobals();
  runtime->SetExitRoutine(&FreeGlobals);
  runtime->Load("MainWindow");
  runtime->Show("MainWindow", true);
  Window& w = runtime->W("MainWindow");
  GtkWindow* top = ViewOf(w)->Toplevel();
  ASSERT_TRUE(Pump([&] { return gtk_widget_get_mapped(GTK_WIDGET(top)); }));
  // The start-up toast (no network here) closes after two seconds.
  Pump([&] { return !runtime->IsLoaded("ToastWindow"); }, 6000);
  Settle(500);

  int checked = 0;
  for (const auto& owned : w.units()) {
    Unit& u = *owned;
    gtkview::UnitWidget* uw = ViewOf(w)->WidgetOf(u);
    if (!uw || !u.Visible() || u.width() <= 0 || u.height() <= 0) continue;
    const char* name = u.name().c_str();
    ASSERT_TRUE(gtk_widget_get_mapped(uw->outer())) << LocalToUtf8(name);
    const GdkRectangle r = ScreenRect(uw->outer());
    const Point c = ModelCentre(u);
    EXPECT_EQ(r.x + u.width() / 2, c.x) << LocalToUtf8(name);
    EXPECT_EQ(r.y + u.height() / 2, c.y) << LocalToUtf8(name);
    EXPECT_EQ(r.width, u.width()) << LocalToUtf8(name);
    EXPECT_EQ(r.height, u.height()) << LocalToUtf8(name);
    if (u.kind() == UnitKind::Label || u.kind() == UnitKind::Button) {
      EXPECT_EQ(ShownText(uw->outer()), LocalToUtf8(u.text())) << LocalToUtf8(name);
      GtkWidget* label = FirstLabel(uw->outer());
      ASSERT_NE(label, nullptr);
      // The font the text is really drawn with.
      PangoContext* pango = gtk_widget_get_pango_context(label);
      PangoFont* font = pango_context_load_font(pango, pango_context_get_font_description(pango));
      ASSERT_NE(font, nullptr);
      PangoFontDescription* used = pango_font_describe(font);
      // The fixed-pitch face of the forms stays fixed-pitch.
      const bool fixed = u.form().font == FontFace::SimSun;
      EXPECT_STREQ(pango_font_description_get_family(used),
                   fixed ? "WenQuanYi Micro Hei Mono" : "WenQuanYi Micro Hei")
          << LocalToUtf8(name);
      // Columns: narrow and wide letters take the same room in that face.
      auto extent = [&](const char* text) {
        PangoLayout* layout = gtk_widget_create_pango_layout(label, text);
        int pixels = 0;
        pango_layout_get_pixel_size(layout, &pixels, nullptr);
        g_object_unref(layout);
        return pixels;
      };
      EXPECT_EQ(extent("iiiiiiii") == extent("WWWWWWWW"), fixed) << LocalToUtf8(name);
      pango_font_description_free(used);
      g_object_unref(font);
      // A one-line label of 17 pixels holds its line whole.
      if (u.kind() == UnitKind::Label && u.height() == 17 && u.text().find('\n') == Text::npos) {
        int width = 0, height = 0;
        pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(label)), &width, &height);
        EXPECT_LE(height, 17) << LocalToUtf8(name);
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 40);

  const std::string shots = std::string(UX_APP_DIR) + "/../screenshots";
  g_mkdir_with_parents(shots.c_str(), 0755);
  EXPECT_EQ(std::system(("import -window root " + shots + "/main_window.png").c_str()), 0);

  runtime->Destroy("MainWindow");
  EXPECT_TRUE(Pump([&] { return !runtime->IsLoaded("MainWindow"); }));
  runtime.reset();
  Settle(50);
}

// ---------------------------------------------------------------- states of the main window

GdkPixbuf* ScreenPixels(const GdkRectangle& r);
double Differing(GdkPixbuf* a, GdkPixbuf* b);

// The real main window with the first example in its editors, as a user
// sees it after a click on the example's link.
class GtkMainWindowStatesTest : public RealMainWindowTest {
 protected:
  void SetUp() override {
    RealMainWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Monaco takes seconds to start on a busy machine; the wait ends as
    // soon as both are ready.
    WebFrame* left = nullptr;
    WebFrame* right = nullptr;
    ASSERT_TRUE(Pump(
        [&] {
          left = FindWebFrame("LeftEditorHost", "网页框");
          right = FindWebFrame("RightEditorHost", "网页框");
          return left && right && EditorReady(*left) && EditorReady(*right);
        },
        120000))
        << "left " << (left ? (EditorReady(*left) ? "ready" : "not ready") : "missing")
        << ", right " << (right ? (EditorReady(*right) ? "ready" : "not ready") : "missing");
    OnHomeExampleFirstProgram();
    ASSERT_EQ(main_->U("选择夹EX1").currentPage(), 3);
    shots_ = std::string(UX_APP_DIR) + "/../screenshots";
    g_mkdir_with_parents(shots_.c_str(), 0755);
    Settle(1500);  // the Java side follows within a second
  }

  // The model and the real window agree on place and size, and the layout
  // has run with that size.
  bool ModelFollowsWindow() {
    const GdkRectangle r = RealWindow();
    return r.x == main_->left() && r.y == main_->top() && r.width == main_->width() &&
           r.height == main_->height() && main_->U("按钮EX1").width() == r.width &&
           main_->U("选择夹EX1").width() == r.width - 51;
  }

  bool WaitForSize(int width, int height) {
    return Pump([&] {
      return main_->width() == width && main_->height() == height && ModelFollowsWindow();
    });
  }

  struct Pane {
    const char* host;
    const char* frame;
    const char* box;
  };

  // Where the layout puts a web frame on the screen, clipped to its shape
  // box: the part the user sees.
  GdkRectangle LayoutRect(const Pane& p, GdkRectangle* clip) {
    Window& host = runtime_->W(p.host);
    Unit& box = main_->U(p.box);
    Unit& frame = host.U(p.frame);
    const int left = main_->left() + box.left() + host.left() + frame.left();
    const int top = main_->top() + box.top() + host.top() + frame.top();
    *clip = {main_->left() + box.left(), main_->top() + box.top(), box.width(), box.height()};
    return {left, top, frame.width(), frame.height()};
  }

  // Every shown editor frame stands where the layout puts it, and the page
  // fills the top of the part of it that is seen: no white band above it.
  void ExpectEditorsInPlace(const std::string& state) {
    SCOPED_TRACE(state);
    Settle(800);  // the pages draw at their new sizes
    const std::string file = shots_ + "/" + (UnderWindowManager() ? "wm_" : "") + "states_" +
                             std::to_string(++shot_) + "_" + state + ".png";
    ASSERT_EQ(std::system(("import -window root " + file).c_str()), 0);
    GdkPixbuf* shot = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    ASSERT_NE(shot, nullptr);
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    for (const Pane& p : {Pane{"LeftEditorHost", "网页框", "外形框1"},
                          Pane{"RightEditorHost", "网页框", "外形框2"}}) {
      SCOPED_TRACE(p.host);
      ASSERT_TRUE(main_->U(p.box).Visible());
      GdkRectangle clip;
      const GdkRectangle want = LayoutRect(p, &clip);
      const GdkRectangle got = ScreenRect(WidgetOf(p)->outer());
      EXPECT_EQ(got.x, want.x);
      EXPECT_EQ(got.y, want.y);
      EXPECT_EQ(got.width, want.width);
      EXPECT_EQ(got.height, want.height);
      GdkRectangle seen;
      ASSERT_TRUE(gdk_rectangle_intersect(&want, &clip, &seen));
      GdkRectangle screen{0, 0, gdk_pixbuf_get_width(shot), gdk_pixbuf_get_height(shot)};
      ASSERT_TRUE(gdk_rectangle_intersect(&seen, &screen, &seen));
      // The editor's dark page, not the white of the box behind it.
      int white = 0, all = 0;
      for (int y = seen.y; y < seen.y + std::min(60, seen.height); y += 3) {
        for (int x = seen.x; x < seen.x + seen.width; x += 7) {
          const guchar* px = pixels + y * stride + x * channels;
          white += px[0] > 235 && px[1] > 235 && px[2] > 235;
          ++all;
        }
      }
      EXPECT_LT(white * 20, all) << white << " of " << all << " white, see " << file;
    }
    g_object_unref(shot);
  }

  gtkview::UnitWidget* WidgetOf(const Pane& p) {
    Window& host = runtime_->W(p.host);
    return ViewOf(host)->WidgetOf(host.U(p.frame));
  }

  bool Press(const char* unit, const char* how = "click 1") {
    return Xdo(MoveTo(ModelCentre(main_->U(unit))) + " " + how);
  }

  // A bare part of the title bar, clear of the toolbar, title and buttons.
  bool OnTitleBar(const char* how) {
    return Xdo(MoveTo({main_->left() + main_->width() - 160, main_->top() + 15}) + " " + how);
  }

  // The screen under both editor boxes, band and gap included.
  GdkRectangle EditorBoxes() {
    Unit& l = main_->U("外形框1");
    Unit& r = main_->U("外形框2");
    GdkRectangle boxes{main_->left() + l.left(), main_->top() + l.top(),
                       std::max(l.left() + l.width(), r.left() + r.width()) - l.left(),
                       std::max(l.height(), r.height())};
    const Rect p = platform_->PrimaryScreen();
    GdkRectangle screen{p.left, p.top, p.width, p.height};
    gdk_rectangle_intersect(&boxes, &screen, &boxes);
    return boxes;
  }

  // Grabs until the screen has stood still for two seconds: the pages have
  // drawn, and their scroll bars, shown by a resize, have faded.
  GdkPixbuf* StillPixels(const GdkRectangle& r) {
    GdkPixbuf* last = ScreenPixels(r);
    const gint64 start = g_get_monotonic_time();
    gint64 since = start;
    while (g_get_monotonic_time() - since < 2 * G_USEC_PER_SEC &&
           g_get_monotonic_time() - start < 30 * G_USEC_PER_SEC) {
      Settle(250);
      GdkPixbuf* now = ScreenPixels(r);
      if (Differing(last, now) > 0) since = g_get_monotonic_time();
      g_object_unref(last);
      last = now;
    }
    return last;
  }

  // Blanks the strips along the right and bottom edges of both editor
  // boxes in a grab of r: the editors' scroll bars fade in and out of
  // themselves after a resize, on their own clock, which a loaded machine
  // slows down. A band or a gap left by a late fit is far wider.
  void BlankScrollBars(GdkPixbuf* grab, const GdkRectangle& r) {
    constexpr int kStrip = 20;
    const GdkRectangle whole{0, 0, gdk_pixbuf_get_width(grab), gdk_pixbuf_get_height(grab)};
    for (const char* box : {"外形框1", "外形框2"}) {
      Unit& u = main_->U(box);
      const int x = main_->left() + u.left() - r.x, y = main_->top() + u.top() - r.y;
      for (GdkRectangle strip : {GdkRectangle{x + u.width() - kStrip, y, kStrip, u.height()},
                                 GdkRectangle{x, y + u.height() - kStrip, u.width(), kStrip}}) {
        if (!gdk_rectangle_intersect(&strip, &whole, &strip)) continue;
        GdkPixbuf* part =
            gdk_pixbuf_new_subpixbuf(grab, strip.x, strip.y, strip.width, strip.height);
        gdk_pixbuf_fill(part, 0x000000ff);
        g_object_unref(part);
      }
    }
  }

  // Keyboard focus back in the window, as when the user comes back to it:
  // the last size change has fitted the editors already, so nothing moves.
  void Refocus(const std::string& state) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(Xdo("mousemove --sync 1 1"));
    const GdkRectangle r = EditorBoxes();
    GdkPixbuf* before = StillPixels(r);
    runtime_->WindowGotFocus("MainWindow");
    GdkPixbuf* after = StillPixels(r);
    BlankScrollBars(before, r);
    BlankScrollBars(after, r);
    const double changed = Differing(before, after);
    if (changed > 0) {
      const std::string file =
          shots_ + "/" + (UnderWindowManager() ? "wm_" : "") + "refocus_" + state + "_before.png";
      gdk_pixbuf_save(before, file.c_str(), "png", nullptr, nullptr);
      gdk_pixbuf_save(after, (file.substr(0, file.size() - 10) + "after.png").c_str(), "png",
                      nullptr, nullptr);
    }
    EXPECT_EQ(changed, 0) << int(changed * r.width * r.height) << " pixels changed, see " << shots_;
    g_object_unref(before);
    g_object_unref(after);
  }

  std::string shots_;
  int shot_ = 0;
};

TEST_F(GtkMainWindowStatesTest, TheLayoutAndTheEditorsFollowEveryStateAndSizeOfTheWindow) {
  const Rect area = platform_->WorkArea(*main_);
  const Rect normal = main_->bounds();
  ExpectEditorsInPlace("normal");

  // The maximise button, then again: maximised over the work area, then
  // the normal size centred. The editors follow each at once.
  ASSERT_TRUE(Press("按钮EX18"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Maximized; }));
  ASSERT_TRUE(WaitForSize(area.width, area.height));
  ExpectEditorsInPlace("maximised");
  Refocus("maximised");
  ExpectEditorsInPlace("maximised_focused");
  ASSERT_TRUE(Press("按钮EX18"));
  ASSERT_TRUE(WaitForSize(normal.width, normal.height));
  EXPECT_EQ(main_->state(), WindowState::Normal);
  ExpectEditorsInPlace("restored");
  Refocus("restored");
  ExpectEditorsInPlace("restored_focused");

  // Minimised: gone from the screen; loading it again brings it back.
  ASSERT_TRUE(Press("按钮EX19"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Minimized; }));
  EXPECT_TRUE(Pump([&] {
    return !gtk_widget_get_visible(GTK_WIDGET(Top())) ||
           (gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(Top()))) &
            GDK_WINDOW_STATE_ICONIFIED);
  }));
  runtime_->Load("MainWindow");
  ASSERT_TRUE(Pump([&] { return gtk_widget_get_mapped(GTK_WIDGET(Top())); }));
  ASSERT_TRUE(WaitForSize(normal.width, normal.height));
  Refocus("unminimised");
  ExpectEditorsInPlace("unminimised");

  // Sizes set from outside reach the layout, with its thresholds.
  struct Size {
    int width, height;
    bool titleShown, clockShown;
  };
  for (const Size& size :
       {Size{900, 600, false, false}, Size{1200, 780, true, false}, Size{1400, 900, true, true}}) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    ASSERT_TRUE(Xdo("windowsize --sync " + xid_ + " " + std::to_string(size.width) + " " +
                    std::to_string(size.height)))
        << name;
    ASSERT_TRUE(WaitForSize(size.width, size.height)) << name;
    EXPECT_EQ(main_->state(), WindowState::Normal) << name;
    EXPECT_EQ(main_->U("标签EX20").shown(), size.titleShown) << name;
    EXPECT_EQ(main_->U("标签EX19").shown(), size.clockShown) << name;
    // The window buttons stay inside the window.
    EXPECT_EQ(main_->U("分组框EX1").left(), size.width - 110) << name;
    Refocus("outside_" + name);
    ExpectEditorsInPlace("outside_" + name);
  }

  // A drag on the title bar moves the normal window; the model learns where.
  const int left = main_->left(), top = main_->top();
  ASSERT_TRUE(OnTitleBar("mousedown 1"));
  Settle(300);
  ASSERT_TRUE(Xdo("mousemove_relative --sync 40 30"));
  Settle(200);
  ASSERT_TRUE(Xdo("mouseup 1"));
  ASSERT_TRUE(Pump([&] { return main_->left() == left + 40 && main_->top() == top + 30; }))
      << main_->left() << "," << main_->top();
  EXPECT_TRUE(Pump([&] { return ModelFollowsWindow(); }));
  ExpectEditorsInPlace("dragged");

  // A double click on the title bar maximises; a drag leaves the maximised
  // window where it is, its buttons on the screen.
  ASSERT_TRUE(OnTitleBar("click --repeat 2 --delay 120 1"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Maximized; }));
  ASSERT_TRUE(WaitForSize(area.width, area.height));
  ASSERT_TRUE(OnTitleBar("mousedown 1"));
  Settle(300);
  ASSERT_TRUE(Xdo("mousemove_relative --sync 60 40"));
  Settle(200);
  ASSERT_TRUE(Xdo("mouseup 1"));
  Settle(500);
  EXPECT_EQ(main_->state(), WindowState::Maximized);
  EXPECT_TRUE(ModelFollowsWindow());
  const GdkRectangle maxed = RealWindow();
  EXPECT_EQ(maxed.x, area.left);
  EXPECT_EQ(maxed.y, area.top);
  Refocus("maximised_after_drag");
  ExpectEditorsInPlace("maximised_after_drag");

  // Made smaller from outside, the window is no longer maximised: the
  // double click decides from that and maximises again.
  ASSERT_TRUE(Xdo("windowsize --sync " + xid_ + " 1000 700"));
  ASSERT_TRUE(WaitForSize(1000, 700));
  EXPECT_EQ(main_->state(), WindowState::Normal);
  ASSERT_TRUE(OnTitleBar("click --repeat 2 --delay 120 1"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Maximized; }));
  ASSERT_TRUE(WaitForSize(area.width, area.height));
  // And restores the next time, to the size it had from outside, centred.
  ASSERT_TRUE(OnTitleBar("click --repeat 2 --delay 120 1"));
  ASSERT_TRUE(WaitForSize(1000, 700));
  const Rect screen = platform_->PrimaryScreen();
  EXPECT_EQ(main_->left(), screen.left + (screen.width - 1000) / 2);
  Refocus("restored_after_outside");
  ExpectEditorsInPlace("restored_after_outside");
}

// What the screen shows in a rectangle, every window on it included.
GdkPixbuf* ScreenPixels(const GdkRectangle& r) {
  const std::string file =
      std::string(g_get_tmp_dir()) + "/ux_screen_" + std::to_string(getpid()) + ".png";
  const std::string crop = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                           std::to_string(r.x) + "+" + std::to_string(r.y);
  GdkPixbuf* p = nullptr;
  if (std::system(("import -window root -crop " + crop + " +repage " + file).c_str()) == 0)
    p = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  g_unlink(file.c_str());
  if (!p) {  // nothing seen: black
    p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, r.width, r.height);
    gdk_pixbuf_fill(p, 0);
  }
  return p;
}

// The share of pixels that differ between two grabs of one size (the toast
// is dark too: its blue is what tells it from an editor).
double Differing(GdkPixbuf* a, GdkPixbuf* b) {
  const int w = gdk_pixbuf_get_width(a), h = gdk_pixbuf_get_height(a);
  const int na = gdk_pixbuf_get_n_channels(a), nb = gdk_pixbuf_get_n_channels(b);
  int differ = 0;
  for (int y = 0; y < h; ++y) {
    const guchar* ra = gdk_pixbuf_get_pixels(a) + y * gdk_pixbuf_get_rowstride(a);
    const guchar* rb = gdk_pixbuf_get_pixels(b) + y * gdk_pixbuf_get_rowstride(b);
    for (int x = 0; x < w; ++x) {
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && std::abs(ra[x * na + c] - rb[x * nb + c]) <= 16;
      differ += !same;
    }
  }
  return double(differ) / (w * h);
}

double WhiteShare(GdkPixbuf* p) {
  const int w = gdk_pixbuf_get_width(p), h = gdk_pixbuf_get_height(p);
  const int n = gdk_pixbuf_get_n_channels(p);
  int white = 0;
  for (int y = 0; y < h; ++y) {
    const guchar* row = gdk_pixbuf_get_pixels(p) + y * gdk_pixbuf_get_rowstride(p);
    for (int x = 0; x < w; ++x)
      white += row[x * n] > 235 && row[x * n + 1] > 235 && row[x * n + 2] > 235;
  }
  return double(white) / (w * h);
}

// The toast's own timer on the real loop (the test below holds it): the
// toast closes by itself, and not before its 2000 ms.
TEST_F(GtkMainWindowStatesTest, TheToastClosesByItselfAfterItsTime) {
  const gint64 before = g_get_monotonic_time();
  ShowToast("保 存 成 功 !");
  ASSERT_TRUE(runtime_->IsLoaded("ToastWindow"));
  EXPECT_TRUE(Pump([&] { return !runtime_->IsLoaded("ToastWindow"); }, 60000));
  EXPECT_GE(g_get_monotonic_time() - before, gint64{2000} * 1000);
}

// A toast over the editors stays above every window the program opens
// while it is shown, the topmost ones too, and when it closes the editors
// show again where it was.
// The commonest endless loop after the println one: "*" printed without end
// and never a line feed. The window takes the click on 结束 and the program
// ends. (The test's concern is the click on 结束; 运行 is pressed through
// the runtime.)
TEST_F(GtkMainWindowStatesTest, AClickOnStopEndsAProgramPrintingOneLineWithoutEnd) {
  g_leftEditor->Clear();
  g_leftEditor->AppendText(
      "类 Stars{\r\n    主方法{\r\n        普通循环(真){ 输出(\"*\")； }\r\n    }\r\n}");
  ASSERT_TRUE(Pump(
      [&] { return g_rightEditor->GetText().find("System.out.print(\"*\")") != Text::npos; }));
  runtime_->UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  Unit& console = main_->U("编辑框EX1");
  ASSERT_TRUE(Pump(
      [&] {
        const Text& t = console.text();
        return t.size() > 20000 && t.find_first_not_of('*', t.size() - 10000) == Text::npos;
      },
      120000))
      << console.text().substr(0, 2000);
  const pid_t shell = g_shell->Pid();
  ASSERT_FALSE(ux::testing::LiveInSession(shell).empty());
  ASSERT_TRUE(Press("按钮EX8"));
  EXPECT_TRUE(Pump([&] { return !g_shell->Running(); }, 60000));
  EXPECT_TRUE(Pump([&] { return ux::testing::LiveInSession(shell).empty(); }, 30000));
  EXPECT_EQ(g_runState, "开始");
}

TEST_F(GtkMainWindowStatesTest, AToastStaysAboveEveryWindowAndWhatItCoveredShowsAgain) {
  const std::string prefix = shots_ + "/" + (UnderWindowManager() ? "wm_" : "") + "toast_";
  auto save = [&](GdkPixbuf* p, const std::string& name) {
    gdk_pixbuf_save(p, (prefix + name + ".png").c_str(), "png", nullptr, nullptr);
  };
  ASSERT_FALSE(runtime_->IsLoaded("ToastWindow"));
  // Its place: centred on the screen.
  const WindowForm* form = SystemForms().Find("ToastWindow");
  ASSERT_NE(form, nullptr);
  const Rect screen = platform_->PrimaryScreen();
  const GdkRectangle area{screen.left + (screen.width - form->width) / 2,
                          screen.top + (screen.height - form->height) / 2, form->width,
                          form->height};
  // It lies over the two editors, the Java one and the source beside it.
  cairo_region_t* editors = cairo_region_create();
  for (const Pane& p : {Pane{"LeftEditorHost", "网页框", "外形框1"},
                        Pane{"RightEditorHost", "网页框", "外形框2"}}) {
    GdkRectangle clip, seen;
    const GdkRectangle frame = LayoutRect(p, &clip);
    if (gdk_rectangle_intersect(&frame, &clip, &seen)) cairo_region_union_rectangle(editors, &seen);
  }
  const bool overEditors =
      cairo_region_contains_rectangle(editors, &area) == CAIRO_REGION_OVERLAP_IN;
  cairo_region_destroy(editors);
  ASSERT_TRUE(overEditors) << "the toast's place lies outside the editors";
  // Once drawn: on a loaded machine the example's lines come late.
  GdkPixbuf* editor = StillPixels(area);
  save(editor, "1_editor");
  ASSERT_LT(WhiteShare(editor), 0.05);  // the editor's dark page

  ShowToast("保 存 成 功 !");
  // Its timer waits while the other windows open (on a busy machine that
  // can take longer than the toast's 2000 ms); it runs again before the
  // toast is to close.
  Unit& toastTimer = runtime_->U("ToastWindow", "时钟1");
  toastTimer.SetInterval(0);
  GtkWindow* toast = ViewOf(runtime_->W("ToastWindow"))->Toplevel();
  ASSERT_TRUE(Pump([&] { return gtk_widget_get_mapped(GTK_WIDGET(toast)); }));
  GdkRectangle real{0, 0, 0, 0};
  EXPECT_TRUE(Pump([&] {
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(toast)), &real.x, &real.y);
    return real.x == area.x && real.y == area.y;
  })) << real.x
      << "," << real.y;
  GdkPixbuf* shown = nullptr;
  const bool drawn = Pump([&] {
    Settle(100);
    if (shown) g_object_unref(shown);
    shown = ScreenPixels(area);
    return Differing(shown, editor) > 0.3;
  });
  save(shown, "2_shown");
  ASSERT_TRUE(drawn) << Differing(shown, editor);

  // Windows opened under it, a plain one and one that stays on top, both
  // over its place; the screen there shows the toast until it closes.
  auto stillOnTop = [&](const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(runtime_->IsLoaded("ToastWindow"));
    GdkPixbuf* now = ScreenPixels(area);
    const double differ = Differing(now, shown);
    if (differ > 0.02) save(now, "covered_" + name);
    EXPECT_LE(differ, 0.02) << "see " << prefix << "covered_" << name << ".png";
    g_object_unref(now);
  };
  for (const char* name : {"OutputWindow", "SettingsWindow"}) {
    runtime_->Load(name);
    GtkWidget* other = GTK_WIDGET(ViewOf(runtime_->W(name))->Toplevel());
    int draws = 0;
    const gulong onDraw = g_signal_connect_after(
        other, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer count) -> gboolean {
          ++*static_cast<int*>(count);
          return FALSE;
        }),
        &draws);
    // Mapped, where a window manager puts it once it has taken it, and
    // drawn there: only then does the screen show how the two are stacked.
    const bool placed = Pump(
        [&] {
          if (!gtk_widget_get_mapped(other) || draws == 0) return false;
          GdkRectangle r{0, 0, gtk_widget_get_allocated_width(other),
                         gtk_widget_get_allocated_height(other)};
          gdk_window_get_origin(gtk_widget_get_window(other), &r.x, &r.y);
          return gdk_rectangle_intersect(&r, &area, nullptr) != FALSE;
        },
        30000);
    g_signal_handler_disconnect(other, onDraw);
    ASSERT_TRUE(placed) << name << " misses the toast or was never drawn";
    // A window manager stacks a window it maps above the others of its layer
    // and says so when it is done: the toast is raised again then (a loaded
    // openbox took two seconds to carry that out).
    GdkPixbuf* now = nullptr;
    const bool onTop = Pump(
        [&] {
          if (now) g_object_unref(now);
          now = ScreenPixels(area);
          return Differing(now, shown) <= 0.02;
        },
        15000);
    if (!onTop) save(now, std::string("covered_") + name);
    EXPECT_TRUE(onTop) << name << ": see " << prefix << "covered_" << name << ".png";
    g_object_unref(now);
  }
  const std::string all = prefix + "3_over_windows.png";
  EXPECT_EQ(std::system(("import -window root " + all).c_str()), 0);
  runtime_->Destroy("SettingsWindow");
  runtime_->Destroy("OutputWindow");
  toastTimer.SetInterval(2000);
  Settle(200);
  // Still above whatever shows again, until it closes (on a busy machine it
  // may have closed already).
  while (runtime_->IsLoaded("ToastWindow")) {
    stillOnTop("closed others");
    Settle(100);
  }

  // Closed: the editor again, without a pointer passing over it.
  GdkPixbuf* after = nullptr;
  const bool back = Pump(
      [&] {
        if (after) g_object_unref(after);
        after = ScreenPixels(area);
        return Differing(after, editor) < 0.02;
      },
      30000);
  save(after, "4_closed");
  EXPECT_TRUE(back) << WhiteShare(after) << " white, see " << prefix << "4_closed.png";
  g_object_unref(after);
  g_object_unref(shown);
  g_object_unref(editor);
}

// A project of the test's own: the bytes in a file of a temporary folder,
// which goes with it.
struct TempProject {
  TempProject(const char* name, const Text& bytes)
      : folder(Utf8ToLocal(g_get_tmp_dir()) + "/ux_工程_" + std::to_string(getpid())),
        path(folder + "/" + name + ".ux") {
    MakeDirectory(folder);
    EXPECT_TRUE(WriteWholeFile(path, bytes));
  }
  ~TempProject() { std::filesystem::remove_all(FileSystemPath(folder)); }
  const Text folder;
  const Text path;
};

// Opens the file from the home page's link, choosing it in the file chooser
// as a user would, once the chooser shows.
void OpenFromHomeLink(const Text& path) {
  struct Choice {
    std::string file;
    int tries = 0;
    bool done = false;
  } choice{FileSystemPath(path)};
  const guint timer = g_timeout_add(
      100,
      +[](gpointer data) -> gboolean {
        auto* c = static_cast<Choice*>(data);
        GtkWidget* chooser = nullptr;
        GList* all = gtk_window_list_toplevels();
        for (GList* l = all; l && !chooser; l = l->next)
          if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            chooser = GTK_WIDGET(l->data);
        g_list_free(all);
        if (!chooser) return G_SOURCE_CONTINUE;
        // Selected once the chooser has loaded the file's folder.
        gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser), c->file.c_str());
        gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        const bool selected = chosen && c->file == chosen;
        g_free(chosen);
        if (!selected && ++c->tries < 600) return G_SOURCE_CONTINUE;
        gtk_dialog_response(GTK_DIALOG(chooser),
                            selected ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        c->done = true;
        return G_SOURCE_REMOVE;
      },
      &choice);
  OnHomeOpenProjectLink();
  if (!choice.done) g_source_remove(timer);
  EXPECT_TRUE(choice.done) << "no file chooser came";
}

// Killed from outside after typing, each page process takes its editors
// down, and each comes back through the program's handlers with the toast
// and the text its page last reported: the source as typed, the project
// still open for Ctrl+S, the Java side as it was.
TEST_F(GtkMainWindowStatesTest, EditorsWhosePageProcessEndedComeBackWithTheirText) {
  const Text example =
      ReadWholeFile(UX_SOURCE_DIR "/data/Routine/我的第一个Java程序/我的第一个Java程序.ux");
  ASSERT_FALSE(example.empty());
  const TempProject project("Kept", example);
  const Text& path = project.path;
  OpenFromHomeLink(path);
  ASSERT_TRUE(Pump([&] { return g_leftEditor->GetText() == "\r\n" + example; }, 30000));

  // Typed at the end of the source; the page reports it.
  GdkRectangle clip, seen;
  const GdkRectangle frame = LayoutRect(Pane{"LeftEditorHost", "网页框", "外形框1"}, &clip);
  ASSERT_TRUE(gdk_rectangle_intersect(&frame, &clip, &seen));
  ASSERT_TRUE(Xdo(MoveTo({seen.x + seen.width / 2, seen.y + seen.height - 60}) + " click 1"));
  ASSERT_TRUE(Xdo("key ctrl+End"));
  ASSERT_TRUE(Xdo("type --delay 80 //kept"));
  const Text typed = "\r\n" + example + "//kept";
  WebFrame* left = FindWebFrame("LeftEditorHost", "网页框");
  WebFrame* right = FindWebFrame("RightEditorHost", "网页框");
  ASSERT_TRUE(left && right);
  ASSERT_TRUE(Pump([&] { return EditorLinkOf(*left)->ReportedText() == typed; }, 20000))
      << LocalToUtf8(EditorLinkOf(*left)->ReportedText().value_or("(none)"));
  Text java;
  ASSERT_TRUE(
      Pump([&] { return (java = g_rightEditor->GetText()).find("//kept") != Text::npos; }, 20000));
  // The cursor after the typed text, on the last line.
  const EditorPageLink* link = EditorLinkOf(*left);
  const int line = link->ReportedLine(), column = link->ReportedColumn();
  ASSERT_GT(line, 1);
  ASSERT_GT(column, 6);

  // A page loaded again has lost what was set in the page before.
  for (WebFrame* f : {left, right}) f->RunScript("window.uxBefore = true");
  auto samePage = [](WebFrame* f) {
    f->RunScript("document.getElementById('xmldoc').innerText = window.uxBefore ? 'old' : 'new'");
    const Text answer = f->ElementText("xmldoc").value_or("");
    f->RunScript("document.getElementById('xmldoc').innerText = ''");
    return answer == "old";
  };
  ASSERT_TRUE(samePage(left));
  ASSERT_TRUE(samePage(right));
  auto toast = [&] {
    return runtime_->IsLoaded("ToastWindow") ? runtime_->U("ToastWindow", "标签EX2").text() : "";
  };
  auto ready = [&] { return EditorReady(*left) && EditorReady(*right); };
  for (pid_t pid : ux::testing::PageProcesses()) {
    ASSERT_TRUE(Pump([&] { return !runtime_->IsLoaded("ToastWindow"); }, 6000));
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    // A page process of a window an earlier test closed says nothing.
    if (!Pump([&] { return toast() == "编 辑 器 出 错 , 已 重 新 载 入"; }, 10000)) continue;
    ASSERT_TRUE(Pump(ready, 120000));
  }
  EXPECT_FALSE(samePage(left));
  EXPECT_FALSE(samePage(right));
  EXPECT_EQ(g_leftEditor->GetText(), typed);
  EXPECT_TRUE(
      Pump([&] { return link->ReportedLine() == line && link->ReportedColumn() == column; }, 10000))
      << link->ReportedLine() << ":" << link->ReportedColumn() << " instead of " << line << ":"
      << column;
  EXPECT_TRUE(Pump([&] { return g_rightEditor->GetText() == java; }, 10000));

  // Ctrl+S in the editor writes what was typed, without the open's line.
  ASSERT_TRUE(Pump([&] { return !runtime_->IsLoaded("ToastWindow"); }, 6000));
  ASSERT_TRUE(Xdo(MoveTo({seen.x + seen.width / 2, seen.y + seen.height - 60}) + " click 1"));
  ASSERT_TRUE(Xdo("key ctrl+s"));
  EXPECT_TRUE(Pump([&] { return ReadWholeFile(path) == example + "//kept"; }, 10000))
      << LocalToUtf8(ReadWholeFile(path));
  EXPECT_EQ(toast(), "保 存 成 功 !");
}

// Open and Ctrl+S in the real editor page give a project back byte for
// byte, cycle after cycle, a blank line of its own at its start included.
TEST_F(GtkMainWindowStatesTest, OpenAndSaveGiveAProjectBackByteForByte) {
  const Text bytes = "\r\n" + ReadWholeFile(UX_SOURCE_DIR "/data/Routine/打印图形/打印图形.ux");
  const TempProject project("RoundTrip", bytes);
  const Text& path = project.path;
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    OpenFromHomeLink(path);
    ASSERT_TRUE(Pump([&] { return g_leftEditor->GetText() == "\r\n" + bytes; }, 30000));
    // Something else in the file: only the save puts the bytes back.
    ASSERT_TRUE(WriteWholeFile(path, "x"));
    OnSaveHotkey();
    EXPECT_EQ(ReadWholeFile(path), bytes);
  }
}

// ---------------------------------------------------------------- typing under each input module

// The real main window under the input module named: keys typed into the
// left editor reach its text and show on the screen. Under XIM (here with no
// XIM server) the editor once took the keys and never showed them.
class GtkEditorTypingTest : public GtkMainWindowStatesTest,
                            public ::testing::WithParamInterface<const char*> {
 protected:
  testing::ScopedEnv module_{"GTK_IM_MODULE", GetParam()};
  testing::ScopedEnv server_{"XMODIFIERS", "@im=none"};
};

TEST_P(GtkEditorTypingTest, TheLeftEditorShowsWhatIsTyped) {
  // GTK runs the module asked for: a missing one falls back on the simple one.
  GtkIMContext* probe = gtk_im_multicontext_new();
  gtk_im_context_set_client_window(probe, gtk_widget_get_window(GTK_WIDGET(Top())));
  EXPECT_STREQ(gtk_im_multicontext_get_context_id(GTK_IM_MULTICONTEXT(probe)), GetParam());
  gtk_im_context_set_client_window(probe, nullptr);
  g_object_unref(probe);

  GdkRectangle clip, seen;
  const GdkRectangle frame = LayoutRect(Pane{"LeftEditorHost", "网页框", "外形框1"}, &clip);
  ASSERT_TRUE(gdk_rectangle_intersect(&frame, &clip, &seen));
  // Below the example's last line, then to the end of the text.
  ASSERT_TRUE(Xdo(MoveTo({seen.x + seen.width / 2, seen.y + seen.height - 60}) + " click 1"));
  ASSERT_TRUE(Xdo("key ctrl+End"));
  Settle(500);
  GdkPixbuf* before = ScreenPixels(seen);
  ASSERT_TRUE(Xdo("type --delay 80 uxyz"));
  // Four letters change hundreds of pixels; a blink of the cursor some dozens.
  double changed = 0;
  Text text;
  const bool shown = Pump(
      [&] {
        GdkPixbuf* now = ScreenPixels(seen);
        changed = Differing(now, before) * seen.width * seen.height;
        g_object_unref(now);
        text = g_leftEditor->GetText();
        return changed > 150 && text.find("uxyz") != Text::npos;
      },
      20000);
  EXPECT_TRUE(shown) << changed << " pixels changed; the editor holds: " << LocalToUtf8(text);
  g_object_unref(before);
}

INSTANTIATE_TEST_SUITE_P(InputModules, GtkEditorTypingTest,
                         ::testing::Values("gtk-im-context-simple", "xim"));

// ---------------------------------------------------------------- the loop

TEST(GlibLoopTest, PostedWorkKeepsItsOrderFromAnyThreadAndRunsInNestedLoops) {
  gtkview::GlibLoop loop;
  std::vector<int> seen;
  std::thread other([&] {
    for (int i = 0; i < 500; ++i) loop.Post([&seen, i] { seen.push_back(i); });
  });
  other.join();
  // A piece of work that waits in a nested loop for the work posted after it.
  bool nestedDone = false;
  loop.Post([&] {
    loop.Post([&] { seen.push_back(-1); });
    loop.RunUntil([&] { return !seen.empty() && seen.back() == -1; });
    nestedDone = true;
  });
  loop.RunUntil([&] { return nestedDone; });
  ASSERT_EQ(seen.size(), 501u);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(seen.back(), -1);
}

TEST(GlibLoopTest, TicksMissedWhileBusyComeOnceAndAStoppedTimerIsSilent) {
  gtkview::GlibLoop loop;
  int ticks = 0;
  const TimerId id = loop.StartTimer(40, [&] { ++ticks; });
  loop.Sleep(300);  // busy: seven ticks fall due
  loop.ProcessPending();
  EXPECT_EQ(ticks, 1);
  loop.RunUntil([&] { return ticks == 3; });
  // A timer stopped from its own tick ticks no more.
  TimerId self = 0;
  int selfTicks = 0;
  self = loop.StartTimer(10, [&] {
    ++selfTicks;
    loop.StopTimer(self);
  });
  loop.StopTimer(id);
  const TimerId waker = loop.StartTimer(20, [] {});
  const std::uint64_t start = loop.NowMs();
  loop.RunUntil([&] { return loop.NowMs() - start > 200; });
  loop.StopTimer(waker);
  EXPECT_EQ(selfTicks, 1);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace ux
