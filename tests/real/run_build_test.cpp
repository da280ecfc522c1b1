// Run, build, Stop and the console with the real shell, the real pipes and
// the JDK of the machine, driven through the system's own handlers.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/shell_process.h"
#include "runner/console.h"
#include "runner/shell_handlers.h"
#include "support/processes.h"
#include "support/scoped_env.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

class RunBuildTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    // The shell program comes from the built installation.
    ASSERT_EQ(symlink(UX_APP_DIR "/ux-shell", FileSystemPath(folder_ + "/ux-shell").c_str()), 0);
    setenv("UX_SHELL_FOLDER", FileSystemPath(folder_).c_str(), 1);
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
  // A press, and then what waited behind the handler (timer ticks that fell
  // due during its pauses) has its turn.
  void Press(const char* button) {
    ui().UserEvent("MainWindow", button, EventKind::Press);
    clock().AdvanceBy(0);
  }
  void Run() { Press("按钮EX6"); }
  void Stop() { Press("按钮EX8"); }

  // Polls (in real time, handling posted work) until the condition holds.
  bool PollFor(const std::function<bool()>& done, int ms = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      clock().WaitForPosted([] { return false; }, 20);
    }
    return true;
  }
  // The live processes the shell has started, once a java is among them.
  std::vector<ProcessInfo> JavaStarted() {
    std::vector<ProcessInfo> found;
    PollFor([&] {
      found = LiveInSession(g_shell->Pid());
      return std::any_of(found.begin(), found.end(),
                         [](const ProcessInfo& p) { return p.name == "java"; });
    });
    return found;
  }
  // A killed JVM takes a moment to tear down: polls a little while.
  bool NoneAlive(const std::vector<ProcessInfo>& processes) {
    return PollFor(
        [&] {
          return std::none_of(processes.begin(), processes.end(),
                              [](const ProcessInfo& p) { return Alive(p.pid); });
        },
        10000);
  }

  ScopedEnv opener_{"UX_OPENER", "/bin/true"};  // build opens its folder
};

// Programs as a beginner writes them; each prints "ready" first.
const Text kWaitsForInput =
    "类 Waits{\r\n    主方法{\r\n        输出换行(\"ready\")；\r\n"
    "        输出换行(\"got \" + new java.util.Scanner(System.in).nextLine())；\r\n    }\r\n}";
const Text kLoops =
    "类 Loops{\r\n    主方法{\r\n        输出换行(\"ready\")；\r\n        普通循环(真){}\r\n    "
    "}\r\n}";
const Text kPrintsWithoutEnd =
    "类 Prints{\r\n    主方法{\r\n        普通循环(真){ 输出换行(\"ready\")； }\r\n    }\r\n}";
// Starts a program in a session of its own, which its own end leaves
// running, and waits.
const Text kStartsASessionOfItsOwn =
    "类 Away{\r\n    主方法{\r\n        try { new ProcessBuilder(\"setsid\", \"sleep\", "
    "\"300\").start()； } catch (Exception e) {}\r\n        输出换行(\"ready\")；\r\n"
    "        普通循环(真){}\r\n    }\r\n}";
Text Printer(const char* cls, const char* text) {
  return Text("类 ") + cls + "{\r\n    主方法{\r\n        输出换行(\"" + text +
         "\")；\r\n    }\r\n}";
}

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
  Run();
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

// A program folder (and the shell's folder) under folders named in Chinese
// with blanks, as a Chinese desktop's 下载 or 桌面 are, a class named in
// Chinese with a nested class, and characters beyond GBK printed and typed.
class RunBuildInAChineseFolderTest : public RunBuildTest {
 protected:
  void SetUp() override {
    programFolderUnder_ = {"下载 目录", "程序 文件夹"};
    RunBuildTest::SetUp();
  }
  // The names in the folder as the file system spells them.
  std::set<std::string> NamesIn(const Text& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FileSystemPath(folder)))
      names.insert(e.path().filename().string());
    return names;
  }
  // The JVM option variables must not make java announce them.
  ScopedEnv jvmOptions_{"JAVA_TOOL_OPTIONS", "-Xss4m"};
};

const Text kChineseClass =
    "类 成绩统计{\r\n    static class 内部{ String 笑(){ return \"笑脸😀，𠀀•\"; } }\r\n"
    "    主方法{\r\n        输出换行(new 内部().笑())；\r\n"
    "        输出换行(\"读到：\" + new java.util.Scanner(System.in).nextLine())；\r\n    }\r\n}";

TEST_F(RunBuildInAChineseFolderTest, RunReadsAndPrintsEveryCharacterAndLeavesUtf8Names) {
  Source(kChineseClass);
  Run();
  EXPECT_EQ(g_className, "成绩统计");
  ASSERT_TRUE(ConsoleShows("笑脸😀，𠀀•\n")) << LocalToUtf8(Console());
  Type("答😀𠀀•");
  ASSERT_TRUE(ConsoleShows("读到：答😀𠀀•\n")) << LocalToUtf8(Console());
  // The run's deletes found the source and the class; the nested class stays.
  EXPECT_TRUE(PollFor([&] { return NamesIn(folder_ + "/temporary").size() == 1; }));
  EXPECT_EQ(NamesIn(folder_ + "/temporary"),
            std::set<std::string>{FileSystemPath("成绩统计$内部.class")});
  EXPECT_EQ(FindText(Console(), "Picked up"), 0u) << LocalToUtf8(Console());
}

TEST_F(RunBuildInAChineseFolderTest, BuildKeepsTheClassesUnderUtf8Names) {
  Source(kChineseClass);
  Press("按钮EX5");
  ASSERT_TRUE(ConsoleShows("笑脸😀，𠀀•\n")) << LocalToUtf8(Console());
  EXPECT_TRUE(Gone(folder_ + "/Compile/成绩统计.java"));
  EXPECT_EQ(NamesIn(folder_ + "/Compile"),
            (std::set<std::string>{FileSystemPath("成绩统计.class"),
                                   FileSystemPath("成绩统计$内部.class")}));
  EXPECT_EQ(opener().Opened(1), std::vector<std::string>{FileSystemPath(folder_ + "/Compile")});
  Type("答");
  ASSERT_TRUE(ConsoleShows("读到：答\n")) << LocalToUtf8(Console());
  // Then the shell runs the lines, in the folder named in Chinese. Its
  // prompt may come before Enter empties the console or after it: the
  // program ends on its own time.
  Type("pwd");
  ASSERT_TRUE(ConsoleShows("pwd\n" + folder_ + "/Compile\n")) << LocalToUtf8(Console());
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
  // Enter still empties both boxes, and the line goes to a new shell.
  Type("echo again");
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(M("编辑框EX2").text(), "");
  EXPECT_TRUE(g_shell->Running());
  ASSERT_TRUE(ConsoleShows(">echo again\nagain\n")) << LocalToUtf8(Console());
}

// Stop ends the program however it behaves: no process the shell started
// is left, and a second Stop has nothing to end.
TEST_F(RunBuildTest, StopEndsTheProgramAndEverythingTheShellStarted) {
  const struct {
    const char* what;
    const Text& source;
  } cases[] = {
      {"waits for input", kWaitsForInput},
      {"loops", kLoops},
      {"prints without end", kPrintsWithoutEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Source(c.source);
    Run();
    const pid_t shell = g_shell->Pid();
    const std::vector<ProcessInfo> started = JavaStarted();
    ASSERT_FALSE(started.empty());
    Stop();
    // What was read before Stop and not shown yet does not come after it.
    const Text shown = Console();
    EXPECT_FALSE(PollFor([&] { return Console() != shown; }, 1000)) << c.what;
    EXPECT_FALSE(g_shell->Running());
    EXPECT_TRUE(NoneAlive(started));
    EXPECT_TRUE(LiveInSession(shell).empty());
    EXPECT_EQ(g_runState, "开始");
    Stop();
    EXPECT_EQ(ToastText(), "没 有 正 在 运 行 的 程 序 哦 !");
    clock().AdvanceBy(3000);  // the toast goes
  }
}

// Build runs the program too: Stop ends it as it ends a run's, and has
// nothing to end once what build started has finished.
TEST_F(RunBuildTest, StopEndsAProgramThatBuildStartedWhileItRuns) {
  Source(Printer("Done", "done"));
  Press("按钮EX5");
  ASSERT_TRUE(ConsoleShows("done\n"));
  ASSERT_TRUE(PollFor([&] { return g_shell->Idle(); }));
  Stop();
  EXPECT_EQ(ToastText(), "没 有 正 在 运 行 的 程 序 哦 !");
  EXPECT_TRUE(g_shell->Running());
  clock().AdvanceBy(3000);  // the toast goes

  Source(kPrintsWithoutEnd);
  Press("按钮EX5");
  EXPECT_EQ(g_runState, "开始");
  const pid_t shell = g_shell->Pid();
  const std::vector<ProcessInfo> started = JavaStarted();
  ASSERT_FALSE(started.empty());
  Stop();
  EXPECT_FALSE(ui().IsLoaded("ToastWindow"));
  EXPECT_FALSE(g_shell->Running());
  EXPECT_TRUE(NoneAlive(started));
  EXPECT_TRUE(LiveInSession(shell).empty());
  Stop();
  EXPECT_EQ(ToastText(), "没 有 正 在 运 行 的 程 序 哦 !");
}

// What the program started in a session of its own ends with it, by Stop
// or by the main window's end; a process the shell did not start stays.
class SessionOfItsOwnTest : public RunBuildTest {
 protected:
  void RunAndEnd(const std::function<void()>& end) {
    Bystander bystander;
    ASSERT_GT(bystander.pid(), 0);
    Source(kStartsASessionOfItsOwn);
    Run();
    const pid_t shell = g_shell->Pid();
    std::vector<ProcessInfo> started;
    ASSERT_TRUE(PollFor([&] {
      started = LiveStartedBy(shell);
      return std::any_of(started.begin(), started.end(), [&](const ProcessInfo& p) {
        return p.name == "sleep" && p.session != shell;
      });
    }));
    end();
    EXPECT_TRUE(NoneAlive(started));
    EXPECT_TRUE(LiveStartedBy(shell).empty());
    EXPECT_TRUE(Alive(bystander.pid()));
  }
};

TEST_F(SessionOfItsOwnTest, StopEndsIt) {
  RunAndEnd([&] { Stop(); });
}

TEST_F(SessionOfItsOwnTest, ClosingTheMainWindowEndsIt) {
  RunAndEnd([&] {
    ui().UserClosedWindow("MainWindow");
    clock().AdvanceBy(0);
  });
}

TEST_F(RunBuildTest, ClosingTheMainWindowEndsTheRunningProgram) {
  Source(kLoops);
  Run();
  const std::vector<ProcessInfo> started = JavaStarted();
  ASSERT_FALSE(started.empty());
  ui().UserClosedWindow("MainWindow");
  clock().AdvanceBy(0);
  EXPECT_TRUE(ui().LoadedWindows().empty());  // the program's loop ends
  EXPECT_TRUE(NoneAlive(started));
}

// However the first shell went, the next Run starts a new one and its
// program's output reaches the console.
TEST_F(RunBuildTest, RunWorksAgainAfterTheShellHasGone) {
  const struct {
    const char* what;
    std::function<void()> end;
  } cases[] = {
      {"Stop", [this] { Stop(); }},
      {"killed from outside", [] { kill(g_shell->Pid(), SIGKILL); }},
      {"exit typed into the command box", [this] { Type("exit"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Source(Printer("First", "first program"));
    Run();
    ASSERT_TRUE(ConsoleShows("first program\n")) << LocalToUtf8(Console());
    const pid_t old = g_shell->Pid();
    c.end();
    ASSERT_TRUE(PollFor([] { return !g_shell->Running(); }));
    // The new shell runs the program, and lines typed for it reach it.
    Source(kWaitsForInput);
    Run();
    EXPECT_NE(g_shell->Pid(), old);
    ASSERT_TRUE(ConsoleShows("ready\n")) << LocalToUtf8(Console());
    EXPECT_FALSE(Alive(old));
    Type("second");
    ASSERT_TRUE(ConsoleShows("got second\n")) << LocalToUtf8(Console());
  }
}

// Run and build end a program that waits for input before they send their
// lines: the new program runs, the old one never reads the IDE's lines.
TEST_F(RunBuildTest, RunOrBuildWhileAProgramWaitsForInput) {
  for (const char* button : {"按钮EX6", "按钮EX5"}) {
    SCOPED_TRACE(button);
    Source(kWaitsForInput);
    Run();
    ASSERT_TRUE(ConsoleShows("ready\n")) << LocalToUtf8(Console());
    const std::vector<ProcessInfo> first = JavaStarted();
    ASSERT_FALSE(first.empty());
    Source(Printer("Next", "next program"));
    Press(button);
    EXPECT_TRUE(NoneAlive(first));
    ASSERT_TRUE(ConsoleShows("next program\n")) << LocalToUtf8(Console());
    EXPECT_EQ(FindText(Console(), "got "), 0u) << LocalToUtf8(Console());
  }
}

// Build right after a program's last line keeps the console: pressed once
// the program has ended, the lines go to the shell that ran it (its report
// may not have been read yet); pressed the moment the line shows, the
// program may still be ending and its shell is replaced, but the console
// stays.
TEST_F(RunBuildTest, BuildRightAfterAProgramsLastLineKeepsTheConsole) {
  for (const bool waitForTheEnd : {true, false}) {
    SCOPED_TRACE(waitForTheEnd ? "once the program has ended" : "the moment the line shows");
    M("编辑框EX1").SetText("");
    Source(Printer("Last", "last line"));
    Run();
    ASSERT_TRUE(ConsoleShows("last line\n")) << LocalToUtf8(Console());
    const pid_t shell = g_shell->Pid();
    if (waitForTheEnd) {
      // The shell has reported the line and reads its input again: it sits
      // in read(0, ...), the first numbers of its current system call.
      const std::string call = "/proc/" + std::to_string(shell) + "/syscall";
      ASSERT_TRUE(PollFor([&] { return ReadWholeFile(call).rfind("0 0x0 ", 0) == 0; }));
    }
    Press("按钮EX5");
    if (waitForTheEnd) {
      EXPECT_EQ(g_shell->Pid(), shell);
    }
    // The build runs the same program: its line follows the first one.
    EXPECT_TRUE(PollFor([&] {
      const Text text = Console();
      const std::size_t first = FindText(text, "last line\n");
      return first != 0 && FindText(text, "last line\n", first + 1) != 0;
    })) << LocalToUtf8(Console());
  }
}

// A line larger than the pipe, typed before the program reads: it arrives
// whole and in order, followed by the next line.
TEST_F(RunBuildTest, ALineLargerThanThePipeArrivesWholeFollowedByTheNext) {
  Source(
      "类 Big{\r\n    主方法{\r\n"
      "        try { Thread.sleep(2000); } catch (InterruptedException e) {}\r\n"
      "        java.util.Scanner in = new java.util.Scanner(System.in);\r\n"
      "        String a = in.nextLine();\r\n        String b = in.nextLine();\r\n"
      "        boolean inOrder = true;\r\n"
      "        for (int i = 0; i < a.length(); i++) inOrder &= a.charAt(i) == (char) ('a' + i % "
      "26);\r\n"
      "        输出换行(\"length=\" + a.length() + \" inOrder=\" + inOrder + \" next=\" + b)；\r\n"
      "    }\r\n}");
  Run();
  Text line;
  for (int i = 0; i < 100 * 1024; ++i) line += static_cast<char>('a' + i % 26);
  Type(line);
  Type("after");
  ASSERT_TRUE(ConsoleShows("length=102400 inOrder=true next=after\n", 90000))
      << LocalToUtf8(Console()).substr(0, 2000);
}

// Output that arrives while the run pauses is shown after its last step,
// not erased by it; a press meanwhile waits until the run has ended.
TEST_F(RunBuildTest, WhatArrivesDuringTheRunsPausesIsShownAfterIt) {
  Source(Printer("Early", "early output"));
  bool stoppedDuringTheRun = true;
  const std::uint64_t start = clock().NowMs();
  // In the last pause: the program ends and everything it printed reaches
  // the GUI thread; then the user presses Stop.
  clock().At(2800, [&] {
    PollFor([] { return g_shell->Idle(); });
    clock().WaitForPosted([] { return false; }, 300);
    ui().UserEvent("MainWindow", "按钮EX8", EventKind::Press);
    stoppedDuringTheRun = !g_shell->Running();
  });
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  EXPECT_EQ(clock().NowMs() - start, 3300u);  // 150 + 150 + 1000 + 1000 + 1000
  EXPECT_FALSE(stoppedDuringTheRun);
  EXPECT_TRUE(PollFor([] { return !g_shell->Running(); }));  // the Stop, after the run
  EXPECT_NE(FindText(Console(), "early output\n"), 0u) << LocalToUtf8(Console());
  EXPECT_EQ(g_runState, "开始");
}

// Run and Stop, again and again: every shell, pipe and thread goes.
TEST_F(RunBuildTest, RunStopCyclesLeaveNoDescriptorOrThreadBehind) {
  Source(Printer("Cycle", "cycle"));
  auto cycle = [&] {
    Run();
    // The shell's prompt reached the console: its reader and feed are up.
    ASSERT_TRUE(ConsoleShows(">"));
    Stop();
    ASSERT_FALSE(g_shell->Running());
  };
  cycle();
  const std::size_t descriptors = OwnDescriptors();
  const std::size_t threads = OwnThreads();
  for (int i = 0; i < 15; ++i) cycle();
  EXPECT_EQ(OwnDescriptors(), descriptors);
  EXPECT_EQ(OwnThreads(), threads);
}

// The console takes output in batches and lets a program that prints
// faster wait at its pipe: nothing is lost or reordered on the way, and it
// keeps the newest megabyte of it from a line start.
TEST_F(RunBuildTest, AnOutputOfMegabytesReachesTheConsoleWholeAndInOrder) {
  Source(
      "类 Lots{\r\n    主方法{\r\n        循环(整数型 i=0; i<200000; i++){\r\n"
      "            输出换行(\"line \" + i)；\r\n        }\r\n    }\r\n}");
  ui().UserEvent("MainWindow", "按钮EX6", EventKind::Press);
  // Nobody takes the output for a while: it piles up beyond one batch.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(ConsoleShows("line 199999\n", 60000));
  const Text shown = Console();
  EXPECT_LE(shown.size(), 1000u * 1000u);
  ASSERT_EQ(shown.rfind("line ", 0), 0u) << shown.substr(0, 100);
  Text expected;
  for (int i = std::atoi(shown.c_str() + 5); i < 200000; ++i)
    expected += "line " + std::to_string(i) + "\n";
  EXPECT_GT(expected.size(), 900u * 1000u);
  EXPECT_EQ(shown.compare(0, expected.size(), expected), 0);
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
    Run();
    Press("按钮EX5");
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
