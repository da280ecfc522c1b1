// The main window's chrome: page rules, the output group, help, tips,
// the clock, the window states and the hover balloon.
#include "ide/chrome.h"

#include <ostream>
#include <string>

#include "support/system_fixture.h"

namespace ux::testing {
namespace {

using ChromeTest = SystemTest;

TEST_F(ChromeTest, PageRule) {
  StartProgram();
  Unit& tabs = M("选择夹EX1");
  // Both editors empty: page 3 falls back to page 1, boxes stay hidden.
  ui().UserSelectedPage("MainWindow", "选择夹EX1", 3);
  EXPECT_EQ(tabs.currentPage(), 1);
  EXPECT_FALSE(M("外形框1").shown());
  EXPECT_FALSE(M("外形框2").shown());
  EXPECT_TRUE(M("分组框EX2").shown());

  ui().UserSelectedPage("MainWindow", "选择夹EX1", 4);
  EXPECT_TRUE(M("外形框3").shown());
  EXPECT_FALSE(M("外形框1").shown());

  LeftFrame().TypeText("类 A{}");
  ui().UserSelectedPage("MainWindow", "选择夹EX1", 3);
  EXPECT_EQ(tabs.currentPage(), 3);
  EXPECT_TRUE(M("外形框1").shown());
  EXPECT_TRUE(M("外形框2").shown());
  EXPECT_FALSE(M("外形框3").shown());

  ui().UserSelectedPage("MainWindow", "选择夹EX1", 2);
  EXPECT_FALSE(M("外形框1").shown());
  EXPECT_FALSE(M("外形框2").shown());
  EXPECT_TRUE(M("分组框EX2").shown());
}

TEST_F(ChromeTest, OnlyThirtySevenBlanksAsTheEditorPagesTitleHideTheOutputGroup) {
  StartProgram();
  const struct {
    const char* title;
    bool shown;
  } cases[] = {
      {"                                     ", false},  // 37
      {"                                    ", true},    // 36
      {"                                      ", true},  // 38
      {"|", true},
      {"", true},
  };
  int page = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.title).size());
    M("选择夹EX1").SetPageTitle(3, c.title);
    page = page == 2 ? 5 : 2;  // another page each time, so the rule runs
    ui().UserSelectedPage("MainWindow", "选择夹EX1", page);
    EXPECT_EQ(M("分组框EX2").shown(), c.shown);
  }
}

TEST_F(ChromeTest, HelpShowsPageTwoAndLeavesTheLabBox) {
  StartProgram();
  M("外形框3").SetShown(true);
  M("外形框1").SetShown(true);
  ui().UserEvent("MainWindow", "按钮EX11", EventKind::Press);
  EXPECT_EQ(M("选择夹EX1").currentPage(), 2);
  EXPECT_FALSE(M("外形框1").shown());
  EXPECT_TRUE(M("外形框3").shown());
}

TEST_F(ChromeTest, TipChainAndClock) {
  StartProgram();  // the main window was loaded at 4000 ms
  const Text tip1 =
      "温馨提示：如果无法编写代码，可能是输入法的问题，请使用微软默认输入法   [ 请 支 持 正 版 ， "
      "盗 版 可 能 会 导 致 编 译 出 错 并 且 留 有 后 门 的 风 险 ]";
  const Text tip2 =
      "温馨提示：Ctrl+S键 可以快速保存哦！   [ 请 支 持 正 版 ， 盗 版 可 能 会 导 致 编 译 出 错 "
      "并 "
      "且 留 有 后 门 的 风 险 ]";
  const Text tip3 =
      "温馨提示：按 F5 可以快速清空内容哦   [ 请 支 持 正 版 ， 盗 版 可 能 会 导 致 编 译 出 错 "
      "并 且 "
      "留 有 后 门 的 风 险 ]";
  auto tip = [&] { return M("标签EX31").text(); };
  EXPECT_EQ(tip(), tip3);
  int minute = 5;
  runtime_->SetClockForTesting([&] {
    std::tm t{};
    t.tm_year = 121;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = minute;
    return t;
  });
  clock().AdvanceBy(2999);
  EXPECT_EQ(tip(), tip3);
  clock().AdvanceBy(1);
  EXPECT_EQ(tip(), tip1);
  EXPECT_EQ(M("标签EX19").text(), "Time：2021年3月3日14时5分");
  minute = 30;
  clock().AdvanceBy(3000);
  EXPECT_EQ(tip(), tip2);
  EXPECT_EQ(M("标签EX19").text(), "Time：2021年3月3日14时30分");
  clock().AdvanceBy(3000);
  EXPECT_EQ(tip(), tip3);
  clock().AdvanceBy(3000);
  EXPECT_EQ(tip(), tip1);
  // Exactly one tip timer runs at a time.
  int running = 0;
  for (const char* t : {"轮播1", "轮播2", "轮播3"}) running += M(t).interval() > 0;
  EXPECT_EQ(running, 1);
}

TEST_F(ChromeTest, WindowStates) {
  StartProgram();
  Window& main = ui().W("MainWindow");
  ui().UserEvent("MainWindow", "按钮EX1", EventKind::DoubleClick);
  EXPECT_EQ(main.state(), WindowState::Maximized);
  EXPECT_EQ(main.width(), 1920);
  EXPECT_EQ(main.height(), 1040);         // the work area, not the screen
  EXPECT_EQ(M("按钮EX1").width(), 1920);  // laid out again
  ui().UserEvent("MainWindow", "标签EX20", EventKind::DoubleClick);
  EXPECT_EQ(main.state(), WindowState::Maximized);
  ui().UserEvent("MainWindow", "按钮EX1", EventKind::DoubleClick);
  EXPECT_EQ(main.state(), WindowState::Normal);
  EXPECT_EQ(main.width(), 1391);
  EXPECT_EQ(main.left(), (1920 - 1391) / 2);
  // The maximise button acts on press, minimise on click.
  ui().UserEvent("MainWindow", "按钮EX18", EventKind::Press);
  EXPECT_EQ(main.state(), WindowState::Maximized);
  ui().UserEvent("MainWindow", "按钮EX19", EventKind::Click);
  EXPECT_EQ(main.state(), WindowState::Minimized);
  ui().UserEvent("MainWindow", "按钮EX1", EventKind::Press);
  EXPECT_EQ(platform_.log.back(), "drag MainWindow");
}

TEST_F(ChromeTest, HoverBalloonIsPaintedThenHiddenAfterASecond) {
  StartProgram();
  const auto before = clock().NowMs();
  platform_.log.clear();
  ui().UserEvent("MainWindow", "按钮EX13", EventKind::PointerEnter);
  EXPECT_EQ(clock().NowMs() - before, 1000u);  // the GUI thread slept
  EXPECT_EQ(platform_.log, std::vector<std::string>{"paint MainWindow"});
  Unit& balloon = M("按钮EX29");
  EXPECT_EQ(balloon.text(), "应 用 商 店");
  EXPECT_EQ(balloon.top(), 85);
  EXPECT_EQ(balloon.left(), -2);
  EXPECT_FALSE(balloon.shown());
}

TEST_F(ChromeTest, ComingSoonAndClose) {
  StartProgram();
  ui().UserEvent("MainWindow", "标签EX21", EventKind::Press);
  EXPECT_EQ(ToastText(), "程序员正在抓紧更新中,冲鸭~");
  ui().UserEvent("MainWindow", "按钮EX17", EventKind::Click);
  EXPECT_FALSE(ui().IsLoaded("MainWindow"));
  EXPECT_FALSE(ui().IsLoaded("LeftEditorHost"));
}

// A stray Esc never ends the program with the editors' text; every other
// window still closes on it.
TEST_F(ChromeTest, EscClosesEveryWindowButTheMainOne) {
  StartProgram();
  LeftFrame().TypeText("类 Hello{ 没保存 }");
  const struct {
    const char* window;
    const char* unit;
  } keptOpen[] = {
      {"MainWindow", "编辑框EX2"},  // the command box
      {"MainWindow", "编辑框EX1"},  {"MainWindow", ""},
      {"LeftEditorHost", "网页框"}, {"RightEditorHost", "网页框"},
  };
  for (const auto& k : keptOpen) {
    SCOPED_TRACE(std::string(k.window) + " " + k.unit);
    ui().UserKey(k.window, k.unit, 27, 0);
    clock().AdvanceBy(10);
    EXPECT_TRUE(ui().IsLoaded("MainWindow"));
    EXPECT_TRUE(ui().IsLoaded(k.window));
    EXPECT_EQ(LeftFrame().EditorText(), "类 Hello{ 没保存 }");
  }
  for (const char* window : {"ToastWindow", "OutputWindow", "StartDialog", "NewProjectDialog",
                             "PackageManagerWindow", "SettingsWindow", "ShortcutKeysWindow"}) {
    SCOPED_TRACE(window);
    ui().Load(window);
    ASSERT_TRUE(ui().IsLoaded(window));
    ui().UserKey(window, "", 27, 0);
    clock().AdvanceBy(10);
    EXPECT_FALSE(ui().IsLoaded(window));
    EXPECT_TRUE(ui().IsLoaded("MainWindow"));
  }
}

// Screens and their work areas (what panels leave), and where the main
// window opens and restores on each.
struct FitCase {
  const char* name;
  Rect screen, area, restored;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

std::string Show(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
         "x" + std::to_string(r.height);
}

class WindowFitTest : public SystemTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(WindowFitTest, OpensMaximisesAndRestoresInsideTheWorkArea) {
  const FitCase& c = GetParam();
  platform_.screen_ = c.screen;
  platform_.workArea_ = c.area;
  StartProgram();
  Window& main = ui().W("MainWindow");
  EXPECT_EQ(Show(main.bounds()), Show(c.restored)) << "opened";

  ui().UserEvent("MainWindow", "按钮EX18", EventKind::Press);
  EXPECT_EQ(main.state(), WindowState::Maximized);
  EXPECT_EQ(Show(main.bounds()), Show(c.area)) << "maximised";
  ui().UserEvent("MainWindow", "按钮EX18", EventKind::Press);
  EXPECT_EQ(main.state(), WindowState::Normal);
  EXPECT_EQ(Show(main.bounds()), Show(c.restored)) << "restored";
  EXPECT_EQ(M("按钮EX1").width(), c.restored.width);  // laid out again
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFitTest,
    ::testing::Values(
        // Larger than the form: its own size, centred on the screen.
        FitCase{"Desktop", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {264, 150, 1391, 780}},
        // A laptop: the whole work area.
        FitCase{"Laptop", {0, 0, 1366, 768}, {0, 0, 1366, 768}, {0, 0, 1366, 768}},
        FitCase{"LaptopWithATopPanel", {0, 0, 1366, 768}, {0, 28, 1366, 740}, {0, 28, 1366, 740}},
        // Narrow on one side only: that side is the work area's, and a panel
        // at the left pushes the centred window right.
        FitCase{"TallScreen", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0, 122, 1280, 780}},
        FitCase{"LeftPanel", {0, 0, 1600, 900}, {300, 0, 1300, 900}, {300, 60, 1300, 780}}),
    [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ux::testing
