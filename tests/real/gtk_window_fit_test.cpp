// The real main window on whatever screen the display has (a laptop's
// 1366x768 under openbox in its own ctest run): it opens, maximises and
// restores inside the work area, every size from narrow to the form's
// passes without a GTK warning, and the window buttons take clicks however
// narrow the window is.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/window_view_gtk.h"
#include "platform/runtime/window_model.h"
#include "platform/text/files.h"
#include "support/gtk_harness.h"

namespace ux {
namespace {

using namespace gtktest;

// The criticals and warnings logged while it lives, GTK's among them; they
// still reach stderr. GLib takes one writer a process, so the writer stays
// and only the catcher comes and goes.
class LogCatcher {
 public:
  LogCatcher() {
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(&LogCatcher::Write, nullptr, nullptr); });
    std::lock_guard<std::mutex> lock(Mutex());
    Active() = this;
  }
  ~LogCatcher() {
    std::lock_guard<std::mutex> lock(Mutex());
    Active() = nullptr;
  }
  LogCatcher(const LogCatcher&) = delete;
  LogCatcher& operator=(const LogCatcher&) = delete;

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(Mutex());
    return std::exchange(caught_, {});
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static LogCatcher*& Active() {
    static LogCatcher* active = nullptr;
    return active;
  }

  static GLogWriterOutput Write(GLogLevelFlags level, const GLogField* fields, gsize count,
                                gpointer data) {
    if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
      std::string domain, message;
      for (gsize i = 0; i < count; ++i) {
        const std::string key = fields[i].key;
        const auto* value = static_cast<const char*>(fields[i].value);
        if (fields[i].length >= 0) continue;  // not a text
        if (key == "GLIB_DOMAIN") domain = value;
        if (key == "MESSAGE") message = value;
      }
      std::lock_guard<std::mutex> lock(Mutex());
      if (LogCatcher* catcher = Active()) catcher->caught_.push_back(domain + ": " + message);
    }
    return g_log_writer_default(level, fields, count, data);
  }

  std::vector<std::string> caught_;
};

bool Inside(const GdkRectangle& inner, const Rect& outer) {
  return inner.x >= outer.left && inner.y >= outer.top &&
         inner.x + inner.width <= outer.left + outer.width &&
         inner.y + inner.height <= outer.top + outer.height;
}

std::string Show(const GdkRectangle& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

class GtkWindowFitTest : public RealMainWindowTest {
 protected:
  void SetUp() override {
    RealMainWindowTest::SetUp();
    if (!platform_) return;
    area_ = platform_->PrimaryWorkArea();
  }

  // The real window stands at r, the model knows it, and the layout has
  // run with that size down to the tab control's notebook (which is never
  // given less than its minimum).
  bool WindowAt(const Rect& r) {
    const GdkRectangle w = RealWindow();
    if (w.x != r.left || w.y != r.top || w.width != r.width || w.height != r.height) return false;
    if (main_->left() != r.left || main_->top() != r.top || main_->width() != r.width ||
        main_->height() != r.height || main_->U("选择夹EX1").width() != r.width - 51)
      return false;
    GtkWidget* notebook = FindNotebook(ViewOf(*main_)->WidgetOf(main_->U("选择夹EX1"))->outer());
    if (!notebook) return false;
    int minimum = 0;
    gtk_widget_get_preferred_width(notebook, &minimum, nullptr);
    return gtk_widget_get_allocated_width(notebook) == std::max(r.width - 51, minimum);
  }

  // Restored: the form's size, or the work area's where that is smaller,
  // inside the work area.
  bool Restored() {
    const GdkRectangle r = RealWindow();
    // Where that is the whole work area the window counts as maximised
    // again: only the place is checked.
    return r.width == std::min(1391, area_.width) && r.height == std::min(780, area_.height) &&
           Inside(r, area_) && WindowAt({r.x, r.y, r.width, r.height});
  }

  // What the window shows of every unit lies inside the work area: the
  // status line, the command box and the window's bottom edge too.
  void ExpectUnitsOnScreen(const std::string& state) {
    SCOPED_TRACE(state);
    const GdkRectangle window = RealWindow();
    for (const auto& owned : main_->units()) {
      Unit& u = *owned;
      gtkview::UnitWidget* w = ViewOf(*main_)->WidgetOf(u);
      if (!w || !u.Visible() || u.width() <= 0 || u.height() <= 0) continue;
      GdkRectangle seen;
      const GdkRectangle r = ScreenRect(w->outer());
      if (!gdk_rectangle_intersect(&r, &window, &seen)) continue;
      EXPECT_TRUE(Inside(seen, area_)) << LocalToUtf8(u.name()) << " at " << Show(seen);
    }
  }

  // Waits for a frame painted after now.
  bool Painted() {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(Top()));
    if (!clock) return false;
    bool painted = false;
    const gulong id = g_signal_connect(
        clock, "after-paint",
        G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
        &painted);
    gtk_widget_queue_draw(GTK_WIDGET(Top()));
    const bool done = Pump([&] { return painted; });
    g_signal_handler_disconnect(clock, id);
    return done;
  }

  static std::string UnitUnder(GdkWindow* window) {
    gpointer widget = nullptr;
    if (window) gdk_window_get_user_data(window, &widget);
    gtkview::UnitWidget* u = widget ? gtkview::UnitWidget::Of(GTK_WIDGET(widget)) : nullptr;
    return u ? LocalToUtf8(u->unit().name()) : "no unit";
  }

  // A click on the unit, once the pointer is over it and not over what
  // lies below or above it. Two clicks on one button within the
  // double-click time make a double click, which the window buttons do not
  // take: the user's next click comes later.
  void Click(const char* unit) {
    int doubleClickMs = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickMs, nullptr);
    Settle(doubleClickMs + 100);
    ASSERT_TRUE(Xdo(MoveTo(ModelCentre(main_->U(unit)))));
    GdkWindow* own = gtk_widget_get_window(ViewOf(*main_)->WidgetOf(main_->U(unit))->outer());
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkWindow* under = nullptr;
    ASSERT_TRUE(Pump(
        [&] {
          under = gdk_device_get_window_at_position(gdk_seat_get_pointer(seat), nullptr, nullptr);
          return under == own;
        },
        5000))
        << LocalToUtf8(unit) << " lies below " << UnitUnder(under);
    ASSERT_TRUE(Xdo("click 1"));
  }

  Rect area_;
};

TEST_F(GtkWindowFitTest, OpensMaximisesAndRestoresInsideTheWorkArea) {
  ASSERT_TRUE(Pump([&] { return Restored(); }))
      << "opened at " << Show(RealWindow()) << " in a work area of " << area_.width << "x"
      << area_.height;
  ExpectUnitsOnScreen("opened");

  ASSERT_NO_FATAL_FAILURE(Click("按钮EX18"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Maximized && WindowAt(area_); }))
      << "maximised at " << Show(RealWindow());
  ExpectUnitsOnScreen("maximised");

  ASSERT_NO_FATAL_FAILURE(Click("按钮EX18"));
  ASSERT_TRUE(Pump([&] { return Restored(); })) << "restored at " << Show(RealWindow());
  ExpectUnitsOnScreen("restored");
}

TEST_F(GtkWindowFitTest, EverySizeFromNarrowToTheFormsPassesWithoutAWarning) {
  LogCatcher log;
  const int height = std::min(700, area_.height);
  // The editor page's title is the class name: it can be long.
  main_->U("选择夹EX1").SetPageTitle(3, "一个名字很长很长很长很长很长很长的类.ux");
  // Around the thresholds of the layout and of the notebook's own room.
  const int widths[] = {1391, 1366, 1275, 1274, 1200, 1199, 1000, 900, 800, 799, 700, 614,
                        613,  600,  551,  550,  549,  500,  450,  400, 350, 301, 300};
  for (const int width : widths) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_TRUE(Xdo("windowsize --sync " + xid_ + " " + std::to_string(width) + " " +
                    std::to_string(height)))
        << size;
    ASSERT_TRUE(Pump([&] {
      return main_->width() == width && main_->height() == height &&
             WindowAt({main_->left(), main_->top(), width, height});
    })) << size
        << ": the window is " << Show(RealWindow());
    ASSERT_TRUE(Painted()) << size;
    EXPECT_EQ(log.Take(), std::vector<std::string>{}) << size;
  }
}

// Narrow, the window-button group moves over the toolbar; the buttons
// still take the clicks, not the toolbar buttons below them.
TEST_F(GtkWindowFitTest, TheWindowButtonsTakeClicksInANarrowWindow) {
  constexpr int kNarrow = 450;
  ASSERT_TRUE(Xdo("windowsize --sync " + xid_ + " " + std::to_string(kNarrow) + " 600"));
  ASSERT_TRUE(Pump([&] { return WindowAt({main_->left(), main_->top(), kNarrow, 600}); }));
  // The group lies over the toolbar at this width.
  ASSERT_LT(main_->U("分组框EX1").left() + 22, 38 + 8 * 61);

  ASSERT_NO_FATAL_FAILURE(Click("按钮EX18"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Maximized && WindowAt(area_); }));
  ASSERT_NO_FATAL_FAILURE(Click("按钮EX18"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Normal; }));
  ASSERT_TRUE(Pump([&] { return WindowAt({main_->left(), main_->top(), kNarrow, 600}); }));

  ASSERT_NO_FATAL_FAILURE(Click("按钮EX19"));
  ASSERT_TRUE(Pump([&] { return main_->state() == WindowState::Minimized; }));
  runtime_->Load("MainWindow");
  ASSERT_TRUE(Pump([&] { return gtk_widget_get_mapped(GTK_WIDGET(Top())); }));
  ASSERT_TRUE(Pump([&] { return WindowAt({main_->left(), main_->top(), kNarrow, 600}); }));

  ASSERT_NO_FATAL_FAILURE(Click("按钮EX17"));
  EXPECT_TRUE(Pump([&] { return !runtime_->IsLoaded("MainWindow"); }));
}

}  // namespace
}  // namespace ux
