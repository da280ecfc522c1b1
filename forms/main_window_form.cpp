// The main window's form: the home, editor and help pages, the left strip,
// the toolbar, the console group and the timers.
#include <string>

#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {
namespace {

using E = EventKind;
using F = FontFace;
using K = UnitKind;

// Name of the tab control; every unit placed on a page or on the control itself refers to it
// through In(kTab, ...), so renaming it here moves them all together.
constexpr const char* kTab = "选择夹EX1";
// The console keeps the newest megabyte of what the shell prints: a program
// that never stops printing must not take the machine's memory.
constexpr std::size_t kConsoleKeepBytes = 1000 * 1000;

// Button sets no font, Label gives YaHei and Heading gives YaHeiLight; each returns a fresh unit
// that the caller then places and captions with the chained setters.
UnitForm Button(const char* name) { return MakeUnit(name, K::Button); }
UnitForm Label(const char* name) { return MakeUnit(name, K::Label).Font(F::YaHei); }
UnitForm Heading(const char* name) { return MakeUnit(name, K::Label).Font(F::YaHeiLight); }
// Caption-less buttons: backgrounds, panels and icons.
UnitForm Plain(const char* name) { return Button(name).Font(F::SimSun); }

// Builds the title label's caption by joining the version line, four spaces, the group prefix and
// kChatGroupNumber, and ends it with a CR LF pair.
Text TitleLabelText() {
  return Text("Ux Java 全中文编程 内测版 v1.1.0") + "    " + "Qq群 - " + kChatGroupNumber + "\r\n";
}

// Adds the top bar in stacking order: the skin layer, then the full-width bar button, then the
// logo, title label and translate timer over it, then the toolbar and finally the window-button
// group.
void AddTitleBarAndToolbar(std::vector<UnitForm>& u) {
  u.push_back(form_parts::SkinLayer());
  // Spans the whole window width of 1391, so a press on any bare part of the bar reaches
  // OnTitleBarPressed; units listed after it lie over it and take their own presses.
  u.push_back(Plain("按钮EX1").At(0, 0, 1391, 30)
                  .On(E::Press, "OnTitleBarPressed")
                  .On(E::DoubleClick, "OnTitleBarDoubleClick"));
  u.push_back(MakeUnit("图片框EX1", K::Picture).At(12, 6, 16, 19).Image("images/logo.gif"));
  // Its click is what the system-wide Ctrl+S raises.
  u.push_back(Label("标签EX20").At(593, 7, 445, 17).Caption(TitleLabelText())
                  .On(E::Press, "OnTitleLabelPressed")
                  .On(E::DoubleClick, "OnTitleLabelDoubleClick")
                  .On(E::Click, "OnSaveHotkey"));
  // Ticks every 1000 ms into OnTranslateTimer; its place and size only fix where it sits in the
  // designer.
  u.push_back(MakeUnit("时钟2", K::Timer).At(1112, 8, 26, 26).Every(1000)
                  .On(E::Tick, "OnTranslateTimer"));

  // The toolbar acts on left button down, not on click.
  struct Tool {
    const char* name;
    const char* caption;
    const char* handler;
  };
  // The order of the table is the left-to-right order on the bar, and each handler is bound to
  // Press.
  static const Tool kTools[] = {
      {"按钮EX4", "新建", "OnToolbarNewButton"},
      {"按钮EX5", "编译", "BuildToCompileFolder"},
      {"按钮EX6", "运行", "RunCurrentProgram"},
      {"按钮EX7", "保存", "OnToolbarSaveButton"},
      {"按钮EX8", "结束", "StopRunningProgram"},
      {"按钮EX9", "插件", "OnToolbarPackagesButton"},
      {"按钮EX10", "转换", "OnToolbarSwapSidesButton"},
      {"按钮EX11", "帮助", "OnToolbarHelpButton"},
  };
  // Each tool is 60 wide and the next one starts 61 further on, leaving a one-pixel gap: the first
  // sits at 38, the second at 99, and the eighth at 38 + 7 * 61 = 465, ending at 525.
  int left = 38;
  for (const Tool& t : kTools) {
    u.push_back(Button(t.name).At(left, 0, 60, 30).Caption(t.caption).Font(F::YaHei)
                    .On(E::Press, t.handler));
    left += 61;
  }
  // The window buttons come after the toolbar, so that in a narrow window,
  // where the group moves over the toolbar, they still take the clicks.
  u.push_back(MakeUnit("分组框EX1", K::GroupBox).At(1287, 0, 104, 30));
  // The window buttons are placed relative to the group, at 22, 47 and 72 across, 25 apart;
  // minimize and close act on click, maximize acts on button down.
  u.push_back(Plain("按钮EX19").In("分组框EX1").At(22, 6, 18, 18)
                  .On(E::Click, "OnMinimizeButtonClick"));
  u.push_back(Plain("按钮EX18").In("分组框EX1").At(47, 6, 18, 18)
                  .On(E::Press, "OnMaximizeButtonClick"));
  u.push_back(Plain("按钮EX17").In("分组框EX1").At(72, 6, 18, 18)
                  .On(E::Click, "OnCloseButtonClick"));
}

// Adds the left strip: the 50 x 726 background button first, then the module, store and lab
// buttons over it, each with a hover handler, then settings and its badge near the bottom.
void AddLeftStrip(std::vector<UnitForm>& u) {
  u.push_back(Plain("按钮EX2").At(0, 30, 50, 726));
  u.push_back(Plain("按钮EX12").At(9, 57, 33, 33)
                  .On(E::Press, "OnModuleButtonClick")
                  .On(E::PointerEnter, "OnModuleButtonHover"));
  u.push_back(Plain("按钮EX13").At(14, 120, 26, 26)
                  .On(E::Click, "OnStoreButtonClick")
                  .On(E::PointerEnter, "OnStoreButtonHover"));
  u.push_back(Plain("按钮EX14").At(9, 172, 34, 36)
                  .On(E::Click, "OnLabButtonClick")
                  .On(E::PointerEnter, "OnLabButtonHover"));
  u.push_back(Plain("按钮EX15").At(7, 712, 35, 35).On(E::Click, "OnSettingsButtonClick"));
  // The badge sits on the settings button, so it comes after it.
  u.push_back(Plain("按钮EX20").At(27, 710, 20, 20).Caption("1"));
}

// Adds the tab control below the title bar, 1340 x 748 from 50, 31; it must come before every unit
// that names kTab, since parents are listed first.
void AddTabControl(std::vector<UnitForm>& u) {
  UnitForm tab = MakeUnit(kTab, K::TabControl).At(50, 31, 1340, 748).Font(F::YaHei)
                     .On(E::TabChanged, "OnMainTabChanged");
  // Page 3 is the editor page; its title is set at run time.
  tab.pageTitles = {"启动页", "帮助", "", "项目要求", "语言库", "插件"};
  u.push_back(tab);
}

// Adds page 1, the home page: start links, examples and help links on the left, then the custom,
// shortcut and notice panels on the right, then the update panel, hover balloon and tip timers;
// on1 sets the tab page on a copy of each unit.
void AddHomePage(std::vector<UnitForm>& u) {
  auto on1 = [](UnitForm x) { return x.In(kTab, 1); };
  u.push_back(on1(Heading("标签EX1").At(56, 88, 64, 32).Caption("启动")));
  u.push_back(on1(Label("标签EX2").At(63, 128, 93, 17).Caption("新建工程文件")
                      .On(E::Press, "OnHomeNewProjectLink")));
  u.push_back(on1(Label("标签EX3").At(63, 152, 117, 17).Caption("打开一个工程...")
                      .On(E::Press, "OnHomeOpenProjectLink")));
  u.push_back(on1(Label("标签EX21").At(63, 176, 93, 17).Caption("新建模块...")
                      .On(E::Press, "OnNewModuleLink")));
  u.push_back(on1(Label("标签EX22").At(63, 200, 93, 17).Caption("新建插件...")
                      .On(E::Press, "OnNewPluginLink")));

  u.push_back(on1(Heading("标签EX4").At(56, 272, 64, 32).Caption("例程")));
  u.push_back(on1(Label("标签EX5").At(64, 312, 136, 17).Caption("我的第一个Java程序")
                      .On(E::Press, "OnHomeExampleFirstProgram")));
  u.push_back(on1(Label("标签EX23").At(64, 336, 184, 17).Caption("变量的不同 运算符...")
                      .On(E::Press, "OnHomeExampleOperators")));
  u.push_back(on1(Label("标签EX25").At(64, 360, 184, 17).Caption("三目 判断成绩小游戏...")
                      .On(E::Press, "OnHomeExampleTernary")));
  u.push_back(on1(Label("标签EX24").At(64, 384, 184, 17).Caption("判断 对象 嵌套...")
                      .On(E::Press, "OnHomeExampleObjects")));
  u.push_back(on1(Label("标签EX26").At(64, 408, 184, 17).Caption("嵌套循环 打印图形...")
                      .On(E::Press, "OnHomeExamplePrintShapes")));
  u.push_back(on1(Label("标签EX27").At(64, 433, 184, 17).Caption("方法调用 重载 数组...")
                      .On(E::Press, "OnHomeExampleMethods")));
  u.push_back(on1(Label("标签EX6").At(64, 457, 117, 17).Caption("打开例程文件夹")
                      .On(E::Press, "OnHomeMoreExamplesLink")));

  u.push_back(on1(Heading("标签EX7").At(64, 512, 64, 32).Caption("帮助")));
  u.push_back(on1(Label("标签EX8").At(72, 552, 133, 17).Caption("教程文档 | 语法规范")
                      .On(E::Press, "OnTutorialDocsLink")));
  u.push_back(on1(Label("标签EX9").At(72, 576, 117, 17).Caption("闲聊区")
                      .On(E::Press, "OnChatAreaLink")));
  u.push_back(on1(Label("标签EX35").At(72, 600, 117, 17).Caption("Bug改进记录")
                      .On(E::Press, "OnBugLogLink")));

  u.push_back(on1(Heading("标签EX10").At(577, 80, 94, 32).Caption("自定义")));
  // Each right-hand block is a heading, then a caption-less 520 x 80 panel button, then labels
  // listed after it so they lie on the panel.
  u.push_back(on1(Plain("按钮EX3").At(566, 137, 520, 80)));
  u.push_back(on1(Label("标签EX12").At(576, 152, 494, 17)
                      .Caption("使用前请确保已安装 JDK JRE 并配置好相关环境 推荐使用官方匹配的版本")));
  u.push_back(on1(Label("标签EX13").At(576, 184, 494, 17).Caption("推荐使用本地编译")));
  u.push_back(on1(Label("标签EX11").At(776, 184, 93, 17).Caption("安装 JDK JRE")
                      .On(E::Press, "OnJdkDownloadLink")));
  u.push_back(on1(Label("标签EX14").At(896, 184, 93, 17).Caption("使用教程")
                      .On(E::Press, "OnTutorialLink")));

  u.push_back(on1(Heading("标签EX15").At(577, 280, 94, 32).Caption("快捷键")));
  u.push_back(on1(Plain("按钮EX21").At(569, 337, 520, 80)));
  u.push_back(on1(Label("标签EX16").At(585, 367, 494, 17).Caption("设置自定义快捷键进行绑定")));
  u.push_back(on1(Label("标签EX17").At(824, 367, 93, 17).Caption("设置")
                      .On(E::Press, "OnShortcutSettingsLink")));

  u.push_back(on1(Heading("标签EX28").At(577, 480, 94, 32).Caption("官方公告")));
  u.push_back(on1(Plain("按钮EX22").At(568, 537, 520, 80)));
  u.push_back(on1(Label("标签EX29").At(584, 544, 486, 65).Caption("欢迎使用 Ux Java 全中文编程\r\n")));

  // The update panel: shown only when another version is announced.
  u.push_back(on1(MakeUnit("分组框EX3", K::GroupBox).At(911, 519, 416, 192).Hidden()));
  // The update panel's children name only the group, not the tab page, and are placed relative to
  // its 416 x 192 box: both buttons share top 152, with cancel at 224 and update at 319.
  u.push_back(Label("标签EX30").In("分组框EX3").At(8, 8, 400, 132).Caption("错 误 001"));
  u.push_back(Button("按钮EX23").In("分组框EX3").At(319, 152, 80, 25).Caption("更新")
                  .Font(F::YaHeiLight).On(E::Click, "OnDownloadUpdateButton"));
  u.push_back(Button("按钮EX28").In("分组框EX3").At(224, 152, 80, 25).Caption("取消")
                  .Font(F::YaHeiLight).On(E::Press, "OnUpdatePanelCloseButton"));

  // The strip's hover balloon; left and top are relative to the tab control.
  u.push_back(on1(Button("按钮EX29").At(-2, 140, 144, 40).Hidden().Caption("错误！")
                      .Font(F::YaHei)));

  // The tip chain: timers have no look, so they belong to no page.
  u.push_back(MakeUnit("轮播1", K::Timer).In(kTab).At(318, 657, 26, 26).Every(3000)
                  .On(E::Tick, "OnTipTimer1"));
  // Only the first tip timer gets a period in the form, 3000 ms; the second and third are given 0
  // here.
  u.push_back(MakeUnit("轮播2", K::Timer).In(kTab).At(366, 657, 26, 26).Every(0)
                  .On(E::Tick, "OnTipTimer2"));
  u.push_back(MakeUnit("轮播3", K::Timer).In(kTab).At(414, 657, 26, 26).Every(0)
                  .On(E::Tick, "OnTipTimer3"));
}

// Adds page 2, help: four heading-and-panel pairs in a two-by-two grid, where panel wraps a
// YaHeiLight button placed on page 2.
void AddHelpPage(std::vector<UnitForm>& u) {
  auto on2 = [](UnitForm x) { return x.In(kTab, 2); };
  auto panel = [&](const char* name) { return on2(Button(name).Font(F::YaHeiLight)); };
  u.push_back(on2(Label("标签EX18").At(94, 89, 448, 32).Caption("输入")));
  u.push_back(panel("按钮EX24").At(94, 137, 448, 176)
                  .Caption("如果输入失败,请切换至微软默认输入法,当输入字符或者数字时请将默认输入法切换至英文状态"));
  u.push_back(on2(Label("标签EX32").At(824, 88, 448, 32).Caption("运行")));
  u.push_back(panel("按钮EX25").At(824, 136, 448, 176)
                  .Caption("运行失败时.请检查代码中的符号是否全英文,环境是否配置成功"));
  u.push_back(on2(Label("标签EX33").At(96, 376, 448, 32).Caption("反馈")));
  u.push_back(panel("按钮EX26").At(96, 424, 448, 176)
                  .Caption(Text("加Q群进行交流,或者到官方论坛进行发帖-") + kSiteHostName));
  u.push_back(on2(Label("标签EX34").At(832, 368, 448, 32).Caption("视频教程")));
  u.push_back(panel("按钮EX27").At(832, 416, 448, 176)
                  .Caption("请到官方论坛查看视频教程,以及语法规范"));
}

// Adds page 3, the editor page: a group box along the page's bottom holding the console's output
// box and, over it, the hidden command box.
void AddEditorPage(std::vector<UnitForm>& u) {
  u.push_back(MakeUnit("分组框EX2", K::GroupBox).In(kTab, 3).At(1, 587, 1338, 137));
  // The output box fills the group below its top 8 pixels, 1338 x 129, and keeps only the newest
  // kConsoleKeepBytes, 1,000,000 bytes, of text.
  u.push_back(MakeUnit("编辑框EX1", K::EditEx).In("分组框EX2").At(0, 8, 1338, 129)
                  .Multiline().Font(F::YaHei).KeepNewest(kConsoleKeepBytes)
                  .On(E::Press, "OnOutputBoxPressed")
                  .On(E::Click, "OnOutputBoxClick")
                  .On(E::DoubleClick, "OnOutputDoubleClick"));
  // The command box lies over the right part of the output box.
  u.push_back(MakeUnit("编辑框EX2", K::EditEx).In("分组框EX2").At(613, 45, 720, 64).Hidden()
                  .Caption("双击弹出 单击输入指令").Font(F::YaHeiLight)
                  .On(E::KeyDown, "OnCommandBoxKeyDown")
                  .On(E::Press, "OnCommandBoxPressed"));
}

// Pages 5 and 6 each get one placeholder unit; page 4 gets none here.
void AddLibraryAndPluginPages(std::vector<UnitForm>& u) {
  u.push_back(Button("按钮EX30").In(kTab, 5).At(22, 48, 640, 153).Font(F::YaHeiLight)
                  .Caption("由于时间关系，语言库还未达到预期效果，将会在下一个版本启用，更多的扩展性"));
  u.push_back(Heading("标签EX36").In(kTab, 6).At(14, 49, 272, 56).Caption("敬请期待！下个版本"));
}

// Units of the window drawn over the tab control: the editor hosts' shape
// boxes and the bottom line.
void AddOverTheTabs(std::vector<UnitForm>& u) {
  // The three shape boxes start hidden at small sizes; they are listed after the tab control, so
  // they lie over its pages.
  u.push_back(MakeUnit("外形框1", K::ShapeBox).At(51, 67, 29, 37).Hidden());
  u.push_back(MakeUnit("外形框2", K::ShapeBox).At(1344, 67, 47, 45).Hidden());
  u.push_back(MakeUnit("外形框3", K::ShapeBox).At(1256, 72, 56, 48).Hidden());
  // The bottom bar button at top 756 is listed before the two labels on it, which sit 3 pixels
  // lower at 759.
  u.push_back(Plain("按钮EX16").At(0, 756, 1390, 23));
  u.push_back(Label("标签EX31").At(5, 759, 1123, 17)
                  .Caption("温馨提示：按 F5 可以快速清空内容哦   [ 请 支 持 正 版 ， 盗 版 可 能 会 导 致 编 译 出 错 并 且 留 有 后 门 的 风 险 ]"));
  u.push_back(Label("标签EX19").At(1135, 759, 248, 17));
  // Hidden by the first layout; its top stays the layout's bottom reference.
  u.push_back(MakeUnit("状态条1", K::StatusBar).At(0, 760, 1391, 20));
}

// Builds the whole main window: flags and window events first, then each Add step in turn; the
// order of the calls is the stacking order, from the title bar at the bottom to the units over the
// tabs at the top, and it puts the tab control before every page.
WindowForm Build() {
  WindowForm w = form_parts::Window("MainWindow", 1391, 780);
  w.title = "Ux Java 中文编程";
  w.border = Border::Fixed;
  w.topmost = false;
  w.inTaskbar = true;
  // A stray Esc (in the command box, say) would end the program and lose the
  // editors' text; the close button stays the way out.
  w.escCloses = false;
  w.visible = true;
  w.movable = true;
  w.events = {{E::Created, "OnMainWindowCreated"},
              {E::Resized, "OnMainWindowResized"},
              {E::Destroying, "OnMainWindowClosing"},
              {E::CloseAsked, "OnMainWindowCloseAsked"},
              {E::GotFocus, "OnMainWindowGotFocus"}};
  AddTitleBarAndToolbar(w.units);
  AddLeftStrip(w.units);
  AddTabControl(w.units);
  AddHomePage(w.units);
  AddHelpPage(w.units);
  AddEditorPage(w.units);
  AddLibraryAndPluginPages(w.units);
  AddOverTheTabs(w.units);
  return w;
}

}  // namespace

// Built once on the first call and kept for the rest of the run; C++ runs the static's
// initialisation only once, even if first calls race.
const WindowForm& MainWindowForm() {
  static const WindowForm form = Build();
  return form;
}

}  // namespace ux
