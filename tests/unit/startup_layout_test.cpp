// Start-up and the layout: splash then main window, each editor's page,
// sizes followed at once, title and clock.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ide/layout.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

class StartupTest : public SystemTest {
 protected:
  // Host and frame sizes of the left and right editors.
  std::vector<int> EditorSizes() {
    std::vector<int> sizes;
    for (const char* host : {"LeftEditorHost", "RightEditorHost"}) {
      Window& w = ui().W(host);
      Unit& frame = w.U("网页框");
      sizes.insert(sizes.end(), {w.width(), w.height(), frame.width(), frame.height()});
    }
    return sizes;
  }

  // Each host covers its shape box and its frame sits 7 x 4 inside it.
  void ExpectEditorsFitTheirBoxes(const std::string& when) {
    const auto box = [&](const char* name) {
      Unit& b = M(name);
      return std::vector<int>{b.width(), b.height(), b.width() - 7, b.height() - 4};
    };
    std::vector<int> want = box("外形框1");
    const std::vector<int> right = box("外形框2");
    want.insert(want.end(), right.begin(), right.end());
    EXPECT_EQ(EditorSizes(), want) << when;
  }
};

TEST_F(StartupTest, SplashThenMainWindowBroughtUpInOrder) {
  InitGlobals();
  runtime_->SetExitRoutine(&FreeGlobals);
  ShowSplashWindow();
  EXPECT_EQ(ui().LoadedWindows(), std::vector<std::string>{"SplashWindow"});
  clock().AdvanceBy(3999);
  EXPECT_FALSE(ui().IsLoaded("MainWindow"));
  clock().AdvanceBy(1);
  // The hosts load right, left, lab; the splash has gone once its tick ended.
  const std::vector<std::string> want = {"MainWindow", "ToastWindow", "RightEditorHost",
                                         "LeftEditorHost", "LabHost"};
  EXPECT_EQ(ui().LoadedWindows(), want);
  EXPECT_TRUE(ui().W("MainWindow").shown());
  EXPECT_EQ(g_sourceSide, "左边");
  EXPECT_EQ(g_runState, "开始");
  EXPECT_EQ(M("标签EX19").text(), "Time：2021年3月3日9时5分7秒");
  EXPECT_EQ(M("选择夹EX1").PageTitle(3), "|");
  // No site: the network toast and the fallback welcome text.
  EXPECT_EQ(ToastText(), "当 前 网 络 不 正 常");
  EXPECT_EQ(M("标签EX29").text(),
            "欢 迎 使 用 Ux Java\r\n详 细 教 程 可 访 问 官 方 网 站\r\nhttp://127.0.0.1:9");
  EXPECT_FALSE(M("分组框EX3").shown());
  // Each host sits in its shape box.
  EXPECT_EQ(ui().W("RightEditorHost").hostUnit(), &M("外形框2"));
  EXPECT_EQ(ui().W("LeftEditorHost").hostUnit(), &M("外形框1"));
  EXPECT_EQ(ui().W("LabHost").hostUnit(), &M("外形框3"));
  // The splash timer fired once: nothing reloads the main window later.
  clock().AdvanceBy(8000);
  EXPECT_FALSE(ui().IsLoaded("SplashWindow"));
}

TEST_F(StartupTest, EachEditorGetsItsOwnPage) {
  StartProgram();
  EXPECT_EQ(RightFrame().Suggestions().size(), 20u);
  EXPECT_EQ(LeftFrame().Suggestions().size(), 19u);
  ScriptFrame& lab = Frame("LabHost", "网页框3");
  EXPECT_TRUE(lab.Suggestions().empty());
  EXPECT_NE(lab.PageText().find("//标记：关键词注册"), std::string::npos);
  clock().AdvanceBy(1000);
  EXPECT_EQ(lab.EditorText(), "\n123321132321321");
}

// A lab page that arrives only when the test says so.
class LatePage : public ScriptFrame {
 public:
  void Navigate(const Text& url) override { url_ = url; }
  void Arrive() { ScriptFrame::Navigate(url_); }

 private:
  Text url_;
};

// A page whose next read runs `during` first, as the real page bridge turns
// the loop while it waits for the page's answer.
class TurningPage : public ScriptFrame {
 public:
  std::optional<Text> ElementText(std::string_view id) override {
    if (auto run = std::exchange(during, nullptr)) run();
    return ScriptFrame::ElementText(id);
  }
  std::function<void()> during;
};

TEST_F(StartupTest, TheLabTextWaitsForItsPageAndForTheRunningHandler) {
  LatePage* lab = nullptr;
  TurningPage* left = nullptr;
  platform_.SetFrameFactory([&](Unit& u) -> std::unique_ptr<WebFrame> {
    if (u.window().name() == "LabHost") return std::unique_ptr<WebFrame>(lab = new LatePage);
    if (u.window().name() == "LeftEditorHost")
      return std::unique_ptr<WebFrame>(left = new TurningPage);
    return std::make_unique<ScriptFrame>();
  });
  StartProgram();
  ASSERT_TRUE(lab && left);
  clock().AdvanceBy(500);
  EXPECT_FALSE(lab->HasEditor());
  // The page arrives while the translation tick waits for the left page;
  // the lab's timer falls due twice meanwhile and waits for that handler.
  bool appendedInside = true;
  left->during = [&] {
    lab->Arrive();
    clock().AdvanceBy(600);
    appendedInside = FindText(lab->EditorText(), "123321132321321") != 0;
  };
  clock().AdvanceBy(500);
  ASSERT_EQ(left->during, nullptr);
  EXPECT_FALSE(appendedInside);
  EXPECT_EQ(lab->EditorText(), "\n123321132321321");
  // Once in: later ticks add nothing.
  clock().AdvanceBy(2000);
  EXPECT_EQ(lab->EditorText(), "\n123321132321321");
}

TEST_F(StartupTest, LayoutAtTheFormsSize) {
  StartProgram();
  struct Place {
    const char* unit;
    int left, top, width, height;
  } places[] = {
      {"按钮EX1", 0, 0, 1391, 30},      {"按钮EX2", 0, 30, 50, 749},
      {"选择夹EX1", 50, 31, 1340, 748}, {"按钮EX16", 0, 758, 1390, 23},
      {"按钮EX15", 7, 710, 35, 35},     {"分组框EX1", 1281, 0, 104, 30},
      {"按钮EX20", 27, 728, 20, 20},    {"分组框EX2", 1, 589, 1388, 137},
      {"编辑框EX1", 0, 8, 1388, 129},   {"编辑框EX2", 613, 45, 591, 64},
      {"标签EX19", 1111, 761, 248, 17}, {"外形框1", 51, 67, 644, 554},
      {"标签EX31", 5, 761, 1123, 17},   {"外形框2", 646, 67, 747, 554},
      {"外形框3", 51, 67, 1338, 687},   {"分组框EX3", 891, 510, 416, 192},
  };
  for (const auto& p : places) {
    Unit& u = M(p.unit);
    EXPECT_EQ((std::vector<int>{u.left(), u.top(), u.width(), u.height()}),
              (std::vector<int>{p.left, p.top, p.width, p.height}))
        << LocalToUtf8(p.unit);
  }
  EXPECT_EQ(ui().W("LabHost").width(), 1336);
  EXPECT_EQ(ui().U("LabHost", "网页框3").width(), 1333);
  EXPECT_EQ(ui().U("LabHost", "网页框3").height(), 684);
  EXPECT_TRUE(M("标签EX20").shown());
  EXPECT_TRUE(M("标签EX19").shown());
  EXPECT_FALSE(M("状态条1").shown());

  ExpectEditorsFitTheirBoxes("first pass");
}

// The left and right editors follow a size change in its own pass, as the
// lab editor does: a focus gain afterwards has nothing left to change.
TEST_F(StartupTest, EditorsFollowEverySizeChangeAtOnce) {
  StartProgram();
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"maximise", [&] { ui().SetState("MainWindow", WindowState::Maximized); }},
      {"restore", [&] { ui().SetState("MainWindow", WindowState::Normal); }},
      {"outside",
       [&] {
         ui().W("MainWindow").FollowScreen({10, 20, 1000, 700}, WindowState::Normal);
       }},
      {"narrow", [&] { ui().W("MainWindow").SetWidth(900); }},
  };
  for (const auto& c : changes) {
    const Rect before = ui().W("MainWindow").bounds();
    c.apply();
    const Rect& after = ui().W("MainWindow").bounds();
    ASSERT_TRUE(after.width != before.width || after.height != before.height) << c.what;
    ExpectEditorsFitTheirBoxes(c.what);
    const auto sized = EditorSizes();
    ui().WindowGotFocus("MainWindow");
    EXPECT_EQ(EditorSizes(), sized) << c.what;
  }
}

TEST_F(StartupTest, TitleAndClockThresholds) {
  StartProgram();
  struct Case {
    int width;
    bool title, clock;
  } cases[] = {{1199, false, false},
               {1200, true, false},
               {1274, true, false},
               {1275, true, true},
               {900, false, false}};
  for (const auto& c : cases) {
    ui().W("MainWindow").SetWidth(c.width);
    EXPECT_EQ(M("标签EX20").shown(), c.title) << c.width;
    EXPECT_EQ(M("标签EX19").shown(), c.clock) << c.width;
    EXPECT_EQ(M("编辑框EX2").width(), c.width - 800);  // not clamped
  }
}

}  // namespace
}  // namespace ux::testing
