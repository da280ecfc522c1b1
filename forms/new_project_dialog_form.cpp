// The new-project dialog's form.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {
namespace {

using E = EventKind;

// Each name box is 504 x 40 at left 24 and starts with its hint as its caption; the dialog places
// them at tops 64, 132 and 200, 68 apart.
UnitForm NameBox(const char* name, int top, const char* text) {
  return MakeUnit(name, UnitKind::EditEx).At(24, top, 504, 40).Caption(text).Font(FontFace::YaHei);
}

}  // namespace

// Built on the first call and kept for the rest of the run.
const WindowForm& NewProjectDialogForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("NewProjectDialog", 556, 328);
    w.title = "";
    // A press on the dialog's own surface puts the hints back.
    w.events = {{E::Created, "OnNewProjectDialogCreated"},
                {E::Press, "OnNewProjectDialogPressed"}};
    // Listed in stacking order: the top stripe and skin layer first, then the heading and close
    // icon, the three boxes, the browse label over the folder box, and the create button at 368,
    // 272.
    w.units = {
        form_parts::TopStripe(0, 0, 555),
        form_parts::SkinLayer(),
        MakeUnit("标签EX2", UnitKind::Label).At(24, 8, 72, 32).Caption("新建").Font(FontFace::YaHei),
        form_parts::CloseIcon(530, 8, "OnNewProjectDialogCloseButton"),
        NameBox("项目名称", 64, "项目名称 - 为空则不创建工程文件夹")
            .On(E::Press, "OnProjectNameBoxPressed"),
        NameBox("类名", 132, "类名 - 建议使用英文 - 不可使用特殊符号")
            .On(E::Press, "OnClassNameBoxPressed"),
        NameBox("地址", 200, "地址"),
        // Lies over the right end of the folder box.
        MakeUnit("标签EX1", UnitKind::Label)
            .At(457, 208, 64, 24)
            .Caption("浏览")
            .Font(FontFace::YaHeiLight)
            .On(E::Press, "OnBrowseFolderLink"),
        MakeUnit("按钮_立即充值", UnitKind::Button)
            .At(368, 272, 160, 40)
            .Caption("创 建")
            .Font(FontFace::YaHei)
            .On(E::Click, "OnNewProjectCreateButton"),
    };
    return w;
  }();
  return form;
}

}  // namespace ux
