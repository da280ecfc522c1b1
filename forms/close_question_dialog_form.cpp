// The question the main window asks before it closes over changes that are
// not saved: save and close, close without saving, or stay.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {
namespace {

using E = EventKind;

UnitForm Answer(const char* name, int left, const char* caption, const char* handler) {
  return MakeUnit(name, UnitKind::Button)
      .At(left, 112, 120, 40)
      .Caption(caption)
      .Font(FontFace::YaHei)
      .On(E::Click, handler);
}

}  // namespace

const WindowForm& CloseQuestionDialogForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("CloseQuestionDialog", 420, 176);
    w.title = "";
    w.topmost = true;
    w.inTaskbar = false;
    // Loaded hidden: the modal wait happens where the close first shows it.
    // Esc, like its close button, answers "stay".
    w.visible = false;
    w.units = {
        form_parts::TopStripe(0, 0, 419),
        form_parts::SkinLayer(),
        MakeUnit("标签EX2", UnitKind::Label).At(24, 8, 72, 32).Caption("关闭").Font(FontFace::YaHei),
        form_parts::CloseIcon(394, 8, "OnCloseQuestionStayButton"),
        MakeUnit("标签EX1", UnitKind::Label)
            .At(24, 56, 372, 32)
            .Caption("工 程 已 修 改 , 是 否 保 存 ?")
            .Font(FontFace::YaHei),
        Answer("按钮EX1", 24, "保 存 并 关 闭", "OnCloseQuestionSaveButton"),
        Answer("按钮EX2", 150, "不 保 存", "OnCloseQuestionDiscardButton"),
        Answer("按钮EX3", 276, "取 消", "OnCloseQuestionStayButton"),
    };
    return w;
  }();
  return form;
}

}  // namespace ux
