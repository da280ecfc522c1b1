// The new-project dialog: hints, required fields, and creating the project
// file without ever replacing what is there.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/system_fixture.h"

namespace ux::testing {
namespace {

const char* const kProjectHint = "项目名称 - 为空则不创建工程文件夹";
const char* const kClassHint = "类名 - 建议使用英文 - 不可使用特殊符号";
// Five lines, no line break after the last brace.
const Text kHelloSource = "类 Hello{\r\n    主方法{\r\n\r\n    }\r\n}";
const Text kLateSource = "类 Late{\r\n    主方法{\r\n\r\n    }\r\n}";

class NewProjectTest : public SystemTest {
 protected:
  void Start() {
    StartProgram();
    clock().AdvanceBy(2000);  // the start-up's network toast closes
  }
  void OpenDialog() { ui().UserEvent("MainWindow", "标签EX2", EventKind::Press); }
  Unit& D(const char* unit) { return ui().U("NewProjectDialog", unit); }
  void Fill(const Text& project, const Text& className) {
    D("项目名称").TextEditedByUser(project);
    D("类名").TextEditedByUser(className);
  }
  void Create() { ui().UserEvent("NewProjectDialog", "按钮_立即充值", EventKind::Click); }
  // An open project with a change not saved yet; its path.
  Text OpenProjectAndChangeIt() {
    const Text open = folder_ + "/engineering/Open.ux";
    EXPECT_TRUE(WriteWholeFile(open, kHelloSource));
    platform_.fileDialogAnswers.push_back(open);
    ui().UserEvent("MainWindow", "标签EX3", EventKind::Press);
    EXPECT_EQ(g_projectFilePath, open);
    LeftFrame().TypeText("类 Hello{ 没保存的修改 }");
    return open;
  }
  // A refused create: the dialog stays, and so do the project and editors.
  void ExpectStillOpen(const Text& open) {
    EXPECT_TRUE(ui().IsLoaded("NewProjectDialog"));
    EXPECT_EQ(g_projectFilePath, open);
    EXPECT_EQ(M("选择夹EX1").PageTitle(3), "Hello.ux");  // the class of Open.ux
    EXPECT_EQ(LeftFrame().EditorText(), "类 Hello{ 没保存的修改 }");
  }
};

TEST_F(NewProjectTest, HintSteps) {
  Start();
  OpenDialog();
  EXPECT_EQ(D("项目名称").text(), kProjectHint);
  EXPECT_EQ(D("类名").text(), kClassHint);
  EXPECT_EQ(D("地址").text(), folder_ + "/engineering/");
  struct Case {
    const char* what;
    const char* project;
    const char* className;
    const char* unit;  // pressed; "" for the dialog's own surface
    const char* projectAfter;
    const char* classAfter;
  };
  const Case cases[] = {
      {"class box takes its hint out", kProjectHint, kClassHint, "类名", kProjectHint, ""},
      {"class box puts the project hint back", "", "", "类名", kProjectHint, ""},
      {"class box keeps typed names", "demo", "Hello", "类名", "demo", "Hello"},
      {"project box takes its hint out", kProjectHint, kClassHint, "项目名称", "", kClassHint},
      {"project box puts the class hint back", "", "", "项目名称", "", kClassHint},
      {"surface restores both hints", "", "", "", kProjectHint, kClassHint},
      {"surface keeps typed names", "demo", "Hello", "", "demo", "Hello"},
      {"a hint with a blank more is a name", " 项目名称 - 为空则不创建工程文件夹", "", "项目名称",
       " 项目名称 - 为空则不创建工程文件夹", kClassHint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.project, c.className);
    ui().UserEvent("NewProjectDialog", c.unit, EventKind::Press);
    EXPECT_EQ(D("项目名称").text(), c.projectAfter);
    EXPECT_EQ(D("类名").text(), c.classAfter);
  }
}

TEST_F(NewProjectTest, CreateWithAndWithoutAProjectFolder) {
  Start();
  const Text before = g_className;
  ASSERT_TRUE(MakeDirectory(folder_ + "/engineering/old"));
  struct Case {
    const char* what;
    Text project;
    Text className;
    Text file;  // where the new file lands
    Text path;  // as the project's path names it
  };
  // Joined with the folder's own closing slash: "engineering//Hello.ux".
  const Text e = folder_ + "/engineering/";
  const Case cases[] = {
      {"class name only", kProjectHint, "Hello", e + "Hello.ux", e + "/Hello.ux"},
      {"empty project name", "", "Hallo", e + "Hallo.ux", e + "/Hallo.ux"},
      {"project folder", "demo", "Hello", e + "demo/Hello.ux", e + "/demo/Hello.ux"},
      {"existing project folder", "old", "Hello", e + "old/Hello.ux", e + "/old/Hello.ux"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Text source = "类 " + c.className + "{\r\n    主方法{\r\n\r\n    }\r\n}";
    OpenDialog();
    Fill(c.project, c.className);
    Create();
    EXPECT_FALSE(ui().IsLoaded("NewProjectDialog"));
    EXPECT_EQ(ReadWholeFile(c.file), source);
    EXPECT_EQ(g_projectFilePath, c.path);
    EXPECT_EQ(g_loadedSource, source);
    EXPECT_EQ(g_className, before);
    EXPECT_EQ(M("选择夹EX1").PageTitle(3), c.className + ".ux");
    EXPECT_EQ(M("选择夹EX1").currentPage(), 3);
    EXPECT_TRUE(M("外形框1").shown());
    EXPECT_TRUE(M("外形框2").shown());
    EXPECT_EQ(LeftFrame().EditorText(), "\n" + ReplaceAll(source, "\r\n", "\n"));
    EXPECT_EQ(RightFrame().EditorText(), "");
    EXPECT_EQ(ToastText(), "");
  }
  // The next tick translates it, and save writes over the new file: at once,
  // the file as it was created, without the empty line above it in the
  // editor; after a change, the change.
  clock().AdvanceBy(1000);
  EXPECT_NE(RightFrame().EditorText(), "");
  ui().UserEvent("MainWindow", "按钮EX7", EventKind::Press);
  EXPECT_EQ(ToastText(), "保 存 成 功 !");
  EXPECT_EQ(ReadWholeFile(e + "old/Hello.ux"), "类 Hello{\r\n    主方法{\r\n\r\n    }\r\n}");
  LeftFrame().TypeText("类 Hello{ 改过 }");
  ui().UserEvent("MainWindow", "按钮EX7", EventKind::Press);
  EXPECT_EQ(ToastText(), "保 存 成 功 !");
  EXPECT_EQ(ReadWholeFile(e + "old/Hello.ux"), "类 Hello{ 改过 }");
}

// Whatever stands at the new file's name, it stays, and so do the dialog,
// the open project and the editors.
TEST_F(NewProjectTest, ANewProjectNeverReplacesWhatIsThere) {
  Start();
  const Text e = folder_ + "/engineering/";
  const Text open = OpenProjectAndChangeIt();
  ASSERT_TRUE(MakeDirectory(e + "demo"));
  ASSERT_TRUE(WriteWholeFile(e + "elsewhere.txt", "别人的文件"));

  struct Case {
    const char* what;
    const char* project;
    std::function<void(const Text& file)> plant;
    std::function<void(const Text& file)> check;
  };
  const Case cases[] = {
      {"a project file", kProjectHint,
       [](const Text& f) { ASSERT_TRUE(WriteWholeFile(f, "旧的内容")); },
       [](const Text& f) { EXPECT_EQ(ReadWholeFile(f), "旧的内容"); }},
      {"a project file in the project folder", "demo",
       [](const Text& f) { ASSERT_TRUE(WriteWholeFile(f, "旧的内容")); },
       [](const Text& f) { EXPECT_EQ(ReadWholeFile(f), "旧的内容"); }},
      {"a link to another file", kProjectHint,
       [&](const Text& f) { ASSERT_EQ(symlink((e + "elsewhere.txt").c_str(), f.c_str()), 0); },
       [&](const Text&) { EXPECT_EQ(ReadWholeFile(e + "elsewhere.txt"), "别人的文件"); }},
      {"a link to nothing", kProjectHint,
       [&](const Text& f) { ASSERT_EQ(symlink((e + "nothing.txt").c_str(), f.c_str()), 0); },
       [&](const Text&) { EXPECT_FALSE(FileExists(e + "nothing.txt")); }},
      {"a folder", kProjectHint, [](const Text& f) { ASSERT_TRUE(MakeDirectory(f)); },
       [](const Text& f) { EXPECT_TRUE(std::filesystem::is_directory(f)); }},
  };
  OpenDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Text file = e + (c.project == kProjectHint ? "" : Text(c.project) + "/") + "Hello.ux";
    std::filesystem::remove_all(file);
    c.plant(file);
    clock().AdvanceBy(2000);
    Fill(c.project, "Hello");
    Create();
    EXPECT_EQ(ToastText(), "同 名 工 程 源 文 件 已 存 在");
    c.check(file);
    ExpectStillOpen(open);
    EXPECT_EQ(D("项目名称").text(), c.project);
    EXPECT_EQ(D("类名").text(), "Hello");
  }
  // Another name from the same dialog is created as usual.
  Fill(kProjectHint, "Fresh");
  Create();
  EXPECT_FALSE(ui().IsLoaded("NewProjectDialog"));
  EXPECT_EQ(g_projectFilePath, e + "/Fresh.ux");
  EXPECT_EQ(ReadWholeFile(e + "Fresh.ux"), "类 Fresh{\r\n    主方法{\r\n\r\n    }\r\n}");
}

TEST_F(NewProjectTest, RequiredFields) {
  Start();
  OpenDialog();
  struct Case {
    const char* what;
    const char* className;
    const char* folderAnswer;  // nullptr: the folder box is left as it is
  };
  const Case cases[] = {
      {"class hint", kClassHint, nullptr},
      {"empty class", "", nullptr},
      {"folder browse cancelled", "Hello", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock().AdvanceBy(2000);
    Fill("demo", c.className);
    if (c.folderAnswer) {
      platform_.folderAnswers.push_back(c.folderAnswer);
      ui().UserEvent("NewProjectDialog", "标签EX1", EventKind::Press);
      EXPECT_EQ(D("地址").text(), "");
    }
    Create();
    EXPECT_EQ(ToastText(), "必填项不能为空哒~");
    EXPECT_TRUE(ui().IsLoaded("NewProjectDialog"));
    EXPECT_EQ(D("类名").text(), c.className);
    EXPECT_FALSE(FileExists(folder_ + "/engineering/demo"));
    EXPECT_EQ(g_projectFilePath, "");
  }
  // A chosen folder is used as it is, without a closing slash.
  ASSERT_TRUE(MakeDirectory(folder_ + "/chosen"));
  platform_.folderAnswers.push_back(folder_ + "/chosen");
  ui().UserEvent("NewProjectDialog", "标签EX1", EventKind::Press);
  Fill(kProjectHint, "Hello");
  Create();
  EXPECT_EQ(g_projectFilePath, folder_ + "/chosen/Hello.ux");
  EXPECT_EQ(ReadWholeFile(g_projectFilePath), kHelloSource);
}

TEST_F(NewProjectTest, NonModalAndOpenedOnlyOnce) {
  Start();
  OpenDialog();
  EXPECT_TRUE(ui().W("MainWindow").enabled());
  D("类名").TextEditedByUser("Typed");
  D("地址").TextEditedByUser("/elsewhere");
  OpenDialog();  // activates the open dialog; its texts stay
  EXPECT_EQ(D("类名").text(), "Typed");
  EXPECT_EQ(D("地址").text(), "/elsewhere");
  ui().UserEvent("NewProjectDialog", "按钮EX17", EventKind::Click);
  EXPECT_FALSE(ui().IsLoaded("NewProjectDialog"));
  EXPECT_EQ(g_projectFilePath, "");
  OpenDialog();  // a fresh one
  EXPECT_EQ(D("类名").text(), kClassHint);
  EXPECT_EQ(D("地址").text(), folder_ + "/engineering/");
}

// Every path under the folder, with the bytes of each file.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    tree[e.path().string()] = e.is_regular_file() ? ReadWholeFile(e.path().string()) : "";
  return tree;
}

// A project that cannot be written opens nothing and leaves nothing behind:
// the dialog stays with its texts, the open project and the editors stay.
TEST_F(NewProjectTest, AProjectThatCannotBeWrittenIsRefusedAndLeavesNothing) {
  Start();
  const Text e = folder_ + "/engineering/";
  const Text open = OpenProjectAndChangeIt();
  ASSERT_TRUE(WriteWholeFile(e + "afile", "x"));
  ASSERT_TRUE(MakeDirectory(e + "demo"));
  const Text tooLong(256, 'n');  // one byte more than a file name may hold

  struct Case {
    const char* what;
    Text folder;
    Text project;
    Text className;
  };
  const Case cases[] = {
      {"class name with a slash", e, kProjectHint, "sub/Hello"},
      {"class name with a slash in a new project", e, "fresh", "../Hello"},
      {"project name going up", e, "../out", "Hello"},
      {"project name with a slash", e, "a/b", "Hello"},
      {"project name going up alone", e, "..", "Hello"},
      {"project name that is the folder", e, ".", "Hello"},
      {"class name too long", e, kProjectHint, tooLong},
      {"class name too long in a new project folder", e, "fresh", tooLong},
      {"class name too long in an existing project folder", e, "demo", tooLong},
      {"project name too long", e, tooLong, "Hello"},
      {"missing folder", folder_ + "/missing", kProjectHint, "Hello"},
      {"missing folder with a project", folder_ + "/missing", "demo", "Hello"},
      {"a file for a folder", e + "afile", kProjectHint, "Hello"},
      {"a file for a folder with a project", e + "afile", "demo", "Hello"},
      {"a folder nobody may write", "/proc", kProjectHint, "Hello"},
      {"a folder nobody may write with a project", "/proc", "demo", "Hello"},
  };
  const auto before = Tree(folder_);
  OpenDialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock().AdvanceBy(2000);
    D("地址").TextEditedByUser(c.folder);
    Fill(c.project, c.className);
    Create();
    EXPECT_EQ(ToastText(), "工 程 源 文 件 创 建 失 败 !");
    EXPECT_EQ(Tree(folder_), before);
    EXPECT_FALSE(FileExists("/proc/Hello.ux"));
    EXPECT_FALSE(FileExists("/proc/demo"));
    ExpectStillOpen(open);
    EXPECT_EQ(D("地址").text(), c.folder);
    EXPECT_EQ(D("项目名称").text(), c.project);
    EXPECT_EQ(D("类名").text(), c.className);
  }
  // Mended names from the same dialog are created as usual.
  D("地址").TextEditedByUser(e);
  Fill("fresh", "Fresh");
  Create();
  EXPECT_FALSE(ui().IsLoaded("NewProjectDialog"));
  EXPECT_EQ(g_projectFilePath, e + "/fresh/Fresh.ux");
  EXPECT_EQ(ReadWholeFile(e + "fresh/Fresh.ux"), "类 Fresh{\r\n    主方法{\r\n\r\n    }\r\n}");
}

TEST_F(NewProjectTest, CreateAfterTheMainWindowHasClosed) {
  Start();
  OpenDialog();
  ui().UserEvent("MainWindow", "按钮EX17", EventKind::Click);  // the window's close button
  ASSERT_FALSE(ui().IsLoaded("MainWindow"));
  ASSERT_TRUE(ui().IsLoaded("NewProjectDialog"));  // keeps the program running
  Fill(kProjectHint, "Late");
  Create();
  EXPECT_FALSE(ui().IsLoaded("NewProjectDialog"));
  EXPECT_EQ(ReadWholeFile(folder_ + "/engineering/Late.ux"), kLateSource);
  EXPECT_EQ(g_projectFilePath, folder_ + "/engineering//Late.ux");
  EXPECT_EQ(g_loadedSource, kLateSource);
  EXPECT_TRUE(ui().LoadedWindows().empty());
}

}  // namespace
}  // namespace ux::testing
