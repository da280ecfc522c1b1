// The package manager's lists of libraries and plug-ins from the folders.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ide/package_windows.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

// Suffix after every listed path; Item builds the expected entries with it.
const char* const kMark = " [ 启 用 ]";

// Matching ignores letter case, and "*" spans any run including dots; "?" takes one character, a
// two-byte one counted whole; the pattern must cover the whole name, so "a.uxy.bak" fails "*.uxy"
// while "noext" passes "*.*".
TEST(FilePatternTest, MatchesLikeAFileSearch) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"a.uxy", "*.uxy", true},
      {"A.UXY", "*.uxy", true},
      {".uxy", "*.uxy", true},
      {"a.b.uxy", "*.uxy", true},
      {"库.uxy", "*.uxy", true},
      {"a.uxyz", "*.uxy", false},
      {"a.uxy.bak", "*.uxy", false},
      {"a.uxc", "*.uxy", false},
      {"uxy", "*.uxy", false},
      {"noext", "*.*", true},
      {"noext", "*", true},
      {"库.uxy", "?.uxy", true},  // a two-byte character is one character
      {"ab.uxy", "?.uxy", false},
      {"abcbd", "a*b*d", true},
      {"abcbx", "a*b*d", false},
      {"ABC", "abc", true},
      {"库", "库", true},
      {"库", "序", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

class PackageWindowsTest : public SystemTest {
 protected:
  // A file under the program's folder, its folders made on the way.
  void Put(const Text& relative) {
    // Each part before a slash becomes a folder under folder_; MakeDirectory's result is not
    // checked, so folders made earlier are simply reused.
    Text path = folder_;
    std::size_t from = 0, slash = 0;
    while ((slash = relative.find('/', from)) != Text::npos) {
      path += "/" + relative.substr(from, slash - from);
      MakeDirectory(path);
      from = slash + 1;
    }
    // A path ending in "/" makes folders only, as "语言库/empty/" does.
    if (from < relative.size()) {
      ASSERT_TRUE(WriteWholeFile(path + "/" + relative.substr(from), "x"));
    }
  }
  Text Item(const Text& relative) { return folder_ + "/" + relative + kMark; }
  // Opens the package window from the toolbar; `inside` acts as the user
  // while it is open, then its close button closes it.
  std::vector<Text> OpenPackages(const std::function<void()>& inside = [] {}) {
    std::vector<Text> items;
    bool ran = false;
    // The callback runs inside the modal wait that the press below starts; that press returns only
    // once the click here closes the window, so items is what the list showed at 10 ms.
    clock().At(10, [&] {
      EXPECT_FALSE(ui().W("MainWindow").enabled());
      items = ui().U("PackageManagerWindow", "列表框EX1").items();
      inside();
      ran = true;
      ui().UserEvent("PackageManagerWindow", "按钮EX17", EventKind::Click);
    });
    ui().UserEvent("MainWindow", "按钮EX9", EventKind::Press);
    // Without this check a callback that never ran would leave items empty and could pass an
    // empty-list expectation by accident.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(ui().IsLoaded("PackageManagerWindow"));
    EXPECT_TRUE(ui().W("MainWindow").enabled());
    return items;
  }
};

// Matching files of a folder come first by name, then each subfolder is listed whole in name
// order; .txt files, the empty folder, the .uxy under 插件 and the top-level z.uxy are all left out.
TEST_F(PackageWindowsTest, ListsLibrariesThenPlugInsDepthFirstByName) {
  StartProgram();
  for (const char* f : {"语言库/b.uxy", "语言库/A.UXY", "语言库/.hidden.uxy", "语言库/readme.txt",
                        "语言库/sub/c.uxy", "语言库/sub/deeper/d.uxy", "语言库/x.uxy/e.uxy",
                        "语言库/Alpha/f.uxy", "语言库/empty/", "插件/y.uxc", "插件/tools/x.uxc",
                        "插件/also.uxy", "z.uxy"})
    Put(f);
  const std::vector<Text> expected = {
      Item("语言库/.hidden.uxy"),
      Item("语言库/A.UXY"),
      Item("语言库/b.uxy"),
      Item("语言库/Alpha/f.uxy"),
      Item("语言库/sub/c.uxy"),
      Item("语言库/sub/deeper/d.uxy"),
      Item("语言库/x.uxy/e.uxy"),  // a folder that matches is searched, not listed
      Item("插件/y.uxc"),
      Item("插件/tools/x.uxc"),
  };
  // The same list twice shows that the first opening's items are not kept and appended to.
  EXPECT_EQ(OpenPackages(), expected);
  // A second opening lists everything again into a fresh list.
  EXPECT_EQ(OpenPackages(), expected);
}

TEST_F(PackageWindowsTest, NoFoldersGiveAnEmptyListAndNoMessage) {
  StartProgram();
  EXPECT_EQ(OpenPackages(), std::vector<Text>{});
  EXPECT_TRUE(platform_.messageBoxes.empty());
}

// An empty pattern lists every file, and a folder given without a closing slash still gets one
// before each name; an empty folder adds nothing and shows one error box instead.
TEST_F(PackageWindowsTest, EmptyPatternAndFolderWithoutClosingSlash) {
  StartProgram();
  Put("other/one.txt");
  Put("other/in/two");
  std::vector<Text> added;
  OpenPackages([&] {
    ListFilesRecursive(folder_ + "/other", "");
    added = ui().U("PackageManagerWindow", "列表框EX1").items();
    ListFilesRecursive("", "*.uxy");
  });
  EXPECT_EQ(added, (std::vector<Text>{Item("other/one.txt"), Item("other/in/two")}));
  ASSERT_EQ(platform_.messageBoxes.size(), 1u);
  EXPECT_EQ(platform_.messageBoxes[0].first, "请选择欲寻找的目录");
  EXPECT_EQ(platform_.messageBoxes[0].second, "错误");
}

// 30 folders of 100 matching and 100 other files give 3000 items, then a chain 150 levels deep
// adds one leaf each; zz sorts after d29, and each leaf comes before its deeper folder.
TEST_F(PackageWindowsTest, ThousandsOfFilesAndDeepNesting) {
  StartProgram();
  std::vector<Text> expected;
  char name[64];
  for (int d = 0; d < 30; ++d) {
    for (int f = 0; f < 100; ++f) {
      // Zero padding keeps name order equal to numeric order, so expected is filled in list order.
      std::snprintf(name, sizeof name, "语言库/d%02d/f%03d.uxy", d, f);
      Put(name);
      expected.push_back(Item(name));
      std::snprintf(name, sizeof name, "语言库/d%02d/f%03d.txt", d, f);
      Put(name);
    }
  }
  Text chain = "语言库/zz";
  for (int level = 0; level < 150; ++level) {
    chain += "/n";
    Put(chain + "/leaf.uxy");
    expected.push_back(Item(chain + "/leaf.uxy"));
  }
  const std::vector<Text> items = OpenPackages();
  EXPECT_EQ(items.size(), expected.size());
  EXPECT_EQ(items, expected);
}

TEST_F(PackageWindowsTest, EventsAreHandledBetweenSubfolders) {
  StartProgram();
  for (const char* f : {"语言库/a/1.uxy", "语言库/b/2.uxy", "语言库/c/3.uxy"}) Put(f);
  std::size_t seen = 0;
  // Posted work runs at the listing's first event pause, after subfolder a.
  clock().Post([&] { seen = ui().U("PackageManagerWindow", "列表框EX1").items().size(); });
  OpenPackages();
  EXPECT_EQ(seen, 1u);  // after the first subfolder, before the second

  // Closing the window while it is still listing ends the listing.
  clock().Post([&] { ui().UserEvent("PackageManagerWindow", "按钮EX17", EventKind::Click); });
  ui().UserEvent("MainWindow", "按钮EX9", EventKind::Press);
  EXPECT_FALSE(ui().IsLoaded("PackageManagerWindow"));
  EXPECT_TRUE(ui().W("MainWindow").enabled());
}

TEST_F(PackageWindowsTest, SettingsWindowIsNotModalAndOpensOnce) {
  StartProgram();
  ui().UserEvent("MainWindow", "按钮EX15", EventKind::Click);
  ASSERT_TRUE(ui().IsLoaded("SettingsWindow"));
  EXPECT_TRUE(ui().W("MainWindow").enabled());
  Unit& box = ui().U("SettingsWindow", "选择框EX2");
  EXPECT_FALSE(box.checked());
  box.CheckedByUser(true);
  ui().UserEvent("MainWindow", "按钮EX15", EventKind::Click);
  EXPECT_TRUE(ui().U("SettingsWindow", "选择框EX2").checked());  // the same window
  ui().UserEvent("SettingsWindow", "按钮EX17", EventKind::Click);
  EXPECT_FALSE(ui().IsLoaded("SettingsWindow"));
  ui().UserEvent("MainWindow", "按钮EX15", EventKind::Click);
  // The reopened window starts unchecked, so closing discards it rather than hiding it.
  EXPECT_FALSE(ui().U("SettingsWindow", "选择框EX2").checked());  // nothing was kept
}

TEST_F(PackageWindowsTest, ShortcutKeysWindowIsModal) {
  StartProgram();
  bool ran = false;
  clock().At(10, [&] {
    EXPECT_FALSE(ui().W("MainWindow").enabled());
    // A key in the first modifier box is kept for the box and does nothing.
    EXPECT_TRUE(ui().UserKey("ShortcutKeysWindow", "项目名称", 65, 0));
    EXPECT_EQ(ui().U("ShortcutKeysWindow", "项目名称").text(), "Ctrl");
    EXPECT_TRUE(ui().IsLoaded("ShortcutKeysWindow"));
    ran = true;
    ui().UserEvent("ShortcutKeysWindow", "按钮EX17", EventKind::Click);
  });
  ui().UserEvent("MainWindow", "标签EX17", EventKind::Press);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ui().IsLoaded("ShortcutKeysWindow"));
  EXPECT_TRUE(ui().W("MainWindow").enabled());
}

}  // namespace
}  // namespace ux::testing
