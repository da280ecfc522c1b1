// The forms and the handlers they name: every name bound once, every
// window's properties and the main window's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <iostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "forms/forms.h"
#include "ide/system_handlers.h"
#include "platform/runtime/handlers.h"
#include "platform/headless/headless_platform.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

using E = EventKind;
using K = UnitKind;

// Returns the first unit of the form whose name matches exactly, found by a linear walk over
// form.units, or nullptr when none matches; callers that dereference the result directly rely on
// an earlier assertion that the unit exists.
const UnitForm* FindUnit(const WindowForm& form, const std::string& name) {
  for (const auto& u : form.units)
    if (u.name == name) return &u;
  return nullptr;
}

// Collects every handler name the forms mention, from the window-level bindings and from each
// unit's bindings, across all windows of the catalog; the set drops repeats, so a handler bound
// from several places appears once.
std::set<std::string> HandlerNamesOfForms(const FormCatalog& forms) {
  std::set<std::string> names;
  for (const WindowForm* f : forms.all()) {
    for (const auto& b : f->events) names.insert(b.handler);
    for (const auto& u : f->units)
      for (const auto& b : u.events) names.insert(b.handler);
  }
  return names;
}

// ------------------------------------------------------------ handler table

TEST(SystemHandlersTest, EveryNameIsBoundExactlyOnce) {
  // A name bound twice aborts here.
  EXPECT_EXIT(
      {
        HandlerTable table;
        RegisterSystemHandlers(table);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Checks the forms against the registered table twice: once through the catalog's own Validate and
// once name by name, so a failure reports the exact handler that is absent.
TEST(SystemHandlersTest, EveryHandlerTheFormsNameIsBound) {
  HandlerTable table;
  RegisterSystemHandlers(table);
  // Validate is expected to report nothing, as an empty message, for the table that
  // RegisterSystemHandlers filled.
  EXPECT_EQ(SystemForms().Validate(table), "");
  // The streamed name makes each failing lookup say which handler the forms name but the table
  // lacks.
  for (const std::string& name : HandlerNamesOfForms(SystemForms()))
    EXPECT_NE(table.Find(name), nullptr) << name;
}

// ------------------------------------------------------------ windows

TEST(SystemFormsTest, WindowProperties) {
  // One expected window: its catalog name, its size, its border style and five flags, in the order
  // the rows below list them.
  struct Row {
    const char* name;
    int width, height;
    Border border;
    bool topmost, inTaskbar, escCloses, visible, movable;
  };
  // Thirteen rows; together with the size check below they must cover every window of the catalog.
  const Row rows[] = {
      {"MainWindow", 1391, 780, Border::Fixed, false, true, false, true, true},
      {"LeftEditorHost", 690, 531, Border::None, false, true, false, true, true},
      {"RightEditorHost", 541, 531, Border::Fixed, false, false, false, true, true},
      {"LabHost", 690, 531, Border::None, false, true, false, true, true},
      {"OutputWindow", 950, 637, Border::Fixed, false, true, true, true, true},
      {"SplashWindow", 521, 300, Border::None, true, false, false, true, false},
      {"ToastWindow", 288, 50, Border::DialogFrame, true, false, true, true, false},
      {"StartDialog", 604, 419, Border::Fixed, true, true, true, false, true},
      {"NewProjectDialog", 556, 328, Border::Fixed, false, true, true, true, true},
      {"PackageManagerWindow", 556, 536, Border::Fixed, false, true, true, true, true},
      {"SettingsWindow", 666, 418, Border::Fixed, true, true, true, true, true},
      {"ShortcutKeysWindow", 568, 441, Border::Fixed, false, true, true, true, true},
      {"CloseQuestionDialog", 420, 176, Border::Fixed, true, false, true, false, true},
  };
  // Matching the count catches a window added to the catalog without a row here, since the loop
  // only looks up the names it lists.
  ASSERT_EQ(SystemForms().all().size(), std::size(rows));
  for (const Row& r : rows) {
    // Tags every failure in this iteration with the window's name.
    SCOPED_TRACE(r.name);
    const WindowForm* f = SystemForms().Find(r.name);
    // Stops the test at the first window the catalog lacks, so the checks below never dereference
    // null.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, r.width);
    EXPECT_EQ(f->height, r.height);
    EXPECT_EQ(f->border, r.border);
    EXPECT_EQ(f->topmost, r.topmost);
    EXPECT_EQ(f->inTaskbar, r.inTaskbar);
    EXPECT_EQ(f->escCloses, r.escCloses);
    EXPECT_EQ(f->visible, r.visible);
    EXPECT_EQ(f->movable, r.movable);
    // Only MainWindow carries a title; every other window must have an empty Text.
    EXPECT_EQ(f->title, r.name == std::string("MainWindow") ? Text("Ux Java 中文编程") : Text());
  }
}

// Every event binding of every window, written out once more from the
// system's tables; "" is the window itself.
TEST(SystemFormsTest, EveryEventBindingIsPresentAndNoOther) {
  // One expected binding, compared as four strings once the event kind has been turned into its
  // name.
  struct B {
    const char* window;
    const char* unit;
    EventKind event;
    const char* handler;
  };
  // The same handler may appear under several units, as OnCloseQuestionStayButton does for two
  // buttons of CloseQuestionDialog; each such row is a separate key.
  const B expected[] = {
      {"MainWindow", "", E::Created, "OnMainWindowCreated"},
      {"MainWindow", "", E::Resized, "OnMainWindowResized"},
      {"MainWindow", "", E::Destroying, "OnMainWindowClosing"},
      {"MainWindow", "", E::GotFocus, "OnMainWindowGotFocus"},
      {"MainWindow", "", E::CloseAsked, "OnMainWindowCloseAsked"},
      {"MainWindow", "按钮EX1", E::Press, "OnTitleBarPressed"},
      {"MainWindow", "按钮EX1", E::DoubleClick, "OnTitleBarDoubleClick"},
      {"MainWindow", "标签EX20", E::Press, "OnTitleLabelPressed"},
      {"MainWindow", "标签EX20", E::DoubleClick, "OnTitleLabelDoubleClick"},
      {"MainWindow", "标签EX20", E::Click, "OnSaveHotkey"},
      {"MainWindow", "按钮EX19", E::Click, "OnMinimizeButtonClick"},
      {"MainWindow", "按钮EX18", E::Press, "OnMaximizeButtonClick"},
      {"MainWindow", "按钮EX17", E::Click, "OnCloseButtonClick"},
      {"MainWindow", "时钟2", E::Tick, "OnTranslateTimer"},
      {"MainWindow", "按钮EX4", E::Press, "OnToolbarNewButton"},
      {"MainWindow", "按钮EX5", E::Press, "BuildToCompileFolder"},
      {"MainWindow", "按钮EX6", E::Press, "RunCurrentProgram"},
      {"MainWindow", "按钮EX7", E::Press, "OnToolbarSaveButton"},
      {"MainWindow", "按钮EX8", E::Press, "StopRunningProgram"},
      {"MainWindow", "按钮EX9", E::Press, "OnToolbarPackagesButton"},
      {"MainWindow", "按钮EX10", E::Press, "OnToolbarSwapSidesButton"},
      {"MainWindow", "按钮EX11", E::Press, "OnToolbarHelpButton"},
      {"MainWindow", "按钮EX12", E::Press, "OnModuleButtonClick"},
      {"MainWindow", "按钮EX12", E::PointerEnter, "OnModuleButtonHover"},
      {"MainWindow", "按钮EX13", E::Click, "OnStoreButtonClick"},
      {"MainWindow", "按钮EX13", E::PointerEnter, "OnStoreButtonHover"},
      {"MainWindow", "按钮EX14", E::Click, "OnLabButtonClick"},
      {"MainWindow", "按钮EX14", E::PointerEnter, "OnLabButtonHover"},
      {"MainWindow", "按钮EX15", E::Click, "OnSettingsButtonClick"},
      {"MainWindow", "选择夹EX1", E::TabChanged, "OnMainTabChanged"},
      {"MainWindow", "标签EX2", E::Press, "OnHomeNewProjectLink"},
      {"MainWindow", "标签EX3", E::Press, "OnHomeOpenProjectLink"},
      {"MainWindow", "标签EX21", E::Press, "OnNewModuleLink"},
      {"MainWindow", "标签EX22", E::Press, "OnNewPluginLink"},
      {"MainWindow", "标签EX5", E::Press, "OnHomeExampleFirstProgram"},
      {"MainWindow", "标签EX23", E::Press, "OnHomeExampleOperators"},
      {"MainWindow", "标签EX25", E::Press, "OnHomeExampleTernary"},
      {"MainWindow", "标签EX24", E::Press, "OnHomeExampleObjects"},
      {"MainWindow", "标签EX26", E::Press, "OnHomeExamplePrintShapes"},
      {"MainWindow", "标签EX27", E::Press, "OnHomeExampleMethods"},
      {"MainWindow", "标签EX6", E::Press, "OnHomeMoreExamplesLink"},
      {"MainWindow", "标签EX8", E::Press, "OnTutorialDocsLink"},
      {"MainWindow", "标签EX9", E::Press, "OnChatAreaLink"},
      {"MainWindow", "标签EX35", E::Press, "OnBugLogLink"},
      {"MainWindow", "标签EX11", E::Press, "OnJdkDownloadLink"},
      {"MainWindow", "标签EX14", E::Press, "OnTutorialLink"},
      {"MainWindow", "标签EX17", E::Press, "OnShortcutSettingsLink"},
      {"MainWindow", "按钮EX23", E::Click, "OnDownloadUpdateButton"},
      {"MainWindow", "按钮EX28", E::Press, "OnUpdatePanelCloseButton"},
      {"MainWindow", "轮播1", E::Tick, "OnTipTimer1"},
      {"MainWindow", "轮播2", E::Tick, "OnTipTimer2"},
      {"MainWindow", "轮播3", E::Tick, "OnTipTimer3"},
      {"MainWindow", "编辑框EX1", E::Press, "OnOutputBoxPressed"},
      {"MainWindow", "编辑框EX1", E::Click, "OnOutputBoxClick"},
      {"MainWindow", "编辑框EX1", E::DoubleClick, "OnOutputDoubleClick"},
      {"MainWindow", "编辑框EX2", E::KeyDown, "OnCommandBoxKeyDown"},
      {"MainWindow", "编辑框EX2", E::Press, "OnCommandBoxPressed"},

      {"LeftEditorHost", "", E::Created, "OnLeftEditorHostCreated"},
      {"LeftEditorHost", "", E::Resized, "OnLeftEditorHostResized"},
      {"LeftEditorHost", "网页框", E::KeyDown, "OnLeftEditorKeyDown"},
      {"LeftEditorHost", "网页框", E::PageEnded, "OnLeftEditorPageEnded"},
      {"RightEditorHost", "", E::Created, "OnRightEditorHostCreated"},
      {"RightEditorHost", "网页框", E::PageEnded, "OnRightEditorPageEnded"},
      {"LabHost", "", E::Created, "OnLabHostCreated"},
      {"LabHost", "时钟1", E::Tick, "OnLabTextTimer"},
      {"LabHost", "网页框3", E::PageEnded, "OnLabEditorPageEnded"},

      {"OutputWindow", "", E::Created, "OnOutputWindowCreated"},
      {"OutputWindow", "", E::Resized, "OnOutputWindowResized"},
      {"OutputWindow", "按钮EX17", E::Click, "OnOutputWindowCloseButton"},

      {"SplashWindow", "计时", E::Tick, "OnSplashTimer"},
      {"ToastWindow", "时钟1", E::Tick, "OnToastTimer"},

      {"CloseQuestionDialog", "按钮EX1", E::Click, "OnCloseQuestionSaveButton"},
      {"CloseQuestionDialog", "按钮EX2", E::Click, "OnCloseQuestionDiscardButton"},
      {"CloseQuestionDialog", "按钮EX3", E::Click, "OnCloseQuestionStayButton"},
      {"CloseQuestionDialog", "按钮EX17", E::Click, "OnCloseQuestionStayButton"},
      {"StartDialog", "", E::Created, "OnStartDialogCreated"},
      {"StartDialog", "按钮_立即充值", E::Click, "OnStartDialogNewTile"},
      {"StartDialog", "按钮_立即充值1", E::Click, "OnStartDialogOpenTile"},
      {"StartDialog", "按钮_立即充值2", E::Click, "OnStartDialogLibraryTile"},
      {"StartDialog", "按钮_立即充值3", E::Click, "OnStartDialogPluginTile"},
      {"StartDialog", "列表框EX1", E::ItemChosen, "OnStartDialogExampleChosen"},
      {"StartDialog", "按钮EX17", E::Click, "OnStartDialogCloseButton"},

      {"NewProjectDialog", "", E::Created, "OnNewProjectDialogCreated"},
      {"NewProjectDialog", "", E::Press, "OnNewProjectDialogPressed"},
      {"NewProjectDialog", "按钮EX17", E::Click, "OnNewProjectDialogCloseButton"},
      {"NewProjectDialog", "项目名称", E::Press, "OnProjectNameBoxPressed"},
      {"NewProjectDialog", "类名", E::Press, "OnClassNameBoxPressed"},
      {"NewProjectDialog", "标签EX1", E::Press, "OnBrowseFolderLink"},
      {"NewProjectDialog", "按钮_立即充值", E::Click, "OnNewProjectCreateButton"},

      {"PackageManagerWindow", "", E::Created, "OnPackageManagerCreated"},
      {"PackageManagerWindow", "按钮EX17", E::Click, "OnPackageManagerCloseButton"},
      {"SettingsWindow", "按钮EX17", E::Click, "OnSettingsWindowCloseButton"},
      {"ShortcutKeysWindow", "项目名称", E::KeyDown, "OnShortcutKeyBoxKeyDown"},
      {"ShortcutKeysWindow", "按钮EX17", E::Click, "OnShortcutKeysCloseButton"},
  };
  using Key = std::tuple<std::string, std::string, std::string, std::string>;
  // Both sides are sets of (window, unit, event name, handler) tuples, so the order of bindings
  // within a form does not matter, and two identical bindings count as one on either side.
  std::set<Key> want, have;
  // EventName turns each kind into a string, so the tuple can be compared with what the forms hold
  // and printed in the failure messages.
  for (const B& b : expected) want.insert({b.window, b.unit, EventName(b.event), b.handler});
  for (const WindowForm* f : SystemForms().all()) {
    // Window-level bindings get an empty unit so they compare equal to the rows written with "".
    for (const auto& b : f->events) have.insert({f->name, "", EventName(b.event), b.handler});
    for (const auto& u : f->units)
      for (const auto& b : u.events) have.insert({f->name, u.name, EventName(b.event), b.handler});
  }
  // A key that is expected but absent is reported as missing, and the reverse pass then reports
  // every binding the forms have that no row lists; both passes run, so one test run shows all the
  // differences.
  for (const Key& k : want)
    if (!have.count(k))
      ADD_FAILURE() << "missing: " << std::get<0>(k) << "." << LocalToUtf8(std::get<1>(k)) << " "
                    << std::get<2>(k) << " -> " << std::get<3>(k);
  for (const Key& k : have)
    if (!want.count(k))
      ADD_FAILURE() << "unexpected: " << std::get<0>(k) << "." << LocalToUtf8(std::get<1>(k))
                    << " " << std::get<2>(k) << " -> " << std::get<3>(k);
}

// ------------------------------------------------------------ the main window

TEST(MainWindowFormTest, PlacesSizesParentsPagesAndShownFlags) {
  // One expected unit of the main window: its kind, its parent unit, its page, its position and
  // size, and the shown flag stored in the form.
  struct Row {
    const char* name;
    UnitKind kind;
    // Empty when the unit has no parent unit; rows below nest 按钮EX18 in 分组框EX1 and 标签EX30 in
    // 分组框EX3.
    const char* parent;
    // Rows whose parent is 选择夹EX1 use pages 1, 2, 3, 5 and 6, except 轮播2, which uses 0; all other
    // rows use 0.
    int page;
    int left, top, width, height;
    bool shown;
  };
  // Positions may be negative, as the left of -2 for 按钮EX29 shows.
  const Row rows[] = {
      {"窗口EX1", K::WindowEx, "", 0, 8, 8, 48, 48, true},
      {"按钮EX1", K::Button, "", 0, 0, 0, 1391, 30, true},
      {"图片框EX1", K::Picture, "", 0, 12, 6, 16, 19, true},
      {"标签EX20", K::Label, "", 0, 593, 7, 445, 17, true},
      {"分组框EX1", K::GroupBox, "", 0, 1287, 0, 104, 30, true},
      {"按钮EX18", K::Button, "分组框EX1", 0, 47, 6, 18, 18, true},
      {"时钟2", K::Timer, "", 0, 1112, 8, 26, 26, true},
      {"按钮EX2", K::Button, "", 0, 0, 30, 50, 726, true},
      {"按钮EX14", K::Button, "", 0, 9, 172, 34, 36, true},
      {"按钮EX20", K::Button, "", 0, 27, 710, 20, 20, true},
      {"选择夹EX1", K::TabControl, "", 0, 50, 31, 1340, 748, true},
      {"外形框1", K::ShapeBox, "", 0, 51, 67, 29, 37, false},
      {"外形框2", K::ShapeBox, "", 0, 1344, 67, 47, 45, false},
      {"外形框3", K::ShapeBox, "", 0, 1256, 72, 56, 48, false},
      {"按钮EX16", K::Button, "", 0, 0, 756, 1390, 23, true},
      {"标签EX31", K::Label, "", 0, 5, 759, 1123, 17, true},
      {"标签EX19", K::Label, "", 0, 1135, 759, 248, 17, true},
      {"状态条1", K::StatusBar, "", 0, 0, 760, 1391, 20, true},
      {"标签EX27", K::Label, "选择夹EX1", 1, 64, 433, 184, 17, true},
      {"标签EX17", K::Label, "选择夹EX1", 1, 824, 367, 93, 17, true},
      {"标签EX29", K::Label, "选择夹EX1", 1, 584, 544, 486, 65, true},
      {"按钮EX22", K::Button, "选择夹EX1", 1, 568, 537, 520, 80, true},
      {"分组框EX3", K::GroupBox, "选择夹EX1", 1, 911, 519, 416, 192, false},
      {"标签EX30", K::Label, "分组框EX3", 0, 8, 8, 400, 132, true},
      {"按钮EX28", K::Button, "分组框EX3", 0, 224, 152, 80, 25, true},
      {"按钮EX29", K::Button, "选择夹EX1", 1, -2, 140, 144, 40, false},
      {"轮播2", K::Timer, "选择夹EX1", 0, 366, 657, 26, 26, true},
      {"按钮EX27", K::Button, "选择夹EX1", 2, 832, 416, 448, 176, true},
      {"标签EX33", K::Label, "选择夹EX1", 2, 96, 376, 448, 32, true},
      {"分组框EX2", K::GroupBox, "选择夹EX1", 3, 1, 587, 1338, 137, true},
      {"编辑框EX1", K::EditEx, "分组框EX2", 0, 0, 8, 1338, 129, true},
      {"编辑框EX2", K::EditEx, "分组框EX2", 0, 613, 45, 720, 64, false},
      {"按钮EX30", K::Button, "选择夹EX1", 5, 22, 48, 640, 153, true},
      {"标签EX36", K::Label, "选择夹EX1", 6, 14, 49, 272, 56, true},
  };
  // Reads the form data directly, with no runtime involved, so shown here is the flag stored in
  // the form and not what a user would see.
  const WindowForm& f = MainWindowForm();
  for (const Row& r : rows) {
    SCOPED_TRACE(LocalToUtf8(r.name));
    const UnitForm* u = FindUnit(f, r.name);
    // A missing unit ends the test here, before any of its fields are read.
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->kind, r.kind);
    EXPECT_EQ(u->parent, r.parent);
    EXPECT_EQ(u->page, r.page);
    EXPECT_EQ(u->left, r.left);
    EXPECT_EQ(u->top, r.top);
    EXPECT_EQ(u->width, r.width);
    EXPECT_EQ(u->height, r.height);
    EXPECT_EQ(u->shown, r.shown);
  }
  // These three units appear in the rows above, so the assertion in the loop has already proved
  // they exist before they are dereferenced here.
  EXPECT_TRUE(FindUnit(f, "编辑框EX1")->multiline);
  EXPECT_FALSE(FindUnit(f, "编辑框EX2")->multiline);
  EXPECT_EQ(FindUnit(f, "图片框EX1")->picture, "images/logo.gif");
}

// Checks the tab page titles, the timer intervals and the eight toolbar buttons laid out in one
// row.
TEST(MainWindowFormTest, PagesTimersAndToolbar) {
  const WindowForm& f = MainWindowForm();
  // Six titles, the third of them empty; the whole vector is compared, so a seventh page would
  // fail the check.
  EXPECT_EQ(FindUnit(f, "选择夹EX1")->pageTitles,
            (std::vector<Text>{"启动页", "帮助", "", "项目要求", "语言库", "插件"}));
  // Only the first tip timer runs from the form.
  EXPECT_EQ(FindUnit(f, "轮播1")->interval, 3000);
  EXPECT_EQ(FindUnit(f, "轮播2")->interval, 0);
  EXPECT_EQ(FindUnit(f, "轮播3")->interval, 0);
  // 时钟2, the unit bound to OnTranslateTimer, has an interval of 1000.
  EXPECT_EQ(FindUnit(f, "时钟2")->interval, 1000);

  // names and captions are parallel arrays indexed by n, and the loop bound of 8 is their length.
  const char* const names[] = {"按钮EX4", "按钮EX5", "按钮EX6", "按钮EX7",
                               "按钮EX8", "按钮EX9", "按钮EX10", "按钮EX11"};
  const char* const captions[] = {"新建", "编译", "运行", "保存", "结束", "插件", "转换", "帮助"};
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    const UnitForm* u = FindUnit(f, names[n]);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->parent, "");
    // The buttons are 60 wide and start every 61 pixels from 38, leaving one pixel between
    // neighbours: n = 0 gives 38, n = 1 gives 99, and the last, n = 7, gives 465, so it ends at
    // 525.
    EXPECT_EQ(u->left, 38 + 61 * n);
    EXPECT_EQ(u->top, 0);
    EXPECT_EQ(u->width, 60);
    EXPECT_EQ(u->height, 30);
    EXPECT_EQ(u->text, captions[n]);
    // Asserted rather than expected, so events[0] below is read only when that single binding
    // exists.
    ASSERT_EQ(u->events.size(), 1u);
    EXPECT_EQ(u->events[0].event, E::Press);  // on left button down, not on click
  }
}

TEST(MainWindowFormTest, TextsAndFonts) {
  const WindowForm& f = MainWindowForm();
  // The title label holds a fixed head, then a number, then a line break; the number is checked
  // for its shape only, not for its value.
  const Text title = FindUnit(f, "标签EX20")->text;
  const Text head = "Ux Java 全中文编程 内测版 v1.1.0    Qq群 - ";
  // At least one byte must lie between the head and the closing "\r\n": with a head of size h, the
  // title must be longer than h + 2, which also keeps the substr calls below in range.
  ASSERT_GT(title.size(), head.size() + 2);
  EXPECT_EQ(title.substr(0, head.size()), head);
  EXPECT_EQ(title.substr(title.size() - 2), "\r\n");
  // The middle part runs from the end of the head to two bytes before the end of the title.
  const Text number = title.substr(head.size(), title.size() - head.size() - 2);
  // find_first_not_of returns npos only when every byte is an ASCII digit; an empty number was
  // already ruled out above.
  EXPECT_EQ(number.find_first_not_of("0123456789"), Text::npos) << number;

  // Texts are compared byte for byte, so the spaces between the characters are part of what the
  // form must hold.
  EXPECT_EQ(FindUnit(f, "标签EX31")->text,
            "温馨提示：按 F5 可以快速清空内容哦   [ 请 支 持 正 版 ， 盗 版 可 能 会 导 致 编 译 "
            "出 错 并 且 留 有 后 门 的 风 险 ]");
  EXPECT_EQ(FindUnit(f, "标签EX29")->text, "欢迎使用 Ux Java 全中文编程\r\n");
  EXPECT_EQ(FindUnit(f, "标签EX8")->text, "教程文档 | 语法规范");
  EXPECT_EQ(FindUnit(f, "标签EX30")->text, "错 误 001");
  EXPECT_EQ(FindUnit(f, "按钮EX29")->text, "错误！");
  EXPECT_EQ(FindUnit(f, "编辑框EX2")->text, "双击弹出 单击输入指令");
  EXPECT_EQ(FindUnit(f, "按钮EX26")->text, "加Q群进行交流,或者到官方论坛进行发帖-www.uxjava.cn");
  EXPECT_EQ(FindUnit(f, "按钮EX30")->text,
            "由于时间关系，语言库还未达到预期效果，将会在下一个版本启用，更多的扩展性");
  EXPECT_EQ(FindUnit(f, "按钮EX20")->text, "1");
  // 标签EX19 holds no text in the form, even though the loaded-window test expects it to be visible.
  EXPECT_EQ(FindUnit(f, "标签EX19")->text, "");

  // Each font face is paired with the units that must use it; a unit absent from every list is not
  // checked.
  const std::vector<std::pair<FontFace, std::vector<const char*>>> fonts = {
      {FontFace::YaHeiLight,
       {"标签EX1", "标签EX4", "标签EX7", "标签EX10", "标签EX15", "标签EX28", "标签EX36",
        "按钮EX24", "按钮EX25", "按钮EX26", "按钮EX27", "按钮EX30", "按钮EX23", "按钮EX28",
        "编辑框EX2"}},
      {FontFace::SimSun,
       {"按钮EX1", "按钮EX2", "按钮EX3", "按钮EX12", "按钮EX13", "按钮EX14", "按钮EX15",
        "按钮EX16", "按钮EX17", "按钮EX18", "按钮EX19", "按钮EX20", "按钮EX21", "按钮EX22"}},
      {FontFace::YaHei,
       {"标签EX20", "标签EX2", "标签EX29", "标签EX31", "标签EX18", "按钮EX4", "按钮EX11",
        "选择夹EX1", "编辑框EX1", "按钮EX29"}},
  };
  // ASSERT_NE aborts the whole test at the first missing unit, so no later unit or face is checked
  // after one is missing.
  for (const auto& [face, units] : fonts) {
    for (const char* name : units) {
      SCOPED_TRACE(LocalToUtf8(name));
      const UnitForm* u = FindUnit(f, name);
      ASSERT_NE(u, nullptr);
      EXPECT_EQ(u->font, face);
    }
  }
}

// The form loaded into the runtime, with every handler a no-op so that
// only the form's data decides what is seen.
class LoadedMainWindowTest : public ::testing::Test {
 protected:
  // Binds each handler the forms name to a lambda that does nothing, then builds a runtime over
  // the headless platform and loads only the main window.
  LoadedMainWindowTest() {
    for (const std::string& name : HandlerNamesOfForms(SystemForms())) handlers.Add(name, [] {});
    runtime = std::make_unique<Runtime>(platform, SystemForms(), handlers);
    // Loading happens in the fixture, so each test starts from the state right after the load.
    runtime->Load("MainWindow");
  }
  // Asks the runtime, not the form, whether a unit of the loaded main window is visible, so the
  // answer can differ from the form's own shown flag.
  bool Visible(const char* unit) { return runtime->U("MainWindow", unit).Visible(); }

  // Declared before runtime, so both the table and the platform are built before it and destroyed
  // after it.
  HandlerTable handlers;
  HeadlessPlatform platform;
  std::unique_ptr<Runtime> runtime;
};

TEST_F(LoadedMainWindowTest, RightAfterLoadingOnlyTheHomePageAndTheFrameShow) {
  // Right after loading, the tab control is on page 1.
  EXPECT_EQ(runtime->U("MainWindow", "选择夹EX1").currentPage(), 1);
  // Several of these have their shown flag set in the form, such as 标签EX30 and 编辑框EX1; their
  // parent group boxes are hidden or sit on page 3, and 按钮EX30 itself sits on page 5.
  for (const char* hidden : {"分组框EX3", "标签EX30", "按钮EX23", "编辑框EX2", "按钮EX29",
                             "外形框1", "外形框2", "外形框3", "按钮EX24", "分组框EX2",
                             "编辑框EX1", "按钮EX30", "标签EX36"}) {
    SCOPED_TRACE(LocalToUtf8(hidden));
    EXPECT_FALSE(Visible(hidden));
  }
  // 标签EX29 and 标签EX17 belong to page 1, so seeing them confirms that page 1 is the page in view.
  for (const char* shown : {"按钮EX1", "标签EX20", "按钮EX4", "按钮EX11", "按钮EX19", "按钮EX2",
                            "按钮EX15", "按钮EX16", "标签EX31", "标签EX19", "标签EX1",
                            "标签EX29", "标签EX17"}) {
    SCOPED_TRACE(LocalToUtf8(shown));
    EXPECT_TRUE(Visible(shown));
  }
}

// Switches pages as a user would and checks that the units of the chosen page appear while those
// of the other pages go away.
TEST_F(LoadedMainWindowTest, EachPageShowsOnlyItsOwnUnits) {
  struct Case {
    int page;
    std::vector<const char*> shown, hidden;
  };
  // Each case lists the units expected shown and those expected hidden on its page; page 3 hides
  // 编辑框EX2 even though its group box shows, and its own shown flag is false in the form.
  const Case cases[] = {
      {2, {"标签EX18", "按钮EX24", "按钮EX27"}, {"标签EX1", "标签EX29", "分组框EX2", "按钮EX30"}},
      {3, {"分组框EX2", "编辑框EX1"}, {"编辑框EX2", "标签EX2", "按钮EX25"}},
      {5, {"按钮EX30"}, {"标签EX36", "分组框EX2", "标签EX12"}},
      {6, {"标签EX36"}, {"按钮EX30", "按钮EX26"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // The cases run one after another on the same runtime, so each switch starts from the page the
    // previous case chose.
    runtime->UserSelectedPage("MainWindow", "选择夹EX1", c.page);
    for (const char* u : c.shown) EXPECT_TRUE(Visible(u)) << LocalToUtf8(u);
    for (const char* u : c.hidden) EXPECT_FALSE(Visible(u)) << LocalToUtf8(u);
    // The frame of the window stays on every page.
    for (const char* u : {"按钮EX1", "按钮EX7", "按钮EX12", "标签EX31", "分组框EX1"})
      EXPECT_TRUE(Visible(u)) << LocalToUtf8(u);
  }
}

// Replaces only the tip timer handlers with recorders and counts how often each one fires on the
// headless clock.
TEST(MainWindowTimersTest, OnlyTheFirstTipTimerTicks) {
  std::vector<std::string> ticks;
  HandlerTable handlers;
  for (const std::string& name : HandlerNamesOfForms(SystemForms())) {
    // rfind with position 0 can only match at the start, so this tests for the prefix.
    if (name.rfind("OnTipTimer", 0) == 0)
      handlers.Add(name, Handler([&ticks, name](const EventArgs&) {
                     ticks.push_back(name);
                     return true;
                   }));
    else
      handlers.Add(name, [] {});
  }
  HeadlessPlatform platform;
  Runtime runtime(platform, SystemForms(), handlers);
  runtime.Load("MainWindow");
  // One short of the 3000 interval of 轮播1, so nothing has fired yet.
  platform.clock().AdvanceBy(2999);
  EXPECT_TRUE(ticks.empty());
  // The clock now stands at 2999 + 6001 = 9000, so 轮播1 fires at 3000, 6000 and 9000, three times
  // in all, while 轮播2 and 轮播3, with an interval of 0, never fire.
  platform.clock().AdvanceBy(6001);
  EXPECT_EQ(ticks, (std::vector<std::string>{"OnTipTimer1", "OnTipTimer1", "OnTipTimer1"}));
}

// ------------------------------------------------------------ other windows

TEST(SystemFormsTest, UnitsOfTheSmallerWindows) {
  // One expected unit of a smaller window: its window, its name, its kind, its place and size, and
  // its initial text.
  struct Row {
    const char* window;
    const char* unit;
    UnitKind kind;
    int left, top, width, height;
    const char* text;
  };
  // The same unit name can appear in several windows, such as 网页框 or 按钮EX17, so each row names its
  // window as well.
  const Row rows[] = {
      {"LeftEditorHost", "网页框", K::WebFrame, 2, 2, 667, 514, ""},
      {"RightEditorHost", "网页框", K::WebFrame, 2, 2, 537, 526, ""},
      {"LabHost", "网页框3", K::WebFrame, 2, 2, 667, 514, ""},
      {"LabHost", "窗口EX1", K::WindowEx, 8, 8, 48, 48, ""},
      {"OutputWindow", "按钮EX17", K::Button, 15, 8, 18, 18, ""},
      {"OutputWindow", "编辑框1", K::Edit, 16, 37, 918, 588, ""},
      {"SplashWindow", "动画", K::Picture, 3, 2, 516, 296, ""},
      {"SplashWindow", "动画框美化", K::WindowEx, 0, 0, 48, 48, ""},
      {"ToastWindow", "标签EX2", K::Label, 24, 16, 248, 17, ""},
      {"StartDialog", "按钮_立即充值3", K::Button, 202, 217, 137, 153, "插件"},
      {"StartDialog", "列表框EX1", K::ListBox, 358, 49, 200, 321, ""},
      {"StartDialog", "图片框_顶部蓝色条", K::Picture, 1, 0, 601, 4, ""},
      {"NewProjectDialog", "类名", K::EditEx, 24, 132, 504, 40,
       "类名 - 建议使用英文 - 不可使用特殊符号"},
      {"NewProjectDialog", "项目名称", K::EditEx, 24, 64, 504, 40,
       "项目名称 - 为空则不创建工程文件夹"},
      {"NewProjectDialog", "标签EX1", K::Label, 457, 208, 64, 24, "浏览"},
      {"NewProjectDialog", "按钮_立即充值", K::Button, 368, 272, 160, 40, "创 建"},
      {"PackageManagerWindow", "列表框EX1", K::ListBox, 10, 40, 536, 429, ""},
      {"PackageManagerWindow", "通用对话框1", K::FileDialog, 440, 504, 26, 26, ""},
      {"SettingsWindow", "选择框EX1", K::CheckBox, 14, 56, 208, 32, " 5分钟自动保存"},
      {"SettingsWindow", "选择框EX18", K::CheckBox, 14, 201, 208, 32, "自定义"},
      {"SettingsWindow", "选择框EX9", K::CheckBox, 446, 56, 208, 32, " 默认语言库/插件"},
      {"SettingsWindow", "图片框_顶部蓝色条", K::Picture, 3, -1, 663, 4, ""},
      {"SettingsWindow", "窗口EX1", K::WindowEx, 128, 112, 48, 48, ""},
      {"ShortcutKeysWindow", "标签EX2", K::Label, 32, 16, 72, 32, "快捷键"},
      {"ShortcutKeysWindow", "项目名称11", K::EditEx, 32, 327, 176, 40, "Ctrl"},
      {"ShortcutKeysWindow", "标签EX13", K::Label, 212, 330, 24, 32, "+"},
      {"ShortcutKeysWindow", "项目名称10", K::EditEx, 240, 327, 176, 40, "s"},
      {"ShortcutKeysWindow", "标签EX12", K::Label, 436, 329, 76, 32, "保存"},
      {"ShortcutKeysWindow", "标签EX14", K::Label, 436, 380, 76, 32, "搜索"},
      {"ShortcutKeysWindow", "按钮EX17", K::Button, 535, 7, 18, 18, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.window) + "." + LocalToUtf8(r.unit));
    const WindowForm* f = SystemForms().Find(r.window);
    ASSERT_NE(f, nullptr);
    const UnitForm* u = FindUnit(*f, r.unit);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->kind, r.kind);
    // Every unit listed here sits directly on its window, with no parent unit.
    EXPECT_EQ(u->parent, "");
    EXPECT_EQ(u->left, r.left);
    EXPECT_EQ(u->top, r.top);
    EXPECT_EQ(u->width, r.width);
    EXPECT_EQ(u->height, r.height);
    EXPECT_EQ(u->text, r.text);
  }

  // 编辑框1 is among the rows above, so the loop has already proved it exists.
  const UnitForm& box = *FindUnit(OutputWindowForm(), "编辑框1");
  // The four flags are joined in one expectation, so a failure does not tell which of them is
  // false.
  EXPECT_TRUE(box.multiline && box.readOnly && box.scrollBars && box.tabStop);
  EXPECT_FALSE(box.wordWrap);
  EXPECT_TRUE(box.hasColours);
  EXPECT_EQ(box.foreground, 0xFFFFFFu);
  EXPECT_EQ(box.background, 0x333333u);
  EXPECT_EQ(box.font, FontFace::YaHei);
  EXPECT_EQ(box.fontSize, 16);

  EXPECT_TRUE(FindUnit(LeftEditorHostForm(), "网页框")->tabStop);
  EXPECT_EQ(FindUnit(SplashWindowForm(), "动画")->picture, "images/splash.gif");
  EXPECT_EQ(FindUnit(SplashWindowForm(), "计时")->interval, 4000);
  EXPECT_EQ(FindUnit(ToastWindowForm(), "时钟1")->interval, 2000);
  // The file dialogs of the two windows share the name 通用对话框1 but carry different filters.
  EXPECT_EQ(FindUnit(StartDialogForm(), "通用对话框1")->filter, "*ux");
  EXPECT_EQ(FindUnit(PackageManagerWindowForm(), "通用对话框1")->filter, "*文件夹");

  // Exactly the three first boxes of the columns are ticked.
  std::set<std::string> ticked;
  // Only check boxes whose checked flag is set are collected.
  for (const auto& u : SettingsWindowForm().units)
    if (u.kind == K::CheckBox && u.checked) ticked.insert(u.name);
  EXPECT_EQ(ticked, (std::set<std::string>{"选择框EX1", "选择框EX6", "选择框EX9"}));
  // Adding the bool counts one for each check box.
  int boxes = 0;
  for (const auto& u : SettingsWindowForm().units) boxes += u.kind == K::CheckBox;
  // Eighteen boxes in all, of which the three above are ticked.
  EXPECT_EQ(boxes, 18);
}

}  // namespace
}  // namespace ux
