// Opening and saving projects: from the home links and the start dialog;
// refused files and refused writes; large and odd texts; Chinese folders;
// editors whose page ended.
#include "ide/projects.h"

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/event_hold.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

const Text kHello = "类 Hello{\r\n    主方法{\r\n        输出换行(1)；\r\n    }\r\n}";
const Text kSaved = "保 存 成 功 !";
const Text kNotSaved = "保 存 失 败 !";
const Text kEditorReloaded = "编 辑 器 出 错 , 已 重 新 载 入";
const Text kEditorGivenUp = "编 辑 器 反 复 出 错 , 不 再 载 入";

namespace fs = std::filesystem;

// The names in a folder, links not followed, sorted.
std::vector<std::string> Listing(const Text& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(folder)))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The editor shows an appended text below one empty line, with LF breaks.
Text AsShown(const Text& text) { return "\n" + ReplaceAll(text, "\r\n", "\n"); }

class ProjectsTest : public SystemTest {
 protected:
  // A file in the program's engineering folder.
  Text Project(const char* name, const Text& bytes) {
    const Text path = folder_ + "/engineering/" + name;
    EXPECT_TRUE(WriteWholeFile(path, bytes));
    return path;
  }
  void OpenFromHome(const std::optional<Text>& answer) {
    platform_.fileDialogAnswers.push_back(answer);
    ui().UserEvent("MainWindow", "标签EX3", EventKind::Press);
  }
  void PressSave() { ui().UserEvent("MainWindow", "按钮EX7", EventKind::Press); }
  // Lets a toast still open close, so the next one can be seen fresh.
  void ToastGone() {
    clock().AdvanceBy(2000);
    ASSERT_EQ(ToastText(), "");
  }
  Text PageTitle() { return M("选择夹EX1").PageTitle(3); }
  // Started, and the network toast of the start-up gone.
  void Start() {
    StartProgram();
    ToastGone();
  }
};

TEST_F(ProjectsTest, OpenFromTheHomeLinkFindsTheClassByEitherMarker) {
  Start();
  struct Case {
    const char* what;
    Text text;
    const char* className;
    const char* javaClassName;
  };
  const Case cases[] = {
      {"Chinese source", kHello, "Hello", ""},
      {"Java text only", "public class Foo{\r\n}", "", "Foo"},
      {"marker inside a comment wins", "// 类 注释{\r\n类 Real{}", "注释", ""},
      {"blank before the brace is kept", "类 Spaced {}", "Spaced ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Text path = Project("case.ux", c.text);
    OpenFromHome(path);
    EXPECT_EQ(g_className, c.className);
    EXPECT_EQ(g_javaClassName, c.javaClassName);
    EXPECT_EQ(PageTitle(), Text(c.className) + ".ux");
    EXPECT_EQ(g_projectFilePath, path);
    EXPECT_EQ(g_loadedSource, c.text);
    EXPECT_EQ(LeftFrame().EditorText(), AsShown(c.text));
    EXPECT_EQ(RightFrame().EditorText(), "");
    EXPECT_EQ(M("选择夹EX1").currentPage(), 3);
    EXPECT_TRUE(M("外形框1").shown());
    EXPECT_TRUE(M("外形框2").shown());
    EXPECT_EQ(ToastText(), "");
    // The start dialog was loaded only for its file dialog.
    EXPECT_FALSE(ui().IsLoaded("StartDialog"));
  }
  EXPECT_EQ(platform_.fileDialogFilters.back(), "*ux");
  // The next tick translates the opened source into the right editor.
  clock().AdvanceBy(1000);
  EXPECT_NE(RightFrame().EditorText(), "");
}

TEST_F(ProjectsTest, OpenFromTheStartDialogTileKeepsTheLeadingBlank) {
  Start();
  const Text good = Project("Hello.ux", kHello);
  const Text bad = Project("bad.ux", "主类{}\r\n类 Later{");
  bool checked = false;
  clock().At(100, [&] {
    // "主类{": the first 类 is followed directly by the brace.
    platform_.fileDialogAnswers.push_back(bad);
    ui().UserEvent("StartDialog", "按钮_立即充值1", EventKind::Click);
    EXPECT_EQ(ToastText(), "错 误 的 工 程 源 码~");
    EXPECT_TRUE(ui().IsLoaded("StartDialog"));
    EXPECT_EQ(ui().U("StartDialog", "通用对话框1").initialFolder, folder_ + "/engineering");
    EXPECT_EQ(g_projectFilePath, "");
    EXPECT_EQ(PageTitle(), "|");

    platform_.fileDialogAnswers.push_back(good);
    ui().UserEvent("StartDialog", "按钮_立即充值1", EventKind::Click);
    checked = true;
  });
  ui().UserEvent("MainWindow", "按钮EX4", EventKind::Press);  // returns once the dialog is gone
  ASSERT_TRUE(checked);
  EXPECT_FALSE(ui().IsLoaded("StartDialog"));
  EXPECT_EQ(g_className, " Hello");
  EXPECT_EQ(PageTitle(), " Hello.ux");
  EXPECT_EQ(g_projectFilePath, good);
  EXPECT_EQ(LeftFrame().EditorText(), AsShown(kHello));
}

TEST_F(ProjectsTest, ACancelInTheStartDialogReadsTheNameItKept) {
  Start();
  const Text path = Project("Later.ux", "还没有类名");
  bool checked = false;
  clock().At(100, [&] {
    platform_.fileDialogAnswers.push_back(path);
    ui().UserEvent("StartDialog", "按钮_立即充值1", EventKind::Click);
    EXPECT_EQ(ToastText(), "错 误 的 工 程 源 码~");
    EXPECT_EQ(g_projectFilePath, "");
    // The file is mended meanwhile; the dialog is cancelled but still names it.
    ASSERT_TRUE(WriteWholeFile(path, kHello));
    platform_.fileDialogAnswers.push_back(std::nullopt);
    ui().UserEvent("StartDialog", "按钮_立即充值1", EventKind::Click);
    checked = true;
    EXPECT_FALSE(ui().IsLoaded("StartDialog"));
    if (ui().IsLoaded("StartDialog")) ui().UserEvent("StartDialog", "按钮EX17", EventKind::Click);
  });
  ui().UserEvent("MainWindow", "按钮EX4", EventKind::Press);
  ASSERT_TRUE(checked);
  EXPECT_EQ(g_projectFilePath, path);
  EXPECT_EQ(g_className, " Hello");
  EXPECT_EQ(LeftFrame().EditorText(), AsShown(kHello));
}

TEST_F(ProjectsTest, RejectedFilesLeaveTheOpenProjectAndItsEditorsAlone) {
  Start();
  const Text good = Project("Hello.ux", kHello);
  OpenFromHome(good);
  ASSERT_EQ(g_projectFilePath, good);
  LeftFrame().TypeText("类 Hello{ 编辑过 }");
  const Text edited = LeftFrame().EditorText();

  static const char kBinary[] =
      "\x7f"
      "ELF\x02\x01\x01\0\0\0类 X{";
  const Text binary(kBinary, sizeof kBinary - 1);
  const struct {
    const char* what;
    std::optional<Text> answer;
  } cases[] = {
      {"cancelled dialog", std::nullopt},
      {"missing file", folder_ + "/engineering/none.ux"},
      {"empty name", Text()},
      {"no class marker", Project("plain.ux", "没有类名的文本")},
      {"binary file: the text ends at its first zero byte", Project("a.out", binary)},
      {"not a text of the local code page", Project("broken.ux", "类 Broken{\x80\xff}")},
      {"a folder", folder_ + "/engineering"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ToastGone();
    OpenFromHome(c.answer);
    EXPECT_EQ(ToastText(), "错 误 的 工 程 源 码~");
    EXPECT_EQ(g_projectFilePath, good);
    EXPECT_EQ(g_loadedSource, kHello);
    EXPECT_EQ(LeftFrame().EditorText(), edited);
    EXPECT_EQ(PageTitle(), "Hello.ux");
    EXPECT_FALSE(ui().IsLoaded("StartDialog"));
  }
  // The project opened before is still the one that save writes.
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), "保 存 成 功 !");
  EXPECT_EQ(ReadWholeFile(good), "类 Hello{ 编辑过 }");
}

TEST_F(ProjectsTest, AZeroByteEndsTheText) {
  Start();
  const Text path = Project("zero.ux", Text("类 Z{}\0trailing", 15));
  OpenFromHome(path);
  EXPECT_EQ(g_loadedSource, "类 Z{}");
  EXPECT_EQ(LeftFrame().EditorText(), "\n类 Z{}");
}

TEST_F(ProjectsTest, ALargeFileOpensAndSavesWhole) {
  Start();
  Text big = "类 Big{\r\n";
  const Text line = "    // 一行注释 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";
  while (big.size() < 10 * 1024 * 1024) big += line;
  big += "}";
  const Text path = Project("big.ux", big);
  OpenFromHome(path);
  ASSERT_EQ(g_className, "Big");
  PressSave();
  EXPECT_EQ(ToastText(), "保 存 成 功 !");
  EXPECT_EQ(ReadWholeFile(path), big);

  // The same size without a class is refused at once.
  const Text nameless = Project("nameless.ux", Text(10 * 1024 * 1024, 'x'));
  ToastGone();
  OpenFromHome(nameless);
  EXPECT_EQ(ToastText(), "错 误 的 工 程 源 码~");
  EXPECT_EQ(g_projectFilePath, path);
}

TEST_F(ProjectsTest, SaveWritesTheSourceEditorOnlyOnTheEditorPage) {
  Start();
  const Text path = Project("Hello.ux", kHello);
  OpenFromHome(path);
  struct Case {
    const char* what;
    std::function<void()> save;
  };
  const Case cases[] = {
      {"toolbar button", [&] { PressSave(); }},
      // Ctrl+S arrives as the click of the title label.
      {"hot key", [&] { ui().UserKey("MainWindow", "", 83, 1); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Text typed = "类 Hello{ 第" + std::to_string(++n) + "次 }";
    LeftFrame().TypeText(typed);

    ToastGone();
    ui().UserSelectedPage("MainWindow", "选择夹EX1", 1);
    c.save();
    EXPECT_EQ(ToastText(), "");
    EXPECT_NE(ReadWholeFile(path), typed);

    ui().UserSelectedPage("MainWindow", "选择夹EX1", 3);
    c.save();
    EXPECT_EQ(ToastText(), "保 存 成 功 !");
    EXPECT_EQ(ReadWholeFile(path), typed);  // typed over the whole editor text
    EXPECT_EQ(g_workText, typed);
  }
  // Opened and saved at once: the file as it was.
  OpenFromHome(path);
  PressSave();
  EXPECT_EQ(ReadWholeFile(path), "类 Hello{ 第2次 }");
}

// Open and save give a project's file back byte for byte, cycle after
// cycle: the six examples copied as projects, and projects that begin with
// blank lines of their own. Of the editor's text only the empty line the
// open put above the project is left out; what the user typed stays.
TEST_F(ProjectsTest, OpenAndSaveGiveTheFileBackByteForByte) {
  Start();
  struct File {
    Text name;
    Text bytes;
  };
  std::vector<File> files;
  for (const auto& entry : fs::directory_iterator(UX_SOURCE_DIR "/data/Routine")) {
    const Text name = Utf8ToLocal(entry.path().filename().string());
    files.push_back({name, ReadWholeFile(Utf8ToLocal(entry.path().string()) + "/" + name + ".ux")});
    ASSERT_NE(files.back().bytes, "") << name;
  }
  ASSERT_EQ(files.size(), 6u);
  files.push_back({"BlankFirst", "\r\n" + kHello});
  files.push_back({"TwoBlanksFirst", "\r\n\r\n" + kHello});
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const Text path = Project((f.name + ".ux").c_str(), f.bytes);
    for (int cycle = 0; cycle < 3; ++cycle) {
      OpenFromHome(path);
      ASSERT_EQ(g_projectFilePath, path);
      ToastGone();
      PressSave();
      EXPECT_EQ(ToastText(), kSaved);
      EXPECT_EQ(ReadWholeFile(path), f.bytes) << cycle;
    }
  }

  // What the user makes of the top of the editor after an open, as the
  // editor then holds it (the open's line included), and what is saved.
  const Text path = Project("Hello.ux", kHello);
  const struct {
    const char* what;
    Text editor;
    Text saved;
  } edits[] = {
      {"a blank line typed above", "\r\n\r\n" + kHello, "\r\n" + kHello},
      {"the open's line deleted", kHello, kHello},
      {"text typed on the open's line", "// 注释\r\n" + kHello, "// 注释\r\n" + kHello},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    ASSERT_TRUE(WriteWholeFile(path, kHello));
    OpenFromHome(path);
    LeftFrame().TypeText(e.editor);
    ToastGone();
    PressSave();
    EXPECT_EQ(ToastText(), kSaved);
    EXPECT_EQ(ReadWholeFile(path), e.saved);
  }
}

// A project where a Chinese desktop keeps files: folders named in Chinese
// with blanks, a file named in Chinese; on disk every name is UTF-8 and the
// text stays in the local code page, characters beyond GBK included.
TEST_F(ProjectsTest, AProjectInAFolderNamedInChineseOpensAndSaves) {
  Start();
  const Text folder = folder_ + "/桌面 文件/我的 项目";
  ASSERT_TRUE(MakeDirectory(folder_ + "/桌面 文件"));
  ASSERT_TRUE(MakeDirectory(folder));
  const Text path = folder + "/成绩 统计.ux";
  ASSERT_TRUE(WriteWholeFile(path, kHello));
  ASSERT_TRUE(fs::exists(FileSystemPath(path)));
  OpenFromHome(path);
  EXPECT_EQ(g_projectFilePath, path);
  EXPECT_EQ(LeftFrame().EditorText(), AsShown(kHello));
  const Text typed = "类 Hello{ 输出换行(\"😀𠀀•\")； }";
  LeftFrame().TypeText(typed);
  PressSave();
  EXPECT_EQ(ToastText(), kSaved);
  EXPECT_EQ(ReadWholeFile(path), typed);
  EXPECT_EQ(Listing(FileSystemPath(folder)),
            std::vector<std::string>{FileSystemPath("成绩 统计.ux")});
}

// Each situation starts from a project of its own, opened and edited, and
// ends with the bytes of its file and the one toast the save showed.
TEST_F(ProjectsTest, EverySaveSaysWhetherItWrote) {
  Start();
  // Nothing opened yet: the editor page with typed text saves nowhere.
  LeftFrame().TypeText("类 Loose{}");
  ui().UserSelectedPage("MainWindow", "选择夹EX1", 3);
  ASSERT_EQ(M("选择夹EX1").currentPage(), 3);
  PressSave();
  EXPECT_EQ(ToastText(), kNotSaved);

  const Text typed = "类 Hello{ 很长的新文本 " + Text(4000, 'x') + " }";
  const Text elsewhere = folder_ + "/elsewhere";
  ASSERT_TRUE(MakeDirectory(elsewhere));
  int links = 0;  // each case's links point at targets of their own
  // Links at names the save may use, to files outside the project's folder
  // (a missing one when dangling); their names, for the folder's listing.
  auto plantLinks = [&](const Text& path, std::size_t count, bool dangling) {
    std::vector<std::string> planted;
    ++links;
    const std::vector<std::string> names = ReplaceTempNames(path);
    EXPECT_GE(names.size(), count);
    for (std::size_t i = 0; i < count && i < names.size(); ++i) {
      const Text target = elsewhere + "/target" + std::to_string(links) + "-" + std::to_string(i);
      if (!dangling) {
        EXPECT_TRUE(WriteWholeFile(target, "别人的文件"));
      }
      EXPECT_EQ(symlink(target.c_str(), names[i].c_str()), 0);
      planted.push_back(fs::path(names[i]).filename().string());
    }
    return planted;
  };
  auto targetsUntouched = [&](std::size_t count, bool dangling) {
    for (std::size_t i = 0; i < count; ++i) {
      const Text target = elsewhere + "/target" + std::to_string(links) + "-" + std::to_string(i);
      if (dangling) {
        EXPECT_FALSE(FileExists(target)) << target;
      } else {
        EXPECT_EQ(ReadWholeFile(target), "别人的文件") << target;
      }
    }
  };
  const std::size_t allNames = ReplaceTempNames("x").size();

  struct Case {
    const char* what;
    Text file;  // the project file before
    // Runs after the open and the edit; gives the names it put beside the file.
    std::function<std::vector<std::string>(const Text& path)> before;
    bool writes;
    std::function<void()> after;
  };
  const Case cases[] = {
      {"bound and edited", kHello, nullptr, true, nullptr},
      {"an example loaded after the project", kHello,
       [&](const Text&) {
         MakeDirectory(folder_ + "/Routine");
         MakeDirectory(folder_ + "/Routine/打印图形");
         WriteWholeFile(folder_ + "/Routine/打印图形/打印图形.ux",
                        ReadWholeFile(Text(UX_SOURCE_DIR) + "/data/Routine/打印图形/打印图形.ux"));
         ui().UserEvent("MainWindow", "标签EX26", EventKind::Press);
         EXPECT_EQ(PageTitle(), "PrintShapes.ux");
         return std::vector<std::string>{};
       },
       false, nullptr},
      {"sides swapped", kHello,
       [&](const Text&) {
         ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
         return std::vector<std::string>{};
       },
       false, [&] { ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press); }},
      {"editor emptied", kHello,
       [&](const Text&) {
         LeftFrame().TypeText("");
         return std::vector<std::string>{};
       },
       false, nullptr},
      // 84 bytes of which the editor got the 36 before the zero byte.
      {"text cut at a zero byte", kHello + Text(1, '\0') + Text(47, 'z'), nullptr, false, nullptr},
      {"read-only file", kHello,
       [&](const Text& path) {
         EXPECT_EQ(chmod(path.c_str(), 0444), 0);
         return std::vector<std::string>{};
       },
       false, nullptr},
      {"links at every name the save could use", kHello,
       [&](const Text& path) { return plantLinks(path, allNames, false); }, false,
       [&] { targetsUntouched(allNames, false); }},
      {"dangling links at every name the save could use", kHello,
       [&](const Text& path) { return plantLinks(path, allNames, true); }, false,
       [&] { targetsUntouched(allNames, true); }},
      {"links at every name but the last", kHello,
       [&](const Text& path) { return plantLinks(path, allNames - 1, false); }, true,
       [&] { targetsUntouched(allNames - 1, false); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Text dir = folder_ + "/engineering/case" + std::to_string(++n);
    ASSERT_TRUE(MakeDirectory(dir));
    const Text path = dir + "/Hello.ux";
    ASSERT_TRUE(WriteWholeFile(path, c.file));
    OpenFromHome(path);
    ASSERT_EQ(g_projectFilePath, path);
    LeftFrame().TypeText(typed);
    std::vector<std::string> listing{"Hello.ux"};
    if (c.before) {
      const std::vector<std::string> planted = c.before(path);
      listing.insert(listing.end(), planted.begin(), planted.end());
    }
    ToastGone();
    PressSave();
    EXPECT_EQ(ToastText(), c.writes ? kSaved : kNotSaved);
    EXPECT_EQ(ReadWholeFile(path), c.writes ? typed : c.file);
    // Nothing of the save is left beside the file, and what was there stays.
    EXPECT_EQ(Listing(dir), Sorted(listing));
    for (const std::string& name : listing) {
      if (name != "Hello.ux") {
        EXPECT_TRUE(fs::is_symlink(dir + "/" + name)) << name;
      }
    }
    if (c.after) c.after();
  }
}

TEST_F(ProjectsTest, AWriteTheDiskRefusesLeavesTheFileAsItWas) {
  Start();
  const Text sub = folder_ + "/engineering/sub";
  ASSERT_TRUE(MakeDirectory(sub));
  const Text path = sub + "/Hello.ux";
  ASSERT_TRUE(WriteWholeFile(path, kHello));
  OpenFromHome(path);
  const Text typed = "类 Hello{ 很长的新文本 " + Text(4000, 'x') + " }";
  LeftFrame().TypeText(typed);
  {
    SCOPED_TRACE("the disk refuses the write half-way");
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 1000;  // the new text is longer
    ToastGone();
    setrlimit(RLIMIT_FSIZE, &small);
    PressSave();
    setrlimit(RLIMIT_FSIZE, &before);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(ToastText(), kNotSaved);
    EXPECT_EQ(ReadWholeFile(path), kHello);
    EXPECT_EQ(Listing(sub), std::vector<std::string>{"Hello.ux"});
  }
  {
    SCOPED_TRACE("the folder has gone");
    ASSERT_EQ(std::system(("rm -rf '" + sub + "'").c_str()), 0);
    ToastGone();
    PressSave();
    EXPECT_EQ(ToastText(), kNotSaved);
    EXPECT_FALSE(FileExists(sub));
  }
}

// A full disk and a read-only one, on a small file system of the test's
// own, mounted where only this process sees it.
TEST_F(ProjectsTest, AFullOrReadOnlyDiskLeavesTheFileAsItWas) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no mount namespace here: " << std::strerror(errno);
  Start();
  const Text disk = folder_ + "/engineering/disk";
  ASSERT_TRUE(MakeDirectory(disk));
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
  const Text path = disk + "/Hello.ux";
  ASSERT_TRUE(WriteWholeFile(path, kHello));
  OpenFromHome(path);
  const Text typed = "类 Hello{ 很长的新文本 " + Text(8000, 'x') + " }";
  LeftFrame().TypeText(typed);

  // Fills what is left of the disk.
  WriteWholeFile(disk + "/filler", Text(128 * 1024, 'f'));
  ASSERT_LT(ReadWholeFile(disk + "/filler").size(), 128u * 1024);
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kNotSaved);
  EXPECT_EQ(ReadWholeFile(path), kHello);
  EXPECT_EQ(Listing(disk), (std::vector<std::string>{"Hello.ux", "filler"}));

  ASSERT_TRUE(DeleteFile(disk + "/filler"));
  ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kNotSaved);
  EXPECT_EQ(ReadWholeFile(path), kHello);

  // The same text saves once the disk takes it.
  ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kSaved);
  EXPECT_EQ(ReadWholeFile(path), typed);
  EXPECT_EQ(Listing(disk), std::vector<std::string>{"Hello.ux"});
  EXPECT_EQ(umount(disk.c_str()), 0);
}

// A page that ends while a handler waits for another page (a save's read,
// which holds the events) is loaded again, told and unbound only after that
// handler, in the order of events.
TEST_F(ProjectsTest, APageEndedDuringAWaitIsLoadedAgainAfterIt) {
  Start();
  const Text path = Project("Hello.ux", kHello);
  OpenFromHome(path);
  ToastGone();
  {
    HoldEvents waiting;
    LeftFrame().EndPageProcess();
    EXPECT_FALSE(LeftFrame().HasEditor());
    EXPECT_EQ(ToastText(), "");
    EXPECT_TRUE(EditorsHoldProject());
  }
  clock().AdvanceBy(0);
  EXPECT_TRUE(LeftFrame().HasEditor());
  EXPECT_EQ(ToastText(), kEditorReloaded);
  EXPECT_EQ(LeftFrame().EditorText(), "\n" + ReplaceAll(kHello, "\r\n", "\n"));
  EXPECT_TRUE(EditorsHoldProject());
}

// Each page is loaded again at most three times in a minute; the fourth end
// within it leaves the editor empty and is told once. Each case uses its own
// editor: each counts only its own.
TEST_F(ProjectsTest, APageThatKeepsEndingIsLoadedAgainThreeTimesAMinute) {
  Start();
  struct Case {
    const char* what;
    std::function<ScriptFrame&()> frame;
    std::vector<int> endsAtSeconds;
    bool lastReloaded;
  } cases[] = {
      {"three in a minute",
       [&]() -> ScriptFrame& { return Frame("LabHost", "网页框3"); },
       {0, 10, 20},
       true},
      {"a fourth within it",
       [&]() -> ScriptFrame& { return RightFrame(); },
       {0, 10, 20, 59},
       false},
      {"the first one past", [&]() -> ScriptFrame& { return LeftFrame(); }, {0, 10, 20, 60}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptFrame& frame = c.frame();
    const std::uint64_t start = clock().NowMs() + 2000;
    for (std::size_t i = 0; i < c.endsAtSeconds.size(); ++i) {
      clock().AdvanceBy(static_cast<int>(start + c.endsAtSeconds[i] * 1000 - clock().NowMs()));
      ASSERT_EQ(ToastText(), "");
      frame.EndPageProcess();
      const bool reloaded = i + 1 < c.endsAtSeconds.size() || c.lastReloaded;
      EXPECT_EQ(frame.HasEditor(), reloaded) << i;
      EXPECT_EQ(ToastText(), reloaded ? kEditorReloaded : kEditorGivenUp) << i;
    }
    if (!c.lastReloaded) {
      // Given up: nothing brings it back, and nothing more is said.
      ToastGone();
      frame.EndPageProcess();
      clock().AdvanceBy(61000);
      EXPECT_EQ(ToastText(), "");
      EXPECT_FALSE(frame.HasEditor());
    }
    ToastGone();
  }
}

// A page whose process ends comes back with the text and cursor it last
// reported: the Java side with its Java, the source with what was typed,
// the project still open for save. Given up after the fourth end in a
// minute, the left page is gone, and save writes what it last reported.
TEST_F(ProjectsTest, AnEditorWhosePageProcessEndedComesBackWithItsText) {
  Start();
  const Text path = Project("Hello.ux", kHello);
  OpenFromHome(path);
  // Quotes and a backslash: the text goes back into the page as a script.
  const Text typed = "类 Hello{\r\n    主方法{ 输出换行(\"第一版 \\\\ 'x'\")； }\r\n}";
  LeftFrame().TypeText(typed);
  LeftFrame().MoveCursor(2, 9);
  clock().AdvanceBy(1000);
  const Text java = RightFrame().EditorText();
  ASSERT_NE(java.find("第一版"), Text::npos);

  RightFrame().EndPageProcess();
  EXPECT_EQ(ToastText(), kEditorReloaded);
  ASSERT_TRUE(RightFrame().HasEditor());
  EXPECT_EQ(RightFrame().EditorText(), java);

  ToastGone();
  LeftFrame().EndPageProcess();
  EXPECT_EQ(ToastText(), kEditorReloaded);
  ASSERT_TRUE(LeftFrame().HasEditor());
  EXPECT_EQ(LeftFrame().EditorText(), ReplaceAll(typed, "\r\n", "\n"));
  EXPECT_EQ(LeftFrame().EditorCursor(), "2:9");
  EXPECT_TRUE(LeftFrame().ScriptErrors().empty());
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kSaved);
  EXPECT_EQ(ReadWholeFile(path), typed);

  // The editor works on: typed text reaches the Java side and the file.
  LeftFrame().TypeText("类 Hello{ 第二版 }");
  clock().AdvanceBy(1000);
  EXPECT_NE(RightFrame().EditorText().find("第二版"), Text::npos);
  ToastGone();
  PressSave();
  EXPECT_EQ(ReadWholeFile(path), "类 Hello{ 第二版 }");

  // Ended three more times within a minute: the fourth end gives it up.
  for (int i = 0; i < 3; ++i) {
    ToastGone();
    LeftFrame().TypeText("类 Hello{ 第" + std::to_string(i + 3) + "版 }");
    LeftFrame().EndPageProcess();
  }
  EXPECT_EQ(ToastText(), kEditorGivenUp);
  EXPECT_FALSE(LeftFrame().HasEditor());
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kSaved);
  EXPECT_EQ(ReadWholeFile(path), "类 Hello{ 第5版 }");
}

TEST_F(ProjectsTest, AfterASwapOfSidesSaveNeverWritesTheTranslation) {
  Start();
  const Text path = Project("Hello.ux", kHello);
  OpenFromHome(path);
  clock().AdvanceBy(1000);  // the Java text is in the right editor
  ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
  clock().AdvanceBy(1000);  // ... and now in the left one, over the source
  ASSERT_NE(LeftFrame().EditorText().find("public class"), Text::npos);
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kNotSaved);
  // Swapping back does not make the translation the project's text.
  ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kNotSaved);
  EXPECT_EQ(ReadWholeFile(path), kHello);

  // Opened while the right editor is the source: the next tick empties the
  // left editor, and no later save writes that over the project.
  ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
  ASSERT_EQ(g_sourceSide, "右边");
  OpenFromHome(path);
  clock().AdvanceBy(1000);
  EXPECT_EQ(LeftFrame().EditorText(), "\n");
  ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
  ASSERT_EQ(g_sourceSide, "左边");
  ToastGone();
  PressSave();
  EXPECT_EQ(ToastText(), kNotSaved);
  EXPECT_EQ(ReadWholeFile(path), kHello);

  // Two swaps between an open and a save leave the side as it was; only
  // the swap telling the project about itself can unbind it then.
  OpenFromHome(path);
  ASSERT_TRUE(EditorsHoldProject());
  NoteSourceSideSwapped();
  PressSave();
  EXPECT_EQ(ToastText(), kNotSaved);
  EXPECT_EQ(ReadWholeFile(path), kHello);
}

}  // namespace
}  // namespace ux::testing
