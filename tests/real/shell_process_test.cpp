// The hidden shell on real pipes: ux-shell from the program folder, bash,
// and the JDK in the shell's UTF-8 locale; texts go in and come out in the
// local code page.
#include "platform/process/shell_process.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/text/files.h"
#include "platform/process/shell_text.h"
#include "platform/text/text.h"
#include "support/processes.h"
#include "support/scoped_env.h"

namespace ux {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the console box would show, filled from the reader thread.
class Console {
 public:
  struct Finished {
    std::string line;
    std::size_t shownBytes;  // console length when the report arrived
  };

  void Append(std::string piece) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxPiece_ = std::max(maxPiece_, piece.size());
    ++pieces_;
    text_ += piece;
    changed_.notify_all();
  }
  void LineFinished(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back({std::move(line), text_.size()});
    changed_.notify_all();
  }

  // Waits until the condition holds; false after the deadline.
  bool WaitFor(const std::function<bool(const std::string&, const std::vector<Finished>&)>& done,
               std::chrono::milliseconds timeout = 90s) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return done(text_, finished_); });
  }
  bool WaitForText(const std::string& needle, std::chrono::milliseconds timeout = 90s) {
    return WaitFor([&](const std::string& t, auto&) { return t.find(needle) != std::string::npos; },
                   timeout);
  }
  // Waits for the report of the line; its index among the reports, or -1.
  int WaitForFinished(const std::string& line, std::chrono::milliseconds timeout = 90s) {
    int index = -1;
    WaitFor(
        [&](auto&, const std::vector<Finished>& f) {
          for (std::size_t i = 0; i < f.size(); ++i)
            if (f[i].line == line) index = static_cast<int>(i);
          return index >= 0;
        },
        timeout);
    return index;
  }

  std::string Text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }
  std::vector<Finished> FinishedLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
  }
  std::size_t MaxPiece() {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxPiece_;
  }
  std::size_t Pieces() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pieces_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  std::vector<Finished> finished_;
  std::size_t maxPiece_ = 0;
  std::size_t pieces_ = 0;
};

bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

std::set<std::string> OpenDescriptors(pid_t pid) {
  std::set<std::string> fds;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') fds.insert(e->d_name);
    closedir(d);
  }
  return fds;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ux-shell-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;  // ASCII: the same in the local code page and on disk
  }
  void TearDown() override {
    shell_.Stop();
    for (pid_t pid : strays_) kill(pid, SIGKILL);
    std::filesystem::remove_all(folder_);
  }

  ShellProcess::Options Options(const std::string& folder) {
    ShellProcess::Options o;
    o.startFolder = folder;
    o.program = UX_APP_DIR "/ux-shell";
    o.onOutput = [this](std::string piece) { console_.Append(std::move(piece)); };
    o.onLineFinished = [this](std::string line) { console_.LineFinished(std::move(line)); };
    return o;
  }
  void StartShell() {
    ASSERT_TRUE(shell_.Start(Options(folder_)));
    ASSERT_TRUE(console_.WaitForText(folder_ + ">")) << console_.Text();
  }
  void Send(const std::string& line) {
    const std::string bytes = line + "\r\n";
    ASSERT_EQ(shell_.Write(bytes), bytes.size());
  }
  // A source as the IDE writes it: in UTF-8, at its UTF-8 name.
  void WriteFile(const Text& path, const Text& text) {
    ASSERT_TRUE(
        WriteWholeFile(path.starts_with("/") ? path : folder_ + "/" + path, LocalToUtf8(text)));
  }
  // Polls: the shell waits at its prompt within the time.
  bool IdleWithin(std::chrono::milliseconds t) {
    const auto deadline = Clock::now() + t;
    while (!shell_.Idle() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return shell_.Idle();
  }

  std::string folder_;
  std::vector<pid_t> strays_;
  Console console_;  // declared before the shell: it outlives its callbacks
  ShellProcess shell_;
};

TEST_F(ShellTest, EchoLineShowsPromptEchoAndOutput) {
  StartShell();
  EXPECT_TRUE(shell_.Started());
  EXPECT_TRUE(shell_.Running());
  EXPECT_GT(shell_.Pid(), 0);
  Send("echo hello");
  const std::string want = folder_ + ">echo hello\nhello\n\n" + folder_ + ">";
  EXPECT_TRUE(console_.WaitFor([&](const std::string& t, auto&) { return t == want; }))
      << console_.Text();
  EXPECT_GE(console_.WaitForFinished("echo hello"), 0);
  // An empty line: echoed, nothing run, a new prompt without an empty line.
  Send("");
  EXPECT_TRUE(console_.WaitFor([&](const std::string& t, auto&) {
    return t == want + "\n" + folder_ + ">";
  })) << console_.Text();
}

TEST_F(ShellTest, CdChangesTheShellsFolderAndAFailedCdKeepsIt) {
  std::filesystem::create_directory(folder_ + "/sub");
  std::filesystem::create_directory(folder_ + "/sub/a b");
  StartShell();
  Send("cd sub");
  Send("pwd");
  EXPECT_GE(console_.WaitForFinished("pwd"), 0);
  EXPECT_TRUE(console_.WaitForText(folder_ + "/sub>pwd\n" + folder_ + "/sub\n")) << console_.Text();

  Send("cd nosuch");
  ASSERT_GE(console_.WaitForFinished("cd nosuch"), 0);
  Send("cd " + QuoteForShell("a b"));
  Send("cd");
  EXPECT_GE(console_.WaitForFinished("cd"), 0);
  const std::string text = console_.Text();
  EXPECT_NE(text.find(folder_ + "/sub>cd nosuch\ncd: nosuch: "), std::string::npos) << text;
  EXPECT_NE(text.find(folder_ + "/sub>cd 'a b'\n"), std::string::npos) << text;
  EXPECT_TRUE(console_.WaitForText(folder_ + "/sub/a b>cd\n" + folder_ + "/sub/a b\n"))
      << console_.Text();

  // A cd followed by another command is refused, not half done.
  Send("cd .. ; rm -rf x");
  ASSERT_GE(console_.WaitForFinished("cd .. ; rm -rf x"), 0);
  EXPECT_TRUE(console_.WaitForText("cd: only a folder may follow cd\n\n" + folder_ + "/sub/a b>"))
      << console_.Text();
}

TEST_F(ShellTest, JavaHelloCompilesRunsAndPrintsInTheLocalCodePage) {
  // 你好 in the output is the GBK bytes C4 E3 BA C3.
  WriteFile("Hello.java",
            "public class Hello {\r\n"
            "  public static void main(String[] args) { System.out.println(\"你好\"); }\r\n"
            "}\r\n");
  StartShell();
  Send("javac Hello.java");
  Send("java Hello");
  const int java = console_.WaitForFinished("java Hello");
  ASSERT_GE(java, 0) << console_.Text();
  // The prompt after the output comes after the report: wait for it.
  EXPECT_TRUE(console_.WaitForText(folder_ + ">java Hello\n\xC4\xE3\xBA\xC3\n\n" + folder_ + ">"))
      << console_.Text();
  const std::string text = console_.Text();
  const auto finished = console_.FinishedLines();
  const int javac = console_.WaitForFinished("javac Hello.java");
  ASSERT_GE(javac, 0);
  EXPECT_LT(javac, java);
  // The report of a line comes after what its command printed.
  EXPECT_NE(text.substr(0, finished[static_cast<std::size_t>(java)].shownBytes).find("你好\n"),
            std::string::npos);
  EXPECT_TRUE(FileExists(folder_ + "/Hello.class"));
}

TEST_F(ShellTest, ProgramGetsTheLineSentAfterItsJavaLine) {
  WriteFile("Ask.java",
            "import java.util.Scanner;\n"
            "public class Ask {\n"
            "  public static void main(String[] args) {\n"
            "    String name = new Scanner(System.in).nextLine();\n"
            "    System.out.println(\"答:\" + name + \"|\");\n"
            "  }\n"
            "}\n");
  StartShell();
  Send("javac Ask.java");
  ASSERT_GE(console_.WaitForFinished("javac Ask.java"), 0) << console_.Text();
  // Both lines in one write: the shell must leave the second one in the
  // pipe for the program it starts.
  const std::string bytes = "java Ask\r\n张三\r\n";
  ASSERT_EQ(shell_.Write(bytes), bytes.size());
  EXPECT_TRUE(console_.WaitForText("答:张三|\n")) << console_.Text();
  ASSERT_GE(console_.WaitForFinished("java Ask"), 0);
  Send("echo after");
  EXPECT_GE(console_.WaitForFinished("echo after"), 0);
  EXPECT_TRUE(console_.WaitForText(">echo after\nafter\n")) << console_.Text();
}

TEST_F(ShellTest, CompileErrorReachesTheConsole) {
  WriteFile("Bad.java", "public class Bad { int x = ; }\n");
  StartShell();
  Send("javac Bad.java");
  ASSERT_GE(console_.WaitForFinished("javac Bad.java"), 0) << console_.Text();
  EXPECT_NE(console_.Text().find("Bad.java:1:"), std::string::npos) << console_.Text();
  EXPECT_FALSE(FileExists(folder_ + "/Bad.class"));
}

// A class named in Chinese with a nested class, in a folder named in
// Chinese with a blank, in the order run and build send their lines: every
// file has its UTF-8 name on disk, and what the commands print about them
// shows in the local code page.
TEST_F(ShellTest, ChineseClassInAChineseFolder) {
  const Text work = folder_ + "/临时 目录";
  ASSERT_TRUE(MakeDirectory(work));
  const Text name = "成绩统计";
  ASSERT_TRUE(IsJavaClassName(name));
  WriteFile(work + "/" + name + ".java",
            "public class 成绩统计 { static class 内部 { String s() { return \"世界\"; } }\r\n"
            "  public static void main(String[] a) { System.out.println(new 内部().s()); } }");
  StartShell();
  Send("javac " + QuoteForShell(work + "/" + name + ".java"));
  Send("cd " + QuoteForShell(work + "/"));
  Send("java " + QuoteForShell(name));
  ASSERT_GE(console_.WaitForFinished("java '成绩统计'"), 0) << console_.Text();
  EXPECT_NE(console_.Text().find(work + ">java '成绩统计'\n世界\n"), std::string::npos)
      << console_.Text();
  std::set<std::string> onDisk;
  for (const auto& e : std::filesystem::directory_iterator(FileSystemPath(work)))
    onDisk.insert(e.path().filename().string());
  EXPECT_EQ(onDisk, (std::set<std::string>{FileSystemPath("成绩统计.java"),
                                           FileSystemPath("成绩统计.class"),
                                           FileSystemPath("成绩统计$内部.class")}));

  Send("ls; pwd; cat " + QuoteForShell(name + ".java") + " | head -c 27; echo");
  ASSERT_GE(console_.WaitForFinished("ls; pwd; cat '成绩统计.java' | head -c 27; echo"), 0);
  const std::string text = console_.Text();
  for (const std::string shown : {"成绩统计$内部.class", "成绩统计.class", "成绩统计.java",
                                  work.c_str(), "public class 成绩统计 {"})
    EXPECT_NE(text.find("\n" + shown + "\n"), std::string::npos) << shown << "\n" << text;
}

// Characters beyond GBK (an emoji, a CJK Extension B character, a bullet)
// in a source, in what the program prints and in what it reads.
TEST_F(ShellTest, CharactersBeyondGbkGoThroughJavacAndJava) {
  WriteFile("Echo.java",
            "import java.util.Scanner;\n"
            "public class Echo { public static void main(String[] a) {\n"
            "  System.out.println(\"笑脸😀，𠀀•\");\n"
            "  System.out.println(\"[\" + new Scanner(System.in).nextLine() + \"]\"); } }\n");
  StartShell();
  Send("javac Echo.java");
  ASSERT_GE(console_.WaitForFinished("javac Echo.java"), 0) << console_.Text();
  Send("java Echo");
  ASSERT_TRUE(console_.WaitForText(">java Echo\n笑脸😀，𠀀•\n")) << console_.Text();
  Send("答😀𠀀•");
  ASSERT_GE(console_.WaitForFinished("java Echo"), 0) << console_.Text();
  EXPECT_TRUE(console_.WaitForText("[答😀𠀀•]\n")) << console_.Text();
}

// Stop ends the shell and every program it started, however that program
// behaves, and then no more of the shell's output arrives.
TEST_F(ShellTest, StopEndsTheShellAndEveryProgramItStarted) {
  struct Case {
    const char* what;
    const char* line;
    const char* program;  // its command name
  };
  const Case cases[] = {
      {"waits for its input", "exec cat", "cat"},
      {"loops", "while :; do :; done", "bash"},
      {"prints without end", "exec yes", "yes"},
      // Job control puts it into a process group of its own.
      {"in a process group of its own", "set -m; sleep 100 & wait", "sleep"},
      // Sessions of their own, orphaned at once, and a daemon's double fork.
      {"in a session of its own", "setsid -f sleep 101", "sleep"},
      {"a daemon", "(setsid sleep 102 &); exec cat", "sleep"},
  };
  testing::Bystander bystander;
  ASSERT_GT(bystander.pid(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartShell();
    const pid_t shellPid = shell_.Pid();
    Send(c.line);
    std::vector<testing::ProcessInfo> started;
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
      started = testing::LiveStartedBy(shellPid);
      if (std::any_of(started.begin(), started.end(),
                      [&](const auto& p) { return p.name == c.program; }))
        break;
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(std::any_of(started.begin(), started.end(),
                            [&](const auto& p) { return p.name == c.program; }));
    for (const auto& p : started) strays_.push_back(p.pid);

    const auto before = Clock::now();
    shell_.Stop();
    EXPECT_LT(Clock::now() - before, 5s);
    EXPECT_TRUE(shell_.Stopped());
    EXPECT_FALSE(shell_.Running());
    EXPECT_FALSE(ProcessExists(shellPid));  // killed and reaped
    ASSERT_TRUE(shell_.WaitStatus().has_value());
    EXPECT_TRUE(WIFSIGNALED(*shell_.WaitStatus()));
    EXPECT_EQ(WTERMSIG(*shell_.WaitStatus()), SIGKILL);
    for (const auto& p : started) {
      // Killed; it may take a moment to tear down.
      const auto until = Clock::now() + 10s;
      while (testing::Alive(p.pid) && Clock::now() < until) std::this_thread::sleep_for(5ms);
      EXPECT_FALSE(testing::Alive(p.pid)) << p.name << " " << p.pid;
    }

    const std::string shown = console_.Text();
    EXPECT_EQ(shell_.Write("echo late\r\n"), 0u);
    shell_.Stop();  // harmless
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(console_.Text(), shown);
  }
  EXPECT_TRUE(testing::Alive(bystander.pid()));
}

// A line larger than the pipe, written while the program does not read:
// the write returns at once, and the program gets the whole line and then
// the next one.
TEST_F(ShellTest, InputThePipeCannotTakeWaitsAndArrivesWhole) {
  StartShell();
  // The program reads only once the test lets it (or after a minute), so
  // writes that returned before the go did not wait for it.
  Send(
      "for i in $(seq 600); do [ -e go ] && break; sleep 0.1; done; "
      "[ -e go ] && echo went || echo timed-out; "
      "IFS= read -r a; echo \"len=${#a}\"; IFS= read -r b; echo \"next=[$b]\"");
  const std::string big(100 * 1024, 'x');
  EXPECT_EQ(shell_.Write(big + "\r\n"), big.size() + 2);
  EXPECT_EQ(shell_.Write("after\r\n"), 7u);
  WriteFile("go", "");
  EXPECT_TRUE(
      console_.WaitForText("went\nlen=" + std::to_string(big.size() + 1) + "\nnext=[after\r]\n"))
      << console_.Text().substr(0, 2000);
  EXPECT_TRUE(IdleWithin(10s));
}

// Idle: the shell waits at its prompt, and lines written now run as
// commands; not while a command runs, reads its input, or lines wait.
TEST_F(ShellTest, IdleOnlyWhileTheShellWaitsAtItsPrompt) {
  EXPECT_FALSE(shell_.Idle());  // before Start
  StartShell();
  EXPECT_TRUE(IdleWithin(10s));
  Send("read x; echo \"got=$x\"");
  EXPECT_FALSE(shell_.Idle());
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(shell_.Idle());  // the command waits for its input
  Send("5");
  ASSERT_TRUE(console_.WaitForText("got=5")) << console_.Text();
  EXPECT_TRUE(IdleWithin(10s));
  // Two lines in one write, the first running: not idle before both ran.
  const std::string two = "sleep 1\r\necho two\r\n";
  ASSERT_EQ(shell_.Write(two), two.size());
  EXPECT_FALSE(shell_.Idle());
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(shell_.Idle());
  ASSERT_GE(console_.WaitForFinished("echo two"), 0);
  EXPECT_TRUE(IdleWithin(10s));
  shell_.Stop();
  EXPECT_FALSE(shell_.Idle());
}

// A line's report that the reader has not taken yet (it is still handing
// over the output before it) does not make the shell busy, and the report
// still comes once, after that output.
TEST_F(ShellTest, IdleOnceTheLineIsReportedThoughTheReaderIsBusy) {
  std::mutex m;
  std::condition_variable cv;
  bool holding = false, released = false;
  auto release = [&] {
    {
      std::lock_guard<std::mutex> lock(m);
      released = true;
    }
    cv.notify_all();
  };
  // However the test ends, the reader goes before what it uses here.
  struct Ending {
    std::function<void()> run;
    ~Ending() { run(); }
  } ending{[&] {
    release();
    shell_.Stop();
  }};
  ShellProcess::Options o = Options(folder_);
  o.onOutput = [&](std::string piece) {
    const bool hold = piece.find("last\n") != std::string::npos;
    console_.Append(std::move(piece));
    if (!hold) return;
    std::unique_lock<std::mutex> lock(m);
    holding = true;
    cv.notify_all();
    cv.wait(lock, [&] { return released; });
  };
  ASSERT_TRUE(shell_.Start(o));
  ASSERT_TRUE(console_.WaitForText(folder_ + ">")) << console_.Text();
  Send("echo la''st");  // the echoed line is not the output
  {
    std::unique_lock<std::mutex> lock(m);
    ASSERT_TRUE(cv.wait_for(lock, 90s, [&] { return holding; }));
  }
  EXPECT_TRUE(IdleWithin(30s));
  EXPECT_TRUE(console_.FinishedLines().empty());
  release();
  ASSERT_GE(console_.WaitForFinished("echo la''st"), 0);
  const auto finished = console_.FinishedLines();
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_GE(finished[0].shownBytes, console_.Text().find("last\n") + 5);
  Send("echo next");
  EXPECT_TRUE(console_.WaitForText("\nnext\n")) << console_.Text();
}

TEST_F(ShellTest, ShellThatEndedByItself) {
  StartShell();
  Send("exit 7");
  ASSERT_GE(console_.WaitForFinished("exit 7"), 0);
  const auto deadline = Clock::now() + 30s;
  while (shell_.Running() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(shell_.Running());
  EXPECT_TRUE(ProcessExists(shell_.Pid()));  // unreaped until Stop
  // Nobody reads the input any more: no SIGPIPE, no wait, nothing taken.
  const auto start = Clock::now();
  EXPECT_EQ(shell_.Write("echo x\r\n"), 0u);
  EXPECT_LT(Clock::now() - start, 100ms);
  const pid_t pid = shell_.Pid();
  shell_.Stop();
  shell_.Stop();
  ASSERT_TRUE(shell_.WaitStatus().has_value());
  EXPECT_TRUE(WIFEXITED(*shell_.WaitStatus()));
  EXPECT_EQ(WEXITSTATUS(*shell_.WaitStatus()), 7);
  EXPECT_FALSE(ProcessExists(pid));
}

TEST_F(ShellTest, AZeroByteShowsAsABlankAndTheRestOfItsPieceArrives) {
  StartShell();
  Send("printf 'A%sB\\0C%sD\\n' 1 2; echo after");
  ASSERT_GE(console_.WaitForFinished("printf 'A%sB\\0C%sD\\n' 1 2; echo after"), 0);
  EXPECT_NE(console_.Text().find("A1B C2D\nafter\n"), std::string::npos) << console_.Text();
}

TEST_F(ShellTest, PiecesAreAtMost260Bytes) {
  StartShell();
  Send("head -c 5000 /dev/zero | tr '\\0' Q; echo");
  ASSERT_GE(console_.WaitForFinished("head -c 5000 /dev/zero | tr '\\0' Q; echo"), 0);
  EXPECT_NE(console_.Text().find(std::string(5000, 'Q') + "\n"), std::string::npos);
  EXPECT_LE(console_.MaxPiece(), ShellProcess::kPieceSize);
  EXPECT_GE(console_.Pieces(), 5000 / ShellProcess::kPieceSize);
}

// The JVM option variables would make every java and javac print a
// "Picked up" line the user did not ask for.
TEST_F(ShellTest, ShellGetsOnlyItsOwnDescriptorsAUtf8LocaleAndNoJvmOptions) {
  testing::ScopedEnv tool("JAVA_TOOL_OPTIONS", "-Xss4m");
  testing::ScopedEnv jdk("JDK_JAVA_OPTIONS", "-Xss4m");
  testing::ScopedEnv old("_JAVA_OPTIONS", "-Xss4m");
  StartShell();
  // 4: the shell's own descriptor for the signals it waits for, which no
  // command gets (the "ls" below).
  EXPECT_EQ(OpenDescriptors(shell_.Pid()), (std::set<std::string>{"0", "1", "2", "3", "4"}));
  const std::string line =
      "echo \"[$LC_ALL|$JAVA_TOOL_OPTIONS$JDK_JAVA_OPTIONS$_JAVA_OPTIONS]\"; ls /proc/$$/fd | "
      "tr '\\n' ' '";
  Send(line);
  ASSERT_GE(console_.WaitForFinished(line), 0);
  EXPECT_NE(console_.Text().find("[" + ShellLocale() + "|]\n0 1 2 "), std::string::npos)
      << console_.Text();
  // The locale the shell's programs really run in: a name the C library
  // could not load would leave them in ASCII and complain on stderr.
  const std::string locale = "locale charmap 2>&1; locale 2>&1 | grep -e LC_CTYPE -e Cannot";
  Send(locale);
  ASSERT_GE(console_.WaitForFinished(locale), 0);
  EXPECT_NE(console_.Text().find("UTF-8\nLC_CTYPE=\"" + ShellLocale() + "\"\n"), std::string::npos)
      << console_.Text();
}

// What QuoteForShell makes of a hostile text reaches the command as that
// one word, unchanged.
TEST_F(ShellTest, QuotedTextsReachTheCommandUnchanged) {
  const std::string texts[] = {
      "X; rm -rf ~ ;", "../../x",       "it's", "$(touch pwned) `touch pwned` $HOME",
      "a\\b \"c\"",    "你好 \x81\x5C", "*",    "",
  };
  StartShell();
  for (const std::string& text : texts) {
    const std::string line = "printf '[%s]\\n' " + QuoteForShell(text);
    Send(line);
    ASSERT_GE(console_.WaitForFinished(line), 0) << console_.Text();
    EXPECT_NE(console_.Text().find("\n[" + text + "]\n"), std::string::npos) << console_.Text();
  }
  const std::string line = "printf '[%s]\\n' " + QuoteForShell("one\ntwo");
  Send(line);
  ASSERT_GE(console_.WaitForFinished(line), 0) << console_.Text();
  EXPECT_NE(console_.Text().find("\n[one\ntwo]\n"), std::string::npos) << console_.Text();
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/pwned"));
}

TEST_F(ShellTest, FailedStartLeavesNothingRunning) {
  ShellProcess noFolder;
  EXPECT_FALSE(noFolder.Start(Options(folder_ + "/missing")));
  EXPECT_FALSE(noFolder.Started());
  EXPECT_EQ(noFolder.Write("echo x\r\n"), 0u);
  noFolder.Stop();

  ShellProcess noProgram;
  auto options = Options(folder_);
  options.program = folder_ + "/no-such-shell";
  EXPECT_FALSE(noProgram.Start(options));
  EXPECT_EQ(noProgram.Pid(), -1);
}

// After a failed start or a Stop, Start makes a new shell; while one runs
// it is refused.
TEST_F(ShellTest, StartAgainAfterAFailedStartAndAfterStop) {
  auto missing = Options(folder_);
  missing.program = folder_ + "/no-such-shell";
  EXPECT_FALSE(shell_.Start(missing));
  StartShell();
  const pid_t first = shell_.Pid();
  EXPECT_FALSE(shell_.Start(Options(folder_)));
  EXPECT_EQ(shell_.Pid(), first);
  shell_.Stop();
  ASSERT_TRUE(shell_.Start(Options(folder_)));
  EXPECT_TRUE(shell_.Running());
  EXPECT_FALSE(shell_.Stopped());
  EXPECT_FALSE(shell_.WaitStatus().has_value());
  EXPECT_NE(shell_.Pid(), first);
  Send("echo second");
  EXPECT_GE(console_.WaitForFinished("echo second"), 0);
  EXPECT_TRUE(console_.WaitForText(">echo second\nsecond\n")) << console_.Text();
}

}  // namespace
}  // namespace ux
