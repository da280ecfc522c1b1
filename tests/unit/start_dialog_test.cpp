// The start dialog: its entries, its tiles and the home labels.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ide/examples.h"
#include "ide/notice_text.h"
#include "support/opener_recorder.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

// The editor is expected to show the file with a leading line break and bare LF endings: "a\r\nb"
// becomes "\na\nb".
Text AsShown(const Text& text) { return "\n" + ReplaceAll(text, "\r\n", "\n"); }

// A literal's bytes, zero bytes included.
template <std::size_t N>
Text Bytes(const char (&literal)[N]) {
  // N includes the literal's terminating zero, so N - 1 keeps every byte written: Bytes("a\0b")
  // has N = 4 and yields 3 bytes, the embedded zero included.
  return Text(literal, N - 1);
}

// The example programs and the class each one declares.
struct Example {
  const char* name;
  const char* className;
  const char* homeLabel;
};
// Ordered as the dialog lists them: entry n loads kExamples[n - 2] for n from 2 to 7.
const Example kExamples[6] = {
    {"我的第一个Java程序", "HelloWorld", "标签EX5"},
    {"变量的不同和运算符", "VariablesAndOperators", "标签EX23"},
    {"三目运算和判断成绩小游戏", "GradeGame", "标签EX25"},
    {"判断加对象加嵌套", "ObjectsAndNesting", "标签EX24"},
    {"打印图形", "PrintShapes", "标签EX26"},
    {"方法调用和重载", "MethodsAndOverloading", "标签EX27"},
};

class StartDialogTest : public SystemTest {
 protected:
  void Start() {
    StartProgram();
    // Closing the start-up toast first means a later ToastText() reports only what the test itself
    // caused.
    clock().AdvanceBy(2000);  // the start-up's network toast closes
  }
  Text ExamplePath(const Text& name) { return folder_ + "/Routine/" + name + "/" + name + ".ux"; }
  void InstallExample(const Text& name, const std::optional<Text>& text = std::nullopt) {
    MakeDirectory(folder_ + "/Routine");
    MakeDirectory(folder_ + "/Routine/" + name);
    // The example is copied from the shipped data so the tests read the same text the program
    // would. A missing or empty shipped file fails here rather than in a later comparison.
    const Text shipped = ReadWholeFile(UX_SOURCE_DIR "/data/Routine/" + name + "/" + name + ".ux");
    ASSERT_FALSE(shipped.empty());
    ASSERT_TRUE(WriteWholeFile(ExamplePath(name), text.value_or(shipped)));
  }
  // Opens the start dialog from the toolbar; `inside` acts as the user while
  // it is open. A dialog still open afterwards is closed by its close button.
  void WithStartDialog(const std::function<void()>& inside) {
    bool ran = false;
    // `inside` runs from a timer 10 ms in, not after the press, because it has to act while the
    // dialog is open. `ran` proves the timer actually fired.
    clock().At(10, [&] {
      inside();
      ran = true;
      if (ui().IsLoaded("StartDialog")) ui().UserEvent("StartDialog", "按钮EX17", EventKind::Click);
    });
    ui().UserEvent("MainWindow", "按钮EX4", EventKind::Press);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ui().IsLoaded("StartDialog"));
    EXPECT_TRUE(ui().W("MainWindow").enabled());
  }
  // Entry numbers are passed as the item index exactly as the tests write them. 0 and 10 lie
  // outside the nine entries.
  void Choose(int entry) {
    EventArgs args;
    args.item = entry;
    ui().UserEvent("StartDialog", "列表框EX1", EventKind::ItemChosen, args);
  }
  std::vector<std::string> Opened(std::size_t n) { return opener().Opened(n); }
  // Page 3's title is "|" while no example is loaded, which is how the tests tell "nothing
  // loaded".
  Text PageTitle() { return M("选择夹EX1").PageTitle(3); }
};

TEST_F(StartDialogTest, OpensModallyWithTheNineEntriesEachTime) {
  Start();
  const std::vector<Text> entries = {
      "上传我的第一份Zemo源码", "我的第一个Java程序", "变量的不同 运算符",
      "三目 判断成绩小游戏",    "判断 对象 嵌套",     "循环嵌套 打印图形",
      "方法调用 重载 数组",     "我的第一个模块",     "我的第一个插件",
  };
  InstallExample(kExamples[0].name);
  // Two rounds show that the dialog comes back with the same entries after being closed once.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    WithStartDialog([&] {
      EXPECT_TRUE(ui().W("StartDialog").shown());
      EXPECT_EQ(ui().U("StartDialog", "列表框EX1").items(), entries);
      // The main window is disabled: its example label does nothing.
      EXPECT_FALSE(ui().W("MainWindow").enabled());
      ui().UserEvent("MainWindow", kExamples[0].homeLabel, EventKind::Press);
      EXPECT_EQ(PageTitle(), "|");
    });
  }
}

TEST_F(StartDialogTest, EntriesTwoToSevenLoadTheirExampleAndClose) {
  Start();
  for (const Example& e : kExamples) InstallExample(e.name);
  // A project is set beforehand so the checks below can show that loading an example leaves it
  // untouched.
  g_projectFilePath = folder_ + "/engineering/Mine.ux";
  g_loadedSource = "类 Mine{}";
  for (int entry = 2; entry <= 7; ++entry) {
    const Example& e = kExamples[entry - 2];
    SCOPED_TRACE(e.name);
    WithStartDialog([&] {
      Choose(entry);
      EXPECT_FALSE(ui().IsLoaded("StartDialog"));
    });
    const Text text = ReadWholeFile(ExamplePath(e.name));
    EXPECT_EQ(g_className, e.className);
    EXPECT_EQ(PageTitle(), Text(e.className) + ".ux");
    EXPECT_EQ(LeftFrame().EditorText(), AsShown(text));
    EXPECT_EQ(RightFrame().EditorText(), "");
    EXPECT_EQ(M("选择夹EX1").currentPage(), 3);
    EXPECT_TRUE(M("外形框1").shown());
    EXPECT_TRUE(M("外形框2").shown());
    // An example never becomes the open project.
    EXPECT_EQ(g_projectFilePath, folder_ + "/engineering/Mine.ux");
    EXPECT_EQ(g_loadedSource, "类 Mine{}");
  }
}

TEST_F(StartDialogTest, EntriesThatLoadNothingLeaveTheDialogOpen) {
  Start();
  LeftFrame().TypeText("我的文字");
  WithStartDialog([&] {
    // Entries 8 and 9 and the out-of-range 0 and 10 must all do nothing: no toast, and the dialog
    // stays open.
    for (int entry : {8, 9, 0, 10}) {
      Choose(entry);
      EXPECT_TRUE(ui().IsLoaded("StartDialog")) << entry;
      EXPECT_EQ(ToastText(), "") << entry;
    }
    // Entry 3's example is not installed.
    Choose(3);
    EXPECT_EQ(ToastText(), "错 误 的 工 程 源 码~");
    EXPECT_TRUE(ui().IsLoaded("StartDialog"));
    EXPECT_EQ(LeftFrame().EditorText(), "我的文字");
    EXPECT_EQ(PageTitle(), "|");
    EXPECT_EQ(M("选择夹EX1").currentPage(), 1);
  });
  EXPECT_EQ(LeftFrame().EditorText(), "我的文字");
}

TEST_F(StartDialogTest, EntryOneOpensTheSiteAndCloses) {
  Start();
  LeftFrame().TypeText("我的文字");
  WithStartDialog([&] {
    Choose(1);
    EXPECT_FALSE(ui().IsLoaded("StartDialog"));
  });
  // The site address is converted to UTF-8 before it reaches the opener.
  EXPECT_EQ(opener().Opened(1), std::vector<std::string>{LocalToUtf8(SiteHomeAddress())});
  EXPECT_EQ(LeftFrame().EditorText(), "我的文字");
}

TEST_F(StartDialogTest, Tiles) {
  Start();
  WithStartDialog([&] {
    for (const char* tile : {"按钮_立即充值2", "按钮_立即充值3"}) {
      // Advancing 2000 ms closes the previous tile's toast, so each tile's own toast is the one
      // checked.
      clock().AdvanceBy(2000);
      ui().UserEvent("StartDialog", tile, EventKind::Click);
      EXPECT_EQ(ToastText(), "程序员还在开发中哦~") << tile;
      EXPECT_TRUE(ui().IsLoaded("StartDialog")) << tile;
    }
    ui().UserEvent("StartDialog", "按钮_立即充值", EventKind::Click);
    EXPECT_FALSE(ui().IsLoaded("StartDialog"));
    // Created while the dialog was modal, and usable.
    EXPECT_TRUE(ui().W("NewProjectDialog").enabled());
  });
  EXPECT_TRUE(ui().IsLoaded("NewProjectDialog"));
  EXPECT_EQ(ui().U("NewProjectDialog", "地址").text(), folder_ + "/engineering/");
}

TEST_F(StartDialogTest, HomeLabelsLoadTheSameExamples) {
  Start();
  for (const Example& e : kExamples) InstallExample(e.name);
  for (const Example& e : kExamples) {
    SCOPED_TRACE(e.name);
    ui().UserEvent("MainWindow", e.homeLabel, EventKind::Press);
    EXPECT_EQ(PageTitle(), Text(e.className) + ".ux");
    EXPECT_EQ(LeftFrame().EditorText(), AsShown(ReadWholeFile(ExamplePath(e.name))));
    EXPECT_EQ(M("选择夹EX1").currentPage(), 3);
  }
  // With the right editor as the source the example still goes left, and
  // the right editor is emptied.
  ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
  RightFrame().TypeText("类 Right{}");
  ui().UserEvent("MainWindow", kExamples[0].homeLabel, EventKind::Press);
  EXPECT_EQ(LeftFrame().EditorText(), AsShown(ReadWholeFile(ExamplePath(kExamples[0].name))));
  EXPECT_EQ(RightFrame().EditorText(), "");
}

TEST_F(StartDialogTest, WhatAnExampleFileGives) {
  Start();
  const Text name = kExamples[4].name;
  const struct {
    const char* what;
    std::optional<Text> text;  // nullopt: no file
    const char* title;         // nullptr: refused with the toast
  } cases[] = {
      {"a blank before the brace stays in the name", Text("类 Spaced {\r\n}"), "Spaced .ux"},
      {"text after a zero byte is not read", Bytes("类 Cut{}\0类 Other{"), "Cut.ux"},
      {"no class marker", Text("主方法{}"), nullptr},
      {"marker without the blank", Text("类Tight{}"), nullptr},
      {"not a text of the local code page", Text("类 Bad{\x80}"), nullptr},
      {"empty file", Text(), nullptr},
      {"missing file", std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the same state: no toast, the "|" title, and user text in the left
    // editor. A refusal can then be shown to leave all three alone.
    clock().AdvanceBy(2000);
    M("选择夹EX1").SetPageTitle(3, "|");
    LeftFrame().TypeText("我的文字");
    if (c.text) {
      InstallExample(name, *c.text);
    } else {
      DeleteFile(ExamplePath(name));
    }
    // LoadExample is called directly and must return true exactly for the rows that give a title.
    const bool loaded = LoadExample(name);
    EXPECT_EQ(loaded, c.title != nullptr);
    if (c.title) {
      EXPECT_EQ(PageTitle(), c.title);
      EXPECT_EQ(ToastText(), "");
    } else {
      EXPECT_EQ(ToastText(), "错 误 的 工 程 源 码~");
      EXPECT_EQ(PageTitle(), "|");
      EXPECT_EQ(LeftFrame().EditorText(), "我的文字");
      EXPECT_EQ(g_className, "");
    }
  }
}

TEST_F(StartDialogTest, MoreExamplesOpensTheRoutineFolder) {
  Start();
  // This label opens the examples folder itself instead of loading one.
  ui().UserEvent("MainWindow", "标签EX6", EventKind::Press);
  EXPECT_EQ(opener().Opened(1), std::vector<std::string>{folder_ + "/Routine"});
}

}  // namespace
}  // namespace ux::testing
