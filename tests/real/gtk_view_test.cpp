// The GTK view on a real X display (a private Xvfb per test process):
// windows and units where the model puts them, real pointer and keyboard
// input through xdotool reaching the handlers through the runtime, page
// visibility, embedding, hot keys, dialogs, and painting before the GUI
// thread sleeps.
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
#include "forms/forms.h"
#include "ide/examples.h"
#include "ide/globals.h"
#include "ide/system_handlers.h"
#include "ide/toast.h"
#include "platform/gtk/glib_loop.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/unit_widget.h"
#include "platform/gtk/web_frame_gtk.h"
#include "platform/gtk/window_view_gtk.h"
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

class GtkViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayReady()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    using E = EventKind;
    using K = UnitKind;
    main_.name = "Main";
    main_.title = "测试窗口";
    main_.width = 640;
    main_.height = 420;
    main_.units = {
        MakeUnit("button", K::Button)
            .At(20, 40, 100, 30)
            .Caption("确定")
            .On(E::Press, "button press")
            .On(E::Click, "button click")
            .On(E::DoubleClick, "button double"),
        MakeUnit("label", K::Label)
            .At(140, 46, 120, 17)
            .Caption("保存")
            .On(E::Click, "label click")
            .On(E::PointerEnter, "label enter"),
        MakeUnit("balloon", K::Label)
            .At(300, 40, 120, 30)
            .Hidden()
            .Caption("提示")
            .Colours(0xFFFFFF, 0xFF0000),
        MakeUnit("tab", K::TabControl).At(0, 90, 640, 250).On(E::TabChanged, "tab changed"),
        MakeUnit("onPage1", K::Label).In("tab", 1).At(20, 60, 120, 17).Caption("第一页"),
        MakeUnit("onPage2", K::Label).In("tab", 2).At(20, 60, 120, 17).Caption("第二页"),
        MakeUnit("group", K::GroupBox).In("tab", 2).At(200, 60, 200, 100),
        MakeUnit("inGroup", K::Button).In("group").At(10, 10, 80, 30).Caption("组内"),
        MakeUnit("edit", K::EditEx).At(20, 350, 240, 26).On(E::KeyDown, "edit key"),
        MakeUnit("box", K::ShapeBox).At(300, 350, 300, 60).Hidden(),
        MakeUnit("drag", K::Button).At(540, 0, 100, 30).On(E::Press, "drag"),
        MakeUnit("hinted", K::EditEx)
            .At(440, 40, 180, 26)
            .Caption("提示")
            .On(E::Press, "hint press"),
    };
    main_.units[3].pageTitles = {"一", "二", "三"};
    second_.name = "Second";
    second_.width = 300;
    second_.height = 120;
    second_.units = {MakeUnit("edit2", K::EditEx).At(20, 20, 200, 26)};
    host_.name = "Host";
    host_.width = 280;
    host_.height = 50;
    host_.escCloses = false;
    host_.units = {MakeUnit("web", K::WebFrame).At(2, 2, 276, 46).On(E::KeyDown, "web key")};
    widgets_.name = "Widgets";
    widgets_.width = 420;
    widgets_.height = 300;
    widgets_.units = {
        MakeUnit("list", K::ListBox).At(10, 10, 180, 120).On(E::ItemChosen, "item chosen"),
        MakeUnit("check", K::CheckBox)
            .At(10, 140, 180, 28)
            .Caption("自动保存")
            .On(E::Click, "check click"),
        MakeUnit("console", K::EditEx).At(200, 10, 210, 120).Multiline().ReadOnly(),
        MakeUnit("tail", K::EditEx).At(200, 230, 210, 60).Multiline().ReadOnly().KeepNewest(64),
        // Editable, as the console is.
        MakeUnit("rows", K::EditEx).At(10, 175, 180, 115).Multiline().KeepNewest(3000),
        // Hidden at first and listed first: once shown it still lies below.
        MakeUnit("under", K::Label)
            .At(200, 150, 120, 40)
            .Hidden()
            .Caption("下")
            .Colours(0xFFFFFF, 0x0000FF)
            .On(E::Click, "under click"),
        MakeUnit("over", K::Label)
            .At(240, 160, 120, 40)
            .Caption("上")
            .Colours(0xFFFFFF, 0x00FF00)
            .On(E::Click, "over click"),
    };
    for (const WindowForm* f : {&main_, &second_, &host_, &widgets_}) forms_.Add(*f);

    for (const char* name : {"button press", "button click", "button double", "label click",
                             "check click", "under click", "over click"})
      handlers_.Add(name, Handler([this, name](const EventArgs&) {
                      log.push_back(name);
                      return true;
                    }));
    handlers_.Add("item chosen", Handler([this](const EventArgs& a) {
                    log.push_back("item " + std::to_string(a.item));
                    return true;
                  }));
    handlers_.Add("label enter", Handler([this](const EventArgs&) {
                    log.push_back("label enter");
                    if (onHover) onHover();
                    return true;
                  }));
    handlers_.Add("tab changed", Handler([this](const EventArgs&) {
                    Unit& tab = Ui().U("Main", "tab");
                    log.push_back("tab changed " + std::to_string(tab.currentPage()));
                    if (tab.currentPage() == 3) tab.SetCurrentPage(1);  // a fall-back: no new event
                    return true;
                  }));
    for (const char* name : {"edit key", "web key"})
      handlers_.Add(name, Handler([this, name](const EventArgs& a) {
                      log.push_back(std::string(name) + " " + std::to_string(a.keyCode) + " " +
                                    std::to_string(a.modifiers));
                      return a.keyCode != 'Q' && a.keyCode != 113;  // Q and F2 are discarded
                    }));
    handlers_.Add("hint press", Handler([](const EventArgs&) {
                    Unit& box = Ui().U("Main", "hinted");
                    if (box.text() == "提示") box.SetText("");
                    return true;
                  }));
    handlers_.Add("drag", Handler([](const EventArgs&) {
                    Ui().BeginMoveDrag("Main");
                    return true;
                  }));
    platform_ = std::make_unique<GtkPlatform>();
    runtime_ = std::make_unique<Runtime>(*platform_, forms_, handlers_);
  }

  void TearDown() override {
    runtime_.reset();
    platform_.reset();
    Settle(50);
  }

  // Loads the window and waits until it is on the screen where the model
  // put it.
  Window& Open(const char* name) {
    runtime_->Load(name);
    Window& w = runtime_->W(name);
    GtkWindow* top = ViewOf(w)->Toplevel();
    EXPECT_NE(top, nullptr);
    const bool placed = Pump([&] {
      if (!top || !gtk_widget_get_mapped(GTK_WIDGET(top))) return false;
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(top)), &x, &y);
      return x == w.left() && y == w.top() &&
             gtk_widget_get_allocated_width(GTK_WIDGET(top)) == w.width() &&
             gtk_widget_get_allocated_height(GTK_WIDGET(top)) == w.height();
    });
    EXPECT_TRUE(placed) << name << " is not where the model put it";
    Settle(100);
    return w;
  }

  gtkview::UnitWidget* WidgetOf(const char* window, const char* unit) {
    Window& w = runtime_->W(window);
    return ViewOf(w)->WidgetOf(w.U(unit));
  }

  bool Mapped(const char* window, const char* unit) {
    gtkview::UnitWidget* uw = WidgetOf(window, unit);
    return uw && gtk_widget_get_mapped(uw->outer());
  }

  bool Logged(const std::string& entry, int ms = 5000) {
    return Pump([&] { return std::find(log.begin(), log.end(), entry) != log.end(); }, ms);
  }

  bool Click(const char* window, const char* unit, const char* how = "click 1") {
    return Xdo(MoveTo(ModelCentre(runtime_->U(window, unit))) + " " + how);
  }

  WindowForm main_, second_, host_, widgets_;
  FormCatalog forms_;
  HandlerTable handlers_;
  std::unique_ptr<GtkPlatform> platform_;
  std::unique_ptr<Runtime> runtime_;
  std::vector<std::string> log;
  std::function<void()> onHover;
};

TEST_F(GtkViewTest, WindowsAndUnitsStandWhereTheModelPutsThem) {
  Window& w = Open("Main");
  GtkWindow* top = ViewOf(w)->Toplevel();
  EXPECT_FALSE(gtk_window_get_decorated(top));
  runtime_->U("Main", "tab").SetCurrentPage(2);  // so that the group box's button is shown
  ASSERT_TRUE(Pump(
      [&] { return gtk_widget_get_allocated_width(WidgetOf("Main", "inGroup")->outer()) == 80; }));
  for (const char* name : {"button", "label", "tab", "onPage2", "inGroup", "edit"}) {
    Unit& u = w.U(name);
    const Point c = ModelCentre(u);
    const GdkRectangle r = ScreenRect(WidgetOf("Main", name)->outer());
    EXPECT_EQ(r.x + u.width() / 2, c.x) << name;
    EXPECT_EQ(r.y + u.height() / 2, c.y) << name;
    EXPECT_EQ(r.width, u.width()) << name;
    EXPECT_EQ(r.height, u.height()) << name;
  }
  // The model moves and sizes; the view follows. No size is no widget.
  Unit& button = w.U("button");
  button.SetBounds(30, 44, 150, 20);
  ASSERT_TRUE(Pump([&] {
    const GdkRectangle r = ScreenRect(WidgetOf("Main", "button")->outer());
    return r.x == w.left() + 30 && r.y == w.top() + 44 && r.width == 150 && r.height == 20;
  }));
  button.SetBounds(30, 44, -20, 0);
  Settle(100);
  EXPECT_FALSE(Mapped("Main", "button"));
  button.SetBounds(30, 44, 100, 30);
  EXPECT_TRUE(Pump([&] { return Mapped("Main", "button"); }));

  // Maximised over the work area, then restored: normal size, centred.
  runtime_->SetState("Main", WindowState::Maximized);
  const Rect area = platform_->WorkArea(w);
  EXPECT_TRUE(Pump([&] {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(top)), &x, &y);
    return gtk_widget_get_allocated_width(GTK_WIDGET(top)) == area.width &&
           gtk_widget_get_allocated_height(GTK_WIDGET(top)) == area.height && x == area.left &&
           y == area.top;
  }));
  runtime_->SetState("Main", WindowState::Normal);
  const Rect screen = platform_->PrimaryScreen();
  EXPECT_TRUE(Pump([&] {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(top)), &x, &y);
    return gtk_widget_get_allocated_width(GTK_WIDGET(top)) == 640 &&
           x == screen.left + (screen.width - 640) / 2 &&
           y == screen.top + (screen.height - 420) / 2;
  }));
}

TEST_F(GtkViewTest, PointerInputReachesTheHandlersThroughTheRuntime) {
  Open("Main");
  struct Case {
    const char* unit;
    const char* action;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"button", "click 1", {"button press", "button click"}},
      // As on the original platform: press, click, double click, click.
      {"button",
       "click --repeat 2 --delay 120 1",
       {"button press", "button click", "button double", "button click"}},
      {"label", "", {"label enter"}},
      {"label", "click 1", {"label enter", "label click"}},
      // Released away from the button: a press but no click.
      {"button", "mousedown 1 mousemove --sync 5 5 mouseup 1", {"button press"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Xdo("mousemove --sync 5 5 mousemove --sync 6 6"));
    Settle(150);
    log.clear();
    ASSERT_TRUE(Click("Main", c.unit, c.action));
    Pump([&] { return log.size() >= c.expected.size(); });
    Settle(300);  // nothing more comes
    EXPECT_EQ(log, c.expected) << c.unit << " " << c.action;
  }
}

TEST_F(GtkViewTest, ATabHeaderClickShowsThatPageOnlyAndHandlerPagesDoNotEcho) {
  Window& w = Open("Main");
  Unit& tab = w.U("tab");
  GtkWidget* notebook = FindNotebook(WidgetOf("Main", "tab")->outer());
  ASSERT_NE(notebook, nullptr);
  auto header = [&](int page) {
    GtkWidget* label = gtk_notebook_get_tab_label(
        GTK_NOTEBOOK(notebook), gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), page - 1));
    GtkWidget* top = GTK_WIDGET(ViewOf(w)->Toplevel());
    int x = 0, y = 0, ox = 0, oy = 0;
    gtk_widget_translate_coordinates(label, top, gtk_widget_get_allocated_width(label) / 2,
                                     gtk_widget_get_allocated_height(label) / 2, &x, &y);
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    return Point{ox + x, oy + y};
  };
  EXPECT_TRUE(Mapped("Main", "onPage1"));
  EXPECT_FALSE(Mapped("Main", "onPage2"));
  EXPECT_FALSE(Mapped("Main", "inGroup"));

  ASSERT_TRUE(Xdo(MoveTo(header(2)) + " click 1"));
  ASSERT_TRUE(Logged("tab changed 2"));
  EXPECT_EQ(tab.currentPage(), 2);
  EXPECT_TRUE(Pump([&] { return Mapped("Main", "onPage2") && Mapped("Main", "inGroup"); }));
  EXPECT_FALSE(Mapped("Main", "onPage1"));
  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook)), 1);

  // The handler falls back to page 1: one event only, and the notebook shows page 1.
  log.clear();
  ASSERT_TRUE(Xdo(MoveTo(header(3)) + " click 1"));
  ASSERT_TRUE(Logged("tab changed 3"));
  Settle(300);
  EXPECT_EQ(log, std::vector<std::string>{"tab changed 3"});
  EXPECT_EQ(tab.currentPage(), 1);
  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook)), 0);
  EXPECT_TRUE(Mapped("Main", "onPage1"));
  EXPECT_FALSE(Mapped("Main", "onPage2"));

  // A click on the current page's header raises nothing.
  ASSERT_TRUE(Xdo(MoveTo(header(1)) + " click 1"));
  Settle(300);
  EXPECT_EQ(log, std::vector<std::string>{"tab changed 3"});

  // A page set by a handler is shown, and nothing is raised.
  tab.SetCurrentPage(2);
  EXPECT_TRUE(Pump([&] { return Mapped("Main", "onPage2"); }));
  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook)), 1);
  Settle(200);
  EXPECT_EQ(log, std::vector<std::string>{"tab changed 3"});
}

// Under a locale written from right to left GTK mirrors what it lays out;
// the forms' windows stand as the forms draw them all the same.
TEST_F(GtkViewTest, AWindowStandsLeftToRightUnderARightToLeftLocale) {
  runtime_.reset();
  platform_.reset();
  gtk_widget_set_default_direction(GTK_TEXT_DIR_RTL);  // what gtk_init sets for such a locale
  platform_ = std::make_unique<GtkPlatform>();
  runtime_ = std::make_unique<Runtime>(*platform_, forms_, handlers_);
  Window& w = Open("Main");
  GtkWidget* top = GTK_WIDGET(ViewOf(w)->Toplevel());
  auto left = [&](GtkWidget* widget) {
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
    return x;
  };
  GtkNotebook* notebook = GTK_NOTEBOOK(FindNotebook(WidgetOf("Main", "tab")->outer()));
  ASSERT_NE(notebook, nullptr);
  auto header = [&](int page) {
    return left(gtk_notebook_get_tab_label(notebook, gtk_notebook_get_nth_page(notebook, page)));
  };
  EXPECT_LT(header(0), header(1));
  EXPECT_LT(header(1), header(2));
  // A label's text starts at its left edge.
  GtkWidget* label = FirstLabel(WidgetOf("Main", "label")->outer());
  ASSERT_NE(label, nullptr);
  int textX = 0;
  gtk_label_get_layout_offsets(GTK_LABEL(label), &textX, nullptr);
  GtkAllocation a;
  gtk_widget_get_allocation(label, &a);
  EXPECT_LT(textX - a.x, a.width / 4) << "the text starts " << textX - a.x << " pixels in";
}

TEST_F(GtkViewTest, KeysTypedIntoAnEditBoxReachItsTextAndItsKeyDown) {
  Window& w = Open("Main");
  Unit& edit = w.U("edit");
  ASSERT_TRUE(Click("Main", "edit"));
  ASSERT_TRUE(Pump([&] { return gtk_widget_has_focus(WidgetOf("Main", "edit")->FocusTarget()); }));
  ASSERT_TRUE(Xdo("type --delay 60 ab"));
  EXPECT_TRUE(Pump([&] { return edit.text() == "ab"; })) << edit.text();
  EXPECT_TRUE(Logged("edit key 65 0"));
  EXPECT_TRUE(Logged("edit key 66 0"));
  // Discarded by the handler: it never reaches the box.
  ASSERT_TRUE(Xdo("key q"));
  ASSERT_TRUE(Logged("edit key 81 0"));
  ASSERT_TRUE(Xdo("key shift+c"));
  ASSERT_TRUE(Logged("edit key 67 2"));
  EXPECT_TRUE(Pump([&] { return edit.text() == "abC"; })) << edit.text();
  ASSERT_TRUE(Xdo("key Return"));
  EXPECT_TRUE(Logged("edit key 13 0"));
  // A text set by a handler shows and does not come back as typed.
  edit.SetText("中文");
  Settle(100);
  EXPECT_EQ(edit.text(), "中文");
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(WidgetOf("Main", "edit")->FocusTarget())),
               LocalToUtf8("中文").c_str());
}

TEST_F(GtkViewTest, KeysTypedBehindAWaitingPressComeAfterItsHandler) {
  Window& w = Open("Main");
  Unit& box = w.U("hinted");
  {
    HoldEvents hold;  // as while a page script runs: the press waits
    ASSERT_TRUE(Click("Main", "hinted"));
    ASSERT_TRUE(Pump([&] { return runtime_->HasQueuedEvents(); }));
    ASSERT_TRUE(Xdo("type --delay 60 ab"));
    Settle(300);
    EXPECT_EQ(box.text(), "提示");  // nothing typed in front of the waiting press
  }
  // The press clears the hint first; the letters follow.
  EXPECT_TRUE(Pump([&] { return box.text() == "ab"; })) << LocalToUtf8(box.text());
}

TEST_F(GtkViewTest, TheHotKeyRaisesItsClickInEveryWindowBeforeTheFocusedUnit) {
  runtime_->RegisterHotKey(1, 'S', "Main", "label");
  Open("Main");
  Open("Second");
  struct Case {
    const char* window;
    const char* unit;
  };
  int expected = 0;
  for (const Case c : {Case{"Main", "edit"}, Case{"Second", "edit2"}}) {
    ASSERT_TRUE(Click(c.window, c.unit));
    ASSERT_TRUE(Pump([&] {
      return gtk_widget_has_focus(WidgetOf(c.window, c.unit)->FocusTarget());
    })) << c.window;
    ASSERT_TRUE(Xdo("key ctrl+s"));
    ++expected;
    EXPECT_TRUE(Pump([&] { return std::count(log.begin(), log.end(), "label click") == expected; }))
        << c.window;
    EXPECT_EQ(runtime_->U(c.window, c.unit).text(), "");  // the key went no further
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "edit key 83 1"), 0);
}

TEST_F(GtkViewTest, EscAndTheCloseRequestCloseAWindowThroughTheRuntime) {
  Open("Main");
  Open("Second");
  ASSERT_TRUE(Click("Second", "edit2"));
  ASSERT_TRUE(Xdo("key Escape"));
  EXPECT_TRUE(Pump([&] { return !runtime_->IsLoaded("Second"); }));
  Window& again = Open("Second");
  gtk_window_close(ViewOf(again)->Toplevel());
  EXPECT_TRUE(Pump([&] { return !runtime_->IsLoaded("Second"); }));
  EXPECT_TRUE(runtime_->IsLoaded("Main"));
}

TEST_F(GtkViewTest, ADragOnAPressMovesTheWindowAndTheModelLearnsWhere) {
  Window& w = Open("Main");
  const int left = w.left(), top = w.top();
  log.clear();
  ASSERT_TRUE(Click("Main", "drag", "mousedown 1"));
  Settle(300);  // the press has begun the drag
  ASSERT_TRUE(Xdo("mousemove_relative --sync 60 40"));
  Settle(200);
  ASSERT_TRUE(Xdo("mouseup 1"));
  GtkWindow* window = ViewOf(w)->Toplevel();
  EXPECT_TRUE(Pump([&] {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y);
    return x == left + 60 && y == top + 40 && w.left() == x && w.top() == y;
  })) << w.left()
      << "," << w.top();
}

TEST_F(GtkViewTest, AnEmbeddedWindowIsSeenExactlyWhenItsShapeBoxIs) {
  Window& main = Open("Main");
  runtime_->Load("Host");
  runtime_->EmbedInto("Host", "Main", "box");
  Window& host = runtime_->W("Host");
  host.MoveTo(0, 0);
  auto* web = WidgetOf("Host", "web");
  ASSERT_NE(web, nullptr);
  ASSERT_NE(host.view()->Frame(host.U("web")), nullptr);
  // Inside the main window, never in a window of its own.
  EXPECT_EQ(ViewOf(host)->Toplevel(), ViewOf(main)->Toplevel());
  Settle(200);
  EXPECT_FALSE(gtk_widget_get_mapped(web->outer()));
  main.U("box").SetShown(true);
  ASSERT_TRUE(Pump([&] { return gtk_widget_get_mapped(web->outer()); }));
  Settle(100);
  const GdkRectangle r = ScreenRect(web->outer());
  EXPECT_EQ(r.x, main.left() + 300 + 2);
  EXPECT_EQ(r.y, main.top() + 350 + 2);
  main.U("box").SetShown(false);
  EXPECT_TRUE(Pump([&] { return !gtk_widget_get_mapped(web->outer()); }));
}

// While the first window stands, the platform makes the views of the forms'
// web frames: a window loaded later takes them, and a window with a frame
// that comes before they are made ends the warm-up, so that no view (and no
// page process) is made for nothing.
TEST_F(GtkViewTest, FramesTakeTheViewsMadeAheadAndAnEarlyFrameEndsTheWarmUp) {
  platform_->WarmUp(forms_);
  ASSERT_TRUE(Pump([] { return WarmWebFrames() == 1; }));
  runtime_->Load("Host");
  EXPECT_EQ(WarmWebFrames(), 0u);
  Window& host = runtime_->W("Host");
  ASSERT_NE(host.view()->Frame(host.U("web")), nullptr);
  runtime_->Destroy("Host");
  Settle(50);

  platform_->WarmUp(forms_);
  runtime_->Load("Host");
  EXPECT_FALSE(Pump([] { return WarmWebFrames() > 0; }, 1500));
}

// The right and lab pages share a web process; the left one, where the user
// types, has its own, so that typing never waits for their work.
TEST(WebProcessOf, OnlyTheEditorTheUserTypesInHasAProcessOfItsOwn) {
  auto processOf = [](const WindowForm& form) {
    auto unit = std::find_if(form.units.begin(), form.units.end(),
                             [](const UnitForm& u) { return u.kind == UnitKind::WebFrame; });
    EXPECT_NE(unit, form.units.end()) << form.name;
    return unit == form.units.end() ? std::string("<none>") : gtkview::WebProcessOf(*unit);
  };
  const std::string left = processOf(LeftEditorHostForm());
  const std::string right = processOf(RightEditorHostForm());
  EXPECT_EQ(left, "");
  EXPECT_NE(right, "");
  EXPECT_EQ(processOf(LabHostForm()), right);
}

// The host is shown as a window of its own first and its page loaded there;
// embedding then moves the live WebKit view into the shape box.
TEST_F(GtkViewTest, APageTakesItsKeysFirstButNotTheHotKey) {
  runtime_->RegisterHotKey(1, 'S', "Main", "label");
  Window& main = Open("Main");
  Open("Host");
  WebFrame* frame = FindWebFrame("Host", "web");
  ASSERT_NE(frame, nullptr);
  frame->Navigate(
      "data:text/html,<body style='margin:0'><textarea id='t' style='width:200px;height:30px' "
      "oninput=\"document.getElementById('o').textContent=this.value\"></textarea>"
      "<div id='o'>loaded</div></body>");
  ASSERT_TRUE(Pump([&] { return frame->ElementText("o") == Text("loaded"); }, 20000)) << "no page";
  runtime_->EmbedInto("Host", "Main", "box");
  runtime_->W("Host").MoveTo(0, 0);
  main.U("box").SetShown(true);
  ASSERT_TRUE(Pump([&] { return gtk_widget_get_mapped(WidgetOf("Host", "web")->outer()); }));
  Settle(300);
  const GdkRectangle r = ScreenRect(WidgetOf("Host", "web")->outer());
  // Clicked until the text area has the page's focus (a busy machine may
  // take a while to show the moved page).
  auto focused = [&] {
    frame->RunScript("document.getElementById('o').textContent = document.activeElement.id;");
    return frame->ElementText("o") == Text("t");
  };
  for (int i = 0; i < 20 && !focused(); ++i) {
    ASSERT_TRUE(Xdo(MoveTo({r.x + 40, r.y + 15}) + " click 1"));
    Settle(300);
  }
  ASSERT_TRUE(focused());
  ASSERT_TRUE(Xdo("type --delay 80 xy"));
  EXPECT_TRUE(Pump([&] { return frame->ElementText("o") == Text("xy"); }, 10000));
  // Ctrl+S: the program's, before the page.
  ASSERT_TRUE(Xdo("key ctrl+s"));
  EXPECT_TRUE(Logged("label click"));
  // A key the page leaves reaches the frame's key down afterwards; keys it
  // used do not.
  ASSERT_TRUE(Xdo("key F2"));
  EXPECT_TRUE(Logged("web key 113 0", 10000));
  // The handler discarded F2; the page still gets the keys after it.
  ASSERT_TRUE(Xdo("type --delay 80 z"));
  EXPECT_TRUE(Pump([&] { return frame->ElementText("o") == Text("xyz"); }, 10000));
  EXPECT_EQ(std::count(log.begin(), log.end(), "web key 88 0"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "web key 83 1"), 0);
}

// A handler shows a unit and asks for a paint, then blocks the GUI thread:
// the screen must show the unit while the thread sleeps.
TEST_F(GtkViewTest, PaintNowShowsAUnitWhileTheGuiThreadSleeps) {
  Window& w = Open("Main");
  const std::string file = std::string(g_get_tmp_dir()) + "/ux_paint_now.png";
  const Point balloon = ModelCentre(w.U("balloon"));
  onHover = [&] {
    Ui().U("Main", "balloon").SetShown(true);
    Ui().PaintNow("Main");
    std::thread capture([&] {
      g_usleep(300 * 1000);
      const std::string cmd = "import -window root -crop 20x10+" + std::to_string(balloon.x) + "+" +
                              std::to_string(balloon.y) + " +repage " + file;
      std::system(cmd.c_str());
    });
    Ui().Sleep(1200);
    capture.join();
    Ui().U("Main", "balloon").SetShown(false);
  };
  std::remove(file.c_str());
  ASSERT_TRUE(Xdo(MoveTo(ModelCentre(w.U("label")))));
  ASSERT_TRUE(Logged("label enter"));
  GdkPixbuf* shot = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  ASSERT_NE(shot, nullptr);
  const guchar* p = gdk_pixbuf_get_pixels(shot);
  EXPECT_GT(p[0], 200);  // the balloon's red background
  EXPECT_LT(p[1], 60);
  EXPECT_LT(p[2], 60);
  g_object_unref(shot);
}

TEST_F(GtkViewTest, ListItemsCheckBoxesAndAppendedText) {
  Window& w = Open("Widgets");
  Unit& list = w.U("list");
  for (const char* item : {"第一项", "第二项", "第三项"}) list.AddItem(item);
  Settle(200);
  // The second row, from GTK's own layout of the rows.
  GtkWidget* outer = WidgetOf("Widgets", "list")->outer();
  GtkWidget* row = nullptr;
  std::function<void(GtkWidget*)> find = [&](GtkWidget* wdg) {
    if (GTK_IS_LIST_BOX(wdg))
      row = GTK_WIDGET(gtk_list_box_get_row_at_index(GTK_LIST_BOX(wdg), 1));
    else if (GTK_IS_CONTAINER(wdg))
      gtk_container_foreach(
          GTK_CONTAINER(wdg),
          [](GtkWidget* c, gpointer f) { (*static_cast<std::function<void(GtkWidget*)>*>(f))(c); },
          &find);
  };
  find(outer);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(ShownText(row), LocalToUtf8("第二项"));
  const GdkRectangle r = ScreenRect(row);
  ASSERT_TRUE(Xdo(MoveTo({r.x + 20, r.y + r.height / 2}) + " click 1"));
  EXPECT_TRUE(Logged("item 2"));

  // The user ticks the box: the model learns it and the click comes; a
  // handler's tick shows and raises nothing.
  Unit& check = w.U("check");
  ASSERT_FALSE(check.checked());
  ASSERT_TRUE(Click("Widgets", "check"));
  EXPECT_TRUE(Logged("check click"));
  EXPECT_TRUE(check.checked());
  log.clear();
  check.SetChecked(false);
  Settle(100);
  EXPECT_TRUE(log.empty());
  GtkWidget* box = WidgetOf("Widgets", "check")->FocusTarget();
  EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)));

  // Pieces as a pipe gives them: a character split between two pieces
  // shows whole, and the box scrolls to the end.
  Unit& console = w.U("console");
  const Text all = "编译完成\r\n运行：你好，世界\r\n";
  for (int line = 0; line < 12; ++line) {
    for (std::size_t at = 0; at < all.size(); at += 5) console.AppendText(all.substr(at, 5));
  }
  Settle(300);
  GtkTextView* view = GTK_TEXT_VIEW(WidgetOf("Widgets", "console")->FocusTarget());
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(gtk_text_view_get_buffer(view), &start, &end);
  gchar* shown = gtk_text_buffer_get_text(gtk_text_view_get_buffer(view), &start, &end, FALSE);
  Text expected;
  for (int line = 0; line < 12; ++line) expected += all;
  EXPECT_EQ(std::string(shown), LocalToUtf8(expected));
  g_free(shown);
  EXPECT_EQ(console.text(), expected);
  GtkAdjustment* v = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
  EXPECT_TRUE(Pump([&] {
    return gtk_adjustment_get_upper(v) > gtk_adjustment_get_page_size(v) &&
           gtk_adjustment_get_value(v) + gtk_adjustment_get_page_size(v) >=
               gtk_adjustment_get_upper(v) - 1;
  }));

  // A box that keeps its newest text shows just what its unit kept: lines
  // that left it, and then the front of a line longer than the box, leave
  // the view too, within one frame's pieces and across frames.
  Unit& tail = w.U("tail");
  GtkTextBuffer* tailBuffer =
      gtk_text_view_get_buffer(GTK_TEXT_VIEW(WidgetOf("Widgets", "tail")->FocusTarget()));
  auto tailShown = [&] {
    GtkTextIter s, e;
    gtk_text_buffer_get_bounds(tailBuffer, &s, &e);
    gchar* t = gtk_text_buffer_get_text(tailBuffer, &s, &e, FALSE);
    std::string text = t;
    g_free(t);
    return text;
  };
  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "中";
  for (const Text& burst : {all + all + all, Text("ok\n"), longLine}) {
    for (std::size_t at = 0; at < burst.size(); at += 5) tail.AppendText(burst.substr(at, 5));
    Settle(100);
    EXPECT_LE(tail.text().size(), 64u);
    EXPECT_EQ(tailShown(), LocalToUtf8(tail.text())) << tail.text();
  }
  EXPECT_EQ(tail.text(), longLine.substr(longLine.size() - 64));
}

// The text a text view shows, as its unit holds it: without the row breaks
// that split an overlong line; and the longest row.
struct ShownRows {
  std::string text;
  int longestRow = 0;
};
ShownRows RowsOf(GtkTextView* view) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  GtkTextTag* rowBreak =
      gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), "row-break");
  ShownRows shown;
  GtkTextIter at;
  gtk_text_buffer_get_start_iter(buffer, &at);
  for (; !gtk_text_iter_is_end(&at); gtk_text_iter_forward_char(&at)) {
    if (gtk_text_iter_starts_line(&at))
      shown.longestRow = std::max(shown.longestRow, gtk_text_iter_get_chars_in_line(&at));
    if (rowBreak && gtk_text_iter_has_tag(&at, rowBreak)) continue;
    const gunichar c = gtk_text_iter_get_char(&at);
    char utf8[6];
    shown.text.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
  }
  return shown;
}

// A line without end is shown in rows, so the view never lays out more
// than a row at a time; the unit and what a copy gives keep the line whole,
// and the view shows what the unit holds after every append, every drop
// and every edit of the user's.
TEST_F(GtkViewTest, AnOverlongLineShowsInRowsAndCopiesWhole) {
  Window& w = Open("Widgets");
  Unit& rows = w.U("rows");
  GtkTextView* view = GTK_TEXT_VIEW(WidgetOf("Widgets", "rows")->FocusTarget());
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  auto agree = [&](const char* what) {
    const ShownRows shown = RowsOf(view);
    EXPECT_EQ(shown.text, LocalToUtf8(rows.text())) << what;
    EXPECT_LE(shown.longestRow, 1001) << what;  // a row and its line end
  };

  // 2,500 characters of one line, pieces as a pipe gives them.
  Text line;
  for (int i = 0; i < 2500; ++i) line += static_cast<char>('0' + i % 10);
  for (std::size_t at = 0; at < line.size(); at += 260) rows.AppendText(line.substr(at, 260));
  Settle(100);
  agree("a long line");
  EXPECT_GE(gtk_text_buffer_get_line_count(buffer), 3);

  // A four-byte character split between two pieces; two-byte ones too.
  const Text four = "\x95\x32\x82\x36";
  rows.AppendText("中" + four.substr(0, 2));
  rows.AppendText(four.substr(2) + "\xD6");
  rows.AppendText("\xD0\n");
  Settle(100);
  agree("split characters");
  EXPECT_EQ(rows.text().substr(rows.text().size() - 9), "中" + four + "中\n");

  // The user types while what left the unit still waits to leave the view
  // (the pieces and the drop go in at the next turn of the loop).
  rows.AppendText(line);
  rows.AppendText(line.substr(0, 700));
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buffer, &end);
  gtk_text_buffer_insert_interactive(buffer, &end, "typed", -1, TRUE);
  Settle(100);
  agree("an edit while a drop waits");

  // A copy of the whole, and the selection a middle click pastes, give the
  // unit's text, without the row breaks.
  GtkTextIter start;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gtk_text_buffer_select_range(buffer, &start, &end);
  ASSERT_GT(rows.text().size(), 2500u);
  for (GdkAtom selection : {GDK_SELECTION_CLIPBOARD, GDK_SELECTION_PRIMARY}) {
    GtkClipboard* clipboard = gtk_widget_get_clipboard(GTK_WIDGET(view), selection);
    if (selection == GDK_SELECTION_CLIPBOARD) {
      gtk_clipboard_set_text(clipboard, "", 0);
      g_signal_emit_by_name(view, "copy-clipboard");
    }
    gchar* copied = gtk_clipboard_wait_for_text(clipboard);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::string(copied), LocalToUtf8(rows.text()));
    g_free(copied);
  }

  rows.AppendText("x\ny");
  Settle(100);
  agree("an append after the edit");
  EXPECT_EQ(rows.text(), "y");
}

// A unit shown after its window was drawn keeps its place in the stacking:
// what lies above it in the form still takes the pointer and is seen.
TEST_F(GtkViewTest, AUnitShownLaterStaysBelowTheUnitsListedAfterIt) {
  Window& w = Open("Widgets");
  w.U("under").SetShown(true);
  ASSERT_TRUE(Pump([&] { return Mapped("Widgets", "under"); }));
  Settle(200);
  // Where the two overlap: 250, 170 in the window.
  const Point shared{w.left() + 250, w.top() + 170};
  ASSERT_TRUE(Xdo(MoveTo(shared) + " click 1"));
  EXPECT_TRUE(Logged("over click"));
  EXPECT_EQ(std::count(log.begin(), log.end(), "under click"), 0);
  const std::string file = std::string(g_get_tmp_dir()) + "/ux_stacking.png";
  ASSERT_TRUE(Xdo("mousemove --sync 1 1"));
  Settle(200);
  ASSERT_EQ(std::system(("import -window root -crop 4x4+" + std::to_string(shared.x) + "+" +
                         std::to_string(shared.y) + " +repage " + file)
                            .c_str()),
            0);
  GdkPixbuf* shot = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  ASSERT_NE(shot, nullptr);
  const guchar* p = gdk_pixbuf_get_pixels(shot);
  EXPECT_LT(p[0], 60);  // green, not blue
  EXPECT_GT(p[1], 200);
  EXPECT_LT(p[2], 60);
  g_object_unref(shot);
}

// ---------------------------------------------------------------- dialogs

// The dialog the platform has open (the first top-level of that type).
template <typename Check>
GtkWidget* OpenDialog(Check isType) {
  GtkWidget* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l && !found; l = l->next)
    if (isType(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) found = GTK_WIDGET(l->data);
  g_list_free(all);
  return found;
}

// Acts in the dialog from a timeout, as the user would, while the platform
// waits in it.
struct DialogScript {
  std::vector<std::function<bool()>> steps;  // each true when done
  std::size_t next = 0;
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<DialogScript*>(data);
    if (self->next < self->steps.size() && self->steps[self->next]()) ++self->next;
    return self->next < self->steps.size() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }
};

TEST_F(GtkViewTest, TheFileDialogShowsItsFilterStartsInItsFolderAndTakesOnlyAFileThatExists) {
  WindowForm form;
  form.name = "Dialogs";
  form.width = 200;
  form.height = 100;
  UnitForm dialogUnit = MakeUnit("通用对话框1", UnitKind::FileDialog);
  dialogUnit.filter = "*ux";
  form.units = {dialogUnit};
  FormCatalog forms;
  forms.Add(form);
  HandlerTable none;
  runtime_.reset();
  runtime_ = std::make_unique<Runtime>(*platform_, forms, none);
  runtime_->Load("Dialogs");

  // A folder with a Chinese name: the paths cross GTK converted.
  const Text folder = Utf8ToLocal(g_get_tmp_dir()) + "/ux_对话框_" + std::to_string(getpid());
  MakeDirectory(folder);
  const Text file = folder + "/工程.ux";
  ASSERT_TRUE(WriteWholeFile(file, "x"));
  Unit& unit = runtime_->U("Dialogs", "通用对话框1");
  unit.initialFolder = folder;
  std::vector<std::string> filters;
  std::string startFolder;
  int waited = 0, tries = 0;
  auto chooser = [] {
    return OpenDialog([](gpointer w) { return GTK_IS_FILE_CHOOSER_DIALOG(w); });
  };
  DialogScript script;
  script.steps = {
      [&] {
        GtkWidget* d = chooser();
        if (!d) return false;
        // The chooser reports its folder once it has loaded it.
        gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(d));
        startFolder = current ? current : "";
        g_free(current);
        if (startFolder.empty() && ++waited < 50) return false;
        GSList* list = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(d));
        for (GSList* l = list; l; l = l->next)
          filters.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(l->data)));
        g_slist_free(list);
        // A file that is not there: the dialog stays.
        const Text missing = folder + "/missing.ux";
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(d), FileSystemPath(missing).c_str());
        gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
        return true;
      },
      [&] {
        GtkWidget* d = chooser();
        if (!d) return false;
        // The selection lands once the chooser has loaded the folder; until
        // then it still holds the missing name, and an answer would leave
        // the dialog open with no step left to close it.
        gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(d), FileSystemPath(file).c_str());
        gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
        const bool selected = chosen && FileSystemPath(file) == chosen;
        g_free(chosen);
        if (!selected && ++tries < 600) return false;
        gtk_dialog_response(GTK_DIALOG(d), selected ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        return true;
      },
  };
  g_timeout_add(100, DialogScript::Tick, &script);
  EXPECT_TRUE(runtime_->RunFileDialog("Dialogs", "通用对话框1"));
  EXPECT_EQ(script.next, 2u);
  EXPECT_EQ(unit.fileName, file);
  EXPECT_EQ(filters, std::vector<std::string>{"*ux"});
  EXPECT_EQ(startFolder, FileSystemPath(folder));

  // Cancel keeps the former name.
  DialogScript cancel;
  cancel.steps = {[&] {
    GtkWidget* d = chooser();
    if (d) gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_CANCEL);
    return d != nullptr;
  }};
  g_timeout_add(100, DialogScript::Tick, &cancel);
  EXPECT_FALSE(runtime_->RunFileDialog("Dialogs", "通用对话框1"));
  EXPECT_EQ(unit.fileName, file);

  // The folder chooser answers with the folder, or nothing on cancel.
  for (const bool choose : {true, false}) {
    DialogScript pick;
    pick.steps = {
        [&] {
          GtkWidget* d = chooser();
          if (!d) return false;
          EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(d)),
                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
          EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(d)), "");
          gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), FileSystemPath(folder).c_str());
          return true;
        },
        [&] {
          GtkWidget* d = chooser();
          gchar* current = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
          const bool there = current && FileSystemPath(folder) == current;
          g_free(current);
          if (there)
            gtk_dialog_response(GTK_DIALOG(d), choose ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
          return there;
        }};
    g_timeout_add(100, DialogScript::Tick, &pick);
    EXPECT_EQ(runtime_->BrowseForFolder(), choose ? folder : Text()) << choose;
  }

  // The message box: the text and the caption, an OK to close it.
  std::string text, title;
  DialogScript ok;
  ok.steps = {[&] {
    GtkWidget* d = OpenDialog([](gpointer w) { return GTK_IS_MESSAGE_DIALOG(w); });
    if (!d) return false;
    gchar* t = nullptr;
    g_object_get(d, "text", &t, nullptr);
    text = t ? t : "";
    g_free(t);
    title = gtk_window_get_title(GTK_WINDOW(d));
    gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
    return true;
  }};
  g_timeout_add(100, DialogScript::Tick, &ok);
  runtime_->MessageBox("请选择欲寻找的目录", "错误");
  EXPECT_EQ(text, LocalToUtf8("请选择欲寻找的目录"));
  EXPECT_EQ(title, LocalToUtf8("错误"));
  std::filesystem::remove_all(FileSystemPath(folder));
}

}  // namespace
}  // namespace ux
