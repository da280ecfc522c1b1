// The toast's form: one message, centred, closing by itself.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {

const WindowForm& ToastWindowForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("ToastWindow", 288, 50);
    w.title = "";
    w.border = Border::DialogFrame;
    w.topmost = true;
    w.inTaskbar = false;
    w.movable = false;
    w.escCloses = true;
    w.visible = true;
    w.units.push_back(
        MakeUnit("标签EX2", UnitKind::Label).At(24, 16, 248, 17).Font(FontFace::YaHei));
    // Counts from the toast's creation; a second message leaves it alone.
    w.units.push_back(
        MakeUnit("时钟1", UnitKind::Timer).Every(2000).On(EventKind::Tick, "OnToastTimer"));
    w.units.push_back(form_parts::SkinLayer());
    return w;
  }();
  return form;
}

}  // namespace ux
