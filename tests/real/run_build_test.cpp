// Run, build, Stop and the console with the real shell, the real pipes and
// the JDK of the machine, driven through the system's own handlers.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell_process.h"
#include "runner/console.h"
#include "runner/shell_handlers.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

class RunBuildTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    // The shell program comes from the built installation.
    ASSERT_EQ(symlink(UX_APP_DIR "/ux-shell", (folder_ + "/ux-shell").c_str()), 0);
    setenv("UX_SHELL_FOLDER", folder_.c_str(), 1);
    StartProgram();
    ASSERT_TRUE(g_shell->Running());
    M("外形框1").SetShown(true);
    M("外形框2").SetShown(true);
  }

  // Types the Chinese source and lets the translation tick rewrite it.
  void Source(const Text& chinese) {
    LeftFrame().TypeText(chinese);
    clock().AdvanceBy(1000);
  }

  Text Console() { return M("编辑框EX1").text(); }

  // Waits (in real time) until the console shows the text.
  bool ConsoleShows(const Text& text, int ms = 30000) {
    return clock().WaitForPosted([&] { return FindText(Console(), text) != 0; }, ms);
  }
  bool Gone(const std::string& path, int ms = 30000) {
    return clock().WaitForPosted([&] { return !FileExists(path); }, ms);
  }
  void Type(const Text& line) {
    M("编辑框EX2").SetText(line);
    ui().UserKey("MainWindow", "编辑框EX2", 13, 0);
  }
};

TEST_F(RunBuildTest, RunShowsTheProgramsOutputAndRemovesItsFiles) {
  Source("类 Hello{\r\n    主方法{\r\n        输出换行(\"你好，世界\")；\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  EXPECT_EQ(g_runState, "已运行");
  EXPECT_EQ(g_className, "Hello");
  ASSERT_TRUE(ConsoleShows("你好，世界")) << LocalToUtf8(Console());
  EXPECT_TRUE(Gone(folder_ + "/temporary/Hello.java"));
  EXPECT_TRUE(Gone(folder_ + "/temporary/Hello.class"));
}

TEST_F(RunBuildTest, TypedLinesReachTheRunningProgram) {
  Source(
      "创建输入对象包()\r\n类 Twice{\r\n    主方法{\r\n        创建输入对象()\r\n"
      "        整数型 n=输入对象\r\n        输出换行(\"结果=\" + (n*2))；\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  // The command box: a press on the output box shows it with its hint.
  ui().UserEvent("MainWindow", "编辑框EX1", EventKind::Press);
  EXPECT_TRUE(M("编辑框EX2").shown());
  EXPECT_EQ(M("编辑框EX2").text(), kCommandHint);
  ui().UserEvent("MainWindow", "编辑框EX2", EventKind::Press);
  EXPECT_EQ(M("编辑框EX2").text(), "");
  Type("21");
  EXPECT_EQ(M("编辑框EX2").text(), "");
  ASSERT_TRUE(ConsoleShows("结果=42")) << LocalToUtf8(Console());
}

TEST_F(RunBuildTest, ACompileErrorReachesTheConsole) {
  Source("类 Broken{\r\n    主方法{\r\n        整数型 x = \"text\"；\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  ASSERT_TRUE(ConsoleShows("Broken.java:4:")) << LocalToUtf8(Console());
}

TEST_F(RunBuildTest, BuildKeepsTheClassAndRemovesTheSource) {
  Source("类 Built {\r\n    主方法{\r\n        输出换行(\"built\")；\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX5", EventKind::Press);
  EXPECT_EQ(g_runState, "开始");  // build is not a run
  // "class Built {": the blank before the brace is not part of the name.
  EXPECT_TRUE(ConsoleShows("built"));
  EXPECT_TRUE(Gone(folder_ + "/Compile/Built.java"));
  EXPECT_TRUE(FileExists(folder_ + "/Compile/Built.class"));
  EXPECT_EQ(opener().Opened(1), std::vector<std::string>{folder_ + "/Compile"});
}

TEST_F(RunBuildTest, StopEndsTheShellOnlyAfterARun) {
  ui().UserEvent("MainWindow", "按钮EX8", EventKind::Press);
  EXPECT_EQ(ToastText(), "没 有 正 在 运 行 的 程 序 哦 !");
  EXPECT_TRUE(g_shell->Running());
  Source("类 Waits{\r\n    主方法{\r\n        输出换行(\"waiting\")；\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  ASSERT_TRUE(ConsoleShows("waiting"));
  clock().AdvanceBy(3000);  // the toast has gone
  ui().UserEvent("MainWindow", "按钮EX8", EventKind::Press);
  EXPECT_FALSE(g_shell->Running());
  EXPECT_EQ(g_runState, "开始");
  EXPECT_FALSE(ui().IsLoaded("ToastWindow"));
  ui().UserEvent("MainWindow", "按钮EX8", EventKind::Press);
  EXPECT_EQ(ToastText(), "没 有 正 在 运 行 的 程 序 哦 !");
  // Lines after Stop go nowhere, and Enter still empties both boxes.
  Type("echo nothing");
  EXPECT_EQ(Console(), "");
}

// The console takes output in batches and lets a program that prints
// faster wait at its pipe: nothing is lost or reordered on the way.
TEST_F(RunBuildTest, AnOutputOfMegabytesReachesTheConsoleWholeAndInOrder) {
  Source(
      "类 Lots{\r\n    主方法{\r\n        循环(整数型 i=0; i<200000; i++){\r\n"
      "            输出换行(\"line \" + i)；\r\n        }\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  // Nobody takes the output for a while: it piles up beyond one batch.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(ConsoleShows("line 199999\n", 60000));
  Text expected;
  for (int i = 0; i < 200000; ++i) expected += "line " + std::to_string(i) + "\n";
  EXPECT_NE(FindText(Console(), expected), 0u);
}

TEST_F(RunBuildTest, StopEndsTheShellWhileAProgramPrintsFasterThanTheConsoleTakesIt) {
  // A few megabytes: more than the console takes at once, and few enough
  // that the program, which runs on after Stop, soon ends by itself.
  Source(
      "类 Flood{\r\n    主方法{\r\n        循环(整数型 i=0; i<400000; i++){\r\n"
      "            输出换行(\"flood\")；\r\n        }\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  ASSERT_TRUE(ConsoleShows("flood\nflood\n"));
  // The reader now waits for room, since nobody takes the output.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ui().UserEvent("MainWindow", "按钮EX8", EventKind::Press);
  EXPECT_FALSE(g_shell->Running());
  EXPECT_EQ(g_runState, "开始");
  // What was read before Stop is shown; after that the console stays.
  clock().WaitForPosted([] { return false; }, 500);
  const Text shown = Console();
  EXPECT_NE(FindText(shown, "flood\n"), 0u);
  clock().WaitForPosted([] { return false; }, 500);
  EXPECT_EQ(Console().size(), shown.size());
}

TEST_F(RunBuildTest, HostileClassNamesRunNothing) {
  const std::string marker = folder_ + "/pwned";
  const Text hostile[] = {
      "类 X; touch " + marker + " ;{ 主方法{} }",
      "类 ../../x{ 主方法{} }",
      "类 $(touch " + marker + "){ 主方法{} }",
  };
  for (const Text& source : hostile) {
    Source(source);
    ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
    ui().UserEvent("MainWindow", "按钮EX5", EventKind::Press);
  }
  // Wait until the shell has worked through every line.
  SendShellCommand("echo all-done");
  ASSERT_TRUE(ConsoleShows("all-done"));
  EXPECT_FALSE(FileExists(marker));
  EXPECT_FALSE(FileExists(folder_ + "/x.java"));
  EXPECT_FALSE(FileExists(folder_ + "/../x.java"));
}

}  // namespace
}  // namespace ux::testing
