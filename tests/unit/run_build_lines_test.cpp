// Run and build on the headless view, against a shell that only records
// what reaches its standard input: the exact lines each one sends (UTF-8
// on the pipe), the file it writes, the folder build opens, and the refusals before a project.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ide/globals.h"
#include "platform/process/opener.h"
#include "runner/shell_handlers.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

class RunBuildLinesTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    input_ = folder_ + "/shell-input";
    // Appends: it never reports a line done, so Run and Build end it and
    // start another before they send their lines.
    WriteWholeFile(folder_ + "/ux-shell", "#!/bin/sh\nexec /bin/cat >> '" + input_ + "'\n");
    chmod((folder_ + "/ux-shell").c_str(), 0755);
    StartProgram();
    clock().AdvanceBy(2000);  // the start-up's network toast closes
  }

  // The shell's input once it ends with the text. A shell just started on
  // a busy machine may take a while, hence the long deadline.
  std::string InputEndingWith(const std::string& tail) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string input;
    while (std::chrono::steady_clock::now() < deadline) {
      input = ReadWholeFile(input_);
      if (input.size() >= tail.size() &&
          input.compare(input.size() - tail.size(), tail.size(), tail) == 0)
        break;
      usleep(10 * 1000);
    }
    return input;
  }
  void Press(const char* button) {
    ui().UserEvent("MainWindow", button, EventKind::Press);
    clock().AdvanceBy(0);  // what a run's pauses held back runs now
  }
  void ShowEditors(bool left, bool right) {
    M("外形框1").SetShown(left);
    M("外形框2").SetShown(right);
  }

  std::string input_;
};

TEST_F(RunBuildLinesTest, RunAndBuildSendTheirThreeLinesWithEveryNameQuoted) {
  ShowEditors(true, true);
  const std::string tmp = folder_ + "/temporary/";
  const std::string out = folder_ + "/Compile/";
  struct Case {
    const char* button;
    Text java;
    std::string lines;
    std::string file;  // the .java written for the compiler; empty: none
  } cases[] = {
      // "$Day" would be a variable to the shell.
      {"按钮EX6", "public class Pay$Day{\r\n}",
       "javac '" + tmp + "Pay$Day.java'\r\ncd '" + tmp + "'\r\njava 'Pay$Day'\r\n",
       tmp + "Pay$Day.java"},
      {"按钮EX5", "public class Pay$Day{\r\n}",
       "javac '" + out + "Pay$Day.java'\r\ncd '" + out + "'\r\njava 'Pay$Day'\r\n",
       out + "Pay$Day.java"},
      {"按钮EX6", "public class 你好{}",
       "javac '" + tmp + "你好.java'\r\ncd '" + tmp + "'\r\njava '你好'\r\n", tmp + "你好.java"},
      // Characters beyond GBK, in the name and in the text.
      {"按钮EX5", "class 𠀀类{ String s = \"😀•\"; }",
       "javac '" + out + "𠀀类.java'\r\ncd '" + out + "'\r\njava '𠀀类'\r\n", out + "𠀀类.java"},
      // No class: the compiler is given a file with no name, java nothing.
      {"按钮EX6", "int x;", "javac '" + tmp + ".java'\r\ncd '" + tmp + "'\r\njava \r\n",
       tmp + ".java"},
      {"按钮EX5", "int x;", "javac '" + out + ".java'\r\ncd '" + out + "'\r\njava \r\n",
       out + ".java"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + (" " + c.java));
    RightFrame().TypeText(c.java);
    Press(c.button);
    // The shell and javac get UTF-8.
    const std::string lines = LocalToUtf8(c.lines);
    const std::string input = InputEndingWith(lines);
    EXPECT_EQ(input.substr(input.size() - std::min(input.size(), lines.size())), lines);
    if (!c.file.empty()) {
      EXPECT_EQ(ReadWholeFile(c.file), LocalToUtf8(c.java));
    }
    EXPECT_EQ(ToastText(), "");
  }
}

TEST_F(RunBuildLinesTest, BuildOpensItsCompileFolder) {
  ShowEditors(true, true);
  RightFrame().TypeText("public class Built{}");
  Press("按钮EX5");
  EXPECT_EQ(opener().Opened(1), std::vector<std::string>{folder_ + "/Compile"});
  EXPECT_EQ(g_runState, "开始");  // a build is not a run
}

TEST_F(RunBuildLinesTest, BeforeBothEditorsShowRunAndBuildOnlyRefuse) {
  RightFrame().TypeText("public class Never{}");
  M("编辑框EX1").SetText("earlier output");
  struct Case {
    const char* button;
    bool left, right;
    const char* toast;
  } cases[] = {
      {"按钮EX6", false, false, "无 效 的 运 行 , 请 新 建 源"},
      {"按钮EX6", true, false, "无 效 的 运 行 , 请 新 建 源"},
      {"按钮EX6", false, true, "无 效 的 运 行 , 请 新 建 源"},
      {"按钮EX5", false, false, "未 找 到 工 程 源 文 件"},
      {"按钮EX5", true, false, "未 找 到 工 程 源 文 件"},
      {"按钮EX5", false, true, "未 找 到 工 程 源 文 件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.left ? " left" : "") + (c.right ? " right" : ""));
    clock().AdvanceBy(2000);  // the previous toast has closed
    ShowEditors(c.left, c.right);
    const auto before = clock().NowMs();
    Press(c.button);
    EXPECT_EQ(ToastText(), c.toast);
    EXPECT_EQ(clock().NowMs(), before);  // no pause either
  }
  // Nothing reached the shell, the disk or the opener, and no state moved:
  // a line and an address sent now are the first to arrive.
  SendShellCommand("marker");
  EXPECT_EQ(InputEndingWith("marker\r\n"), "marker\r\n");
  OpenAddress("http://marker");
  EXPECT_EQ(opener().Opened(1), std::vector<std::string>{"http://marker"});
  EXPECT_FALSE(FileExists(folder_ + "/temporary/Never.java"));
  EXPECT_FALSE(FileExists(folder_ + "/Compile/Never.java"));
  EXPECT_EQ(g_runState, "开始");
  EXPECT_EQ(g_className, "");
  EXPECT_EQ(M("编辑框EX1").text(), "earlier output");
  EXPECT_EQ(RightFrame().ElementText("xmldoc"), "文档被修改");  // the editor was not read
}

}  // namespace
}  // namespace ux::testing
