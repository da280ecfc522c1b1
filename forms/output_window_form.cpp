// The output window's form: the console's box shown in a window of its own.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {

const WindowForm& OutputWindowForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("OutputWindow", 950, 637);
    w.title = "";
    w.events = {{EventKind::Created, "OnOutputWindowCreated"},
                {EventKind::Resized, "OnOutputWindowResized"}};
    w.units.push_back(form_parts::SkinLayer());
    w.units.push_back(form_parts::CloseIcon(15, 8, "OnOutputWindowCloseButton"));
    // A copy of the console, taken when the window opens: read-only, long
    // lines scroll sideways.
    UnitForm box = MakeUnit("编辑框1", UnitKind::Edit)
                       .At(16, 37, 918, 588)
                       .Multiline()
                       .ReadOnly()
                       .Colours(0xFFFFFF, 0x333333)
                       .Font(FontFace::YaHei, 16);
    box.scrollBars = true;
    box.wordWrap = false;
    box.tabStop = true;
    w.units.push_back(box);
    return w;
  }();
  return form;
}

}  // namespace ux
