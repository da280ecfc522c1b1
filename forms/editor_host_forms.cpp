// The host windows of the three editors (source, Java, lab): a web frame
// each, sized by the main window's layout.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {
namespace {

using E = EventKind;

// A host: the skin layer and one web frame at 2, 2. The hosts live inside
// the main window's shape boxes for the whole run, so Esc never closes them.
WindowForm Host(const char* name, int width, int height, const char* frame, int frameWidth,
                int frameHeight) {
  WindowForm w = form_parts::Window(name, width, height);
  w.title = "";
  w.topmost = false;
  w.escCloses = false;
  w.visible = true;
  w.units.push_back(form_parts::SkinLayer().Font(FontFace::YaHei));
  w.units.push_back(form_parts::WebFrameUnit(frame).At(2, 2, frameWidth, frameHeight));
  return w;
}

}  // namespace

const WindowForm& LeftEditorHostForm() {
  static const WindowForm form = [] {
    WindowForm w = Host("LeftEditorHost", 690, 531, "网页框", 667, 514);
    w.border = Border::None;
    w.inTaskbar = true;
    w.events = {{E::Created, "OnLeftEditorHostCreated"}, {E::Resized, "OnLeftEditorHostResized"}};
    w.units[1].On(E::KeyDown, "OnLeftEditorKeyDown").On(E::PageEnded, "OnLeftEditorPageEnded");
    return w;
  }();
  return form;
}

const WindowForm& RightEditorHostForm() {
  static const WindowForm form = [] {
    WindowForm w = Host("RightEditorHost", 541, 531, "网页框", 537, 526);
    w.units[1].On(E::PageEnded, "OnRightEditorPageEnded");
    w.border = Border::Fixed;
    w.inTaskbar = false;
    w.events = {{E::Created, "OnRightEditorHostCreated"}};
    return w;
  }();
  return form;
}

const WindowForm& LabHostForm() {
  static const WindowForm form = [] {
    WindowForm w = Host("LabHost", 690, 531, "网页框3", 667, 514);
    w.units[1].On(E::PageEnded, "OnLabEditorPageEnded");
    w.border = Border::None;
    w.inTaskbar = true;
    w.events = {{E::Created, "OnLabHostCreated"}};
    // Puts the lab text in once the page has its editor.
    w.units.push_back(MakeUnit("时钟1", UnitKind::Timer).Every(250).On(E::Tick, "OnLabTextTimer"));
    return w;
  }();
  return form;
}

}  // namespace ux
