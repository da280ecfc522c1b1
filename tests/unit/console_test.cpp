// The console's boxes and the output window, on the headless view.
#include "runner/console.h"

#include <algorithm>
#include <string>
#include <vector>

#include "support/system_fixture.h"

namespace ux::testing {
namespace {

class ConsoleTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    StartProgram();
    clock().AdvanceBy(2000);  // the start-up's network toast closes
  }
  void PressOutputBox() { ui().UserEvent("MainWindow", "编辑框EX1", EventKind::Press); }
  void DoubleClickOutputBox() { ui().UserEvent("MainWindow", "编辑框EX1", EventKind::DoubleClick); }
  int OutputWindowsLoaded() {
    const auto names = ui().LoadedWindows();
    return static_cast<int>(std::count(names.begin(), names.end(), "OutputWindow"));
  }
  Unit& Command() { return M("编辑框EX2"); }
  Text Copy() { return ui().U("OutputWindow", "编辑框1").text(); }
};

TEST_F(ConsoleTest, EachPressOnTheOutputBoxFlipsTheCommandBoxAndAShowingPutsTheHintBack) {
  EXPECT_FALSE(Command().shown());
  PressOutputBox();
  EXPECT_TRUE(Command().shown());
  EXPECT_EQ(Command().text(), "双击弹出 单击输入指令");

  ui().UserEvent("MainWindow", "编辑框EX2", EventKind::Press);
  EXPECT_EQ(Command().text(), "");
  Command().TextEditedByUser("java Half");

  PressOutputBox();  // the second press hides it, typed text and all
  EXPECT_FALSE(Command().shown());
  EXPECT_EQ(M("编辑框EX1").text(), "");

  PressOutputBox();
  EXPECT_TRUE(Command().shown());
  EXPECT_EQ(Command().text(), "双击弹出 单击输入指令");
}

TEST_F(ConsoleTest, DoubleClickOpensOneOutputWindowWithASnapshotOfTheConsole) {
  const Text first = "Microsoft Windows\r\n> javac 你好.java\r\n你好，世界\r\n";
  M("编辑框EX1").SetText(first);
  DoubleClickOutputBox();
  ASSERT_TRUE(ui().IsLoaded("OutputWindow"));
  Window& w = ui().W("OutputWindow");
  EXPECT_TRUE(w.shown());
  EXPECT_EQ(w.width(), 950);
  EXPECT_EQ(w.height(), 637);
  Unit& box = ui().U("OutputWindow", "编辑框1");
  EXPECT_EQ(box.left(), 16);
  EXPECT_EQ(box.top(), 37);
  EXPECT_EQ(box.width(), 920);
  EXPECT_EQ(box.height(), 577);
  EXPECT_EQ(Copy(), first);
  // Not modal: the main window stays usable.
  EXPECT_TRUE(ui().W("MainWindow").enabled());

  // Later output is not copied; a second double click makes no second
  // window and restores the minimised one with its old copy.
  M("编辑框EX1").AppendText("more\r\n");
  ui().SetState("OutputWindow", WindowState::Minimized);
  DoubleClickOutputBox();
  EXPECT_EQ(OutputWindowsLoaded(), 1);
  EXPECT_EQ(ui().W("OutputWindow").state(), WindowState::Normal);
  EXPECT_EQ(Copy(), first);

  // The box follows the window's size.
  ui().W("OutputWindow").SetBounds({50, 50, 700, 500});
  EXPECT_EQ(box.width(), 670);
  EXPECT_EQ(box.height(), 440);

  ui().UserEvent("OutputWindow", "按钮EX17", EventKind::Click);
  EXPECT_FALSE(ui().IsLoaded("OutputWindow"));
  EXPECT_TRUE(ui().IsLoaded("MainWindow"));

  DoubleClickOutputBox();  // reopened: the console as it is now
  EXPECT_EQ(OutputWindowsLoaded(), 1);
  EXPECT_EQ(Copy(), first + "more\r\n");
  EXPECT_EQ(ui().W("OutputWindow").width(), 950);
}

TEST_F(ConsoleTest, AnOpenOutputWindowOutlivesTheMainWindow) {
  M("编辑框EX1").SetText("last words");
  DoubleClickOutputBox();
  ui().UserEvent("MainWindow", "按钮EX17", EventKind::Click);
  EXPECT_FALSE(ui().IsLoaded("MainWindow"));
  ASSERT_TRUE(ui().IsLoaded("OutputWindow"));
  EXPECT_EQ(Copy(), "last words");
  ui().UserEvent("OutputWindow", "按钮EX17", EventKind::Click);
  EXPECT_EQ(ui().LoadedWindows(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ux::testing
