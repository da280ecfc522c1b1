// The splash window that stands while the system starts.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {

const WindowForm& SplashWindowForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("SplashWindow", 521, 300);
    w.title = "";
    w.border = Border::None;
    w.topmost = true;
    w.inTaskbar = false;
    w.movable = false;
    w.escCloses = false;
    w.visible = true;
    w.units.push_back(
        MakeUnit("动画", UnitKind::Picture).At(3, 2, 516, 296).Image("images/splash.gif"));
    // Ticks once: its handler requests the splash's end.
    w.units.push_back(
        MakeUnit("计时", UnitKind::Timer).Every(4000).On(EventKind::Tick, "OnSplashTimer"));
    w.units.push_back(form_parts::SkinLayer("动画框美化", 0, 0));
    return w;
  }();
  return form;
}

}  // namespace ux
