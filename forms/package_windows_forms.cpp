// The package manager's, settings' and shortcut keys' windows.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {
namespace {

using E = EventKind;
using F = FontFace;
using K = UnitKind;

// Label takes every place value from the caller and sets YaHei; Heading fixes the height at 32 and
// sets YaHeiLight.
UnitForm Label(const char* name, int left, int top, int width, int height, const char* text) {
  return MakeUnit(name, K::Label).At(left, top, width, height).Caption(text).Font(F::YaHei);
}

UnitForm Heading(const char* name, int left, int top, int width, const char* text) {
  return MakeUnit(name, K::Label).At(left, top, width, 32).Caption(text).Font(F::YaHeiLight);
}

}  // namespace

// Here the stripe and skin layer are listed last, so, unlike in the close-question and new-project
// dialogs, they lie over the heading, list and labels.
const WindowForm& PackageManagerWindowForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("PackageManagerWindow", 556, 536);
    w.title = "";
    w.events = {{E::Created, "OnPackageManagerCreated"}};
    w.units = {
        Heading("标签EX3", 11, 6, 125, "插件 语言库"),
        // One item per file found, added while the window is created.
        MakeUnit("列表框EX1", K::ListBox).At(10, 40, 536, 429).Font(F::YaHei),
        // Neither label does anything yet.
        Label("标签EX1", 400, 480, 64, 24, "删除"),
        Label("标签EX2", 480, 480, 64, 24, "加入"),
        form_parts::CloseIcon(530, 8, "OnPackageManagerCloseButton"),
        form_parts::FileDialogUnit("通用对话框1", "*文件夹").At(440, 504, 26, 26),
        form_parts::TopStripe(0, 0, 555),
        form_parts::SkinLayer(),
    };
    return w;
  }();
  return form;
}

// Builds the settings window: the heading, eighteen check boxes from the table, two labels, then
// the close icon, stripe and skin layer on top; it binds no window events.
const WindowForm& SettingsWindowForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("SettingsWindow", 666, 418);
    w.title = "";
    w.topmost = true;
    w.units.push_back(Heading("标签EX3", 8, 8, 616, "当前为-[默认插件][默认语言库]"));
    // Three columns of six; only the first of each column is ticked.
    // Nothing reads them.
    struct Box {
      const char* name;
      int left, top;
      const char* caption;
      bool ticked;
    };
    // Columns sit at lefts 14, 230 and 446, 216 apart, and each box is 208 wide, so 8 pixels
    // separate them; rows run from 56 to 297 in steps of 48 or 49.
    static const Box kBoxes[] = {
        {"选择框EX1", 14, 56, " 5分钟自动保存", true},
        {"选择框EX2", 14, 104, "自定义", false},
        {"选择框EX3", 14, 152, "自定义", false},
        {"选择框EX18", 14, 201, "自定义", false},
        {"选择框EX17", 14, 249, "自定义", false},
        {"选择框EX16", 14, 297, "自定义", false},
        {"选择框EX6", 230, 56, "默认主题", true},
        {"选择框EX5", 230, 104, "自定义", false},
        {"选择框EX4", 230, 152, "自定义", false},
        {"选择框EX15", 230, 201, "自定义", false},
        {"选择框EX14", 230, 249, "自定义", false},
        {"选择框EX13", 230, 297, "自定义", false},
        {"选择框EX9", 446, 56, " 默认语言库/插件", true},
        {"选择框EX8", 446, 104, "自定义", false},
        {"选择框EX7", 446, 152, "自定义", false},
        {"选择框EX12", 446, 201, "自定义", false},
        {"选择框EX11", 446, 249, "自定义", false},
        {"选择框EX10", 446, 297, "自定义", false},
    };
    for (const Box& b : kBoxes) {
      UnitForm box = MakeUnit(b.name, K::CheckBox).At(b.left, b.top, 208, 32).Caption(b.caption)
                         .Font(F::YaHei);
      // Checked is called only for ticked entries, so the three boxes at top 56 start checked and
      // the other fifteen start clear.
      if (b.ticked) box.Checked();
      w.units.push_back(box);
    }
    // Inert here; their namesakes on the main window's home page act.
    w.units.push_back(Label("标签EX21", 400, 369, 93, 17, "新建模块..."));
    w.units.push_back(Label("标签EX22", 528, 369, 93, 17, "新建插件..."));
    w.units.push_back(form_parts::CloseIcon(640, 8, "OnSettingsWindowCloseButton"));
    w.units.push_back(form_parts::TopStripe(3, -1, 663));
    // This skin layer sits at 128, 112 instead of the default 8, 8.
    w.units.push_back(form_parts::SkinLayer("窗口EX1", 128, 112));
    return w;
  }();
  return form;
}

// Builds the shortcut keys window: a heading, seven rows of four units from the table, then the
// close icon, stripe and skin layer; like the settings window, it binds no window events.
const WindowForm& ShortcutKeysWindowForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("ShortcutKeysWindow", 568, 441);
    w.title = "";
    w.units.push_back(Heading("标签EX2", 32, 16, 72, "快捷键"));
    // Each row: modifier box, "+", key box, action. The "+" sits three
    // pixels lower than the row and the action two.
    struct Row {
      int top;
      const char* modifierBox;
      const char* plusLabel;
      const char* keyBox;
      const char* key;
      const char* actionLabel;
      const char* action;
    };
    // Row tops start at 72 and step by 51, reaching 378 on the seventh row.
    static const Row kRows[] = {
        {72, "项目名称", "标签EX1", "项目名称1", "z", "标签EX3", "撤销"},
        {123, "项目名称3", "标签EX5", "项目名称2", "y", "标签EX4", "重复"},
        {174, "项目名称5", "标签EX7", "项目名称4", "c", "标签EX6", "复制"},
        {225, "项目名称7", "标签EX9", "项目名称6", "x", "标签EX8", "剪切"},
        {276, "项目名称9", "标签EX11", "项目名称8", "v", "标签EX10", "粘贴"},
        {327, "项目名称11", "标签EX13", "项目名称10", "s", "标签EX12", "保存"},
        {378, "项目名称13", "标签EX15", "项目名称12", "f", "标签EX14", "搜索"},
    };
    for (const Row& r : kRows) {
      UnitForm modifier = MakeUnit(r.modifierBox, K::EditEx).At(32, r.top, 176, 40).Caption("Ctrl")
                              .Font(F::YaHei);
      // Compares addresses to pick out the first row, so only the first row's modifier box gets
      // the KeyDown handler.
      if (&r == &kRows[0]) modifier.On(E::KeyDown, "OnShortcutKeyBoxKeyDown");
      w.units.push_back(modifier);
      // For the first row, the plus label lands at 212, 75 and the action label at 436, 74; the
      // two boxes, at 32 and 240, are each 176 wide.
      w.units.push_back(Label(r.plusLabel, 212, r.top + 3, 24, 32, "+"));
      w.units.push_back(
          MakeUnit(r.keyBox, K::EditEx).At(240, r.top, 176, 40).Caption(r.key).Font(F::YaHei));
      w.units.push_back(Label(r.actionLabel, 436, r.top + 2, 76, 32, r.action));
    }
    w.units.push_back(form_parts::CloseIcon(535, 7, "OnShortcutKeysCloseButton"));
    // Starts at -1, -1 and is 568 wide, the window's own width.
    w.units.push_back(form_parts::TopStripe(-1, -1, 568));
    w.units.push_back(form_parts::SkinLayer());
    return w;
  }();
  return form;
}

}  // namespace ux
