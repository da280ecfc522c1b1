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

// A program that never stops printing: the console keeps the newest
// megabyte, from a line start, however the reader cut the pieces; the
// output window copies what it kept, and an emptied console starts again.
TEST_F(ConsoleTest, TheConsoleKeepsItsNewestMegabyteFromALineStart) {
  constexpr std::size_t kKept = 1000 * 1000;
  Unit& box = M("编辑框EX1");
  Text all;
  for (int i = 0; all.size() < 3 * kKept; ++i) all += "第" + std::to_string(i) + "行：输出\n";
  for (std::size_t at = 0; at < all.size(); at += 260) box.AppendText(all.substr(at, 260));
  const Text kept = box.text();
  ASSERT_LE(kept.size(), kKept);
  EXPECT_GT(kept.size(), kKept - 30);  // less than a line short
  ASSERT_GT(all.size(), kept.size());
  EXPECT_EQ(all.compare(all.size() - kept.size(), kept.size(), kept), 0);
  EXPECT_EQ(all[all.size() - kept.size() - 1], '\n');

  DoubleClickOutputBox();
  EXPECT_EQ(Copy(), kept);

  box.SetText(all);  // a text set whole is kept the same way
  EXPECT_EQ(box.text(), kept);
  box.SetText("");
  box.AppendText("new\n");
  EXPECT_EQ(box.text(), "new\n");
}

// One line longer than the bound: the cut falls where a character begins,
// also where a character's bytes came in two pieces. Endings of several
// lengths put the bound at every place within a character.
TEST_F(ConsoleTest, ALineLongerThanTheConsoleLosesWholeCharactersOnly) {
  constexpr std::size_t kKept = 1000 * 1000;
  struct Case {
    const char* what;
    Text unit;                        // repeated without a line break
    std::vector<std::size_t> starts;  // where characters begin in it
  };
  const Case cases[] = {
      {"two-byte", "中", {0}},
      {"four-byte", "\x95\x32\x82\x36", {0}},
      {"mixed", "a中\x95\x32\x82\x36", {0, 1, 3}},
  };
  const Text head = "开始\n";
  for (const Case& c : cases) {
    for (const Text ending : {"", "x", "xy", "xyz", "xyzw", "xyzwv", "xyzwvu"}) {
      SCOPED_TRACE(std::string(c.what) + ", ending " + ending);
      Text all = head;
      while (all.size() < kKept + 100 * 1000) all += c.unit;
      all += ending;
      Unit& box = M("编辑框EX1");
      box.SetText("");
      for (std::size_t at = 0; at < all.size(); at += 257) box.AppendText(all.substr(at, 257));
      const Text& kept = box.text();
      ASSERT_LE(kept.size(), kKept);
      EXPECT_GT(kept.size(), kKept - c.unit.size());
      const std::size_t cut = all.size() - kept.size();
      EXPECT_EQ(all.compare(cut, kept.size(), kept), 0);
      const std::size_t within = (cut - head.size()) % c.unit.size();
      EXPECT_NE(std::find(c.starts.begin(), c.starts.end(), within), c.starts.end()) << within;
    }
  }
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
