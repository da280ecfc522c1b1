/*
 * Places the main window's units from its width, its height and the status bar's top, using fixed
 * pixel offsets. The two editor boxes, their host windows and the frames inside them are fitted by
 * helpers shared by the resize and focus handlers. FitLeftEditor must run before FitRightEditor,
 * because the right box's width is taken from the left box's.
 */
#include "ide/layout.h"

#include "platform/runtime/window_model.h"

namespace ux {
namespace {

constexpr const char* kMain = "MainWindow";

Unit& M(const char* unit) { return Ui().U(kMain, unit); }

// Each shape box is refitted first and its host and frame follow in the
// same pass, so a single size change (a maximise) leaves no band of the
// box uncovered until the next focus gain.
void FitLeftEditor(Window& main) {
  // For example, H 800 with a 30-high status bar and a 171-high group gives a box 800 - 30 - 171 -
  // 69 = 530 high.
  M("外形框1").SetHeight(main.height() - M("状态条1").height() - M("分组框EX2").height() - 69);
  // A client width of 1600 gives 853, and the right box then gets 1600 - 853 = 747 at left 1600 -
  // 745 = 855 (outer width).
  M("外形框1").SetWidth(main.ClientWidth() - 747);
  Window& host = Ui().W("LeftEditorHost");
  host.SetWidth(M("外形框1").width());
  host.SetHeight(M("外形框1").height());
  Unit& frame = Ui().U("LeftEditorHost", "网页框");
  frame.SetWidth(host.width() - 7);
  frame.SetHeight(host.height() - 4);
}

void FitRightEditor(Window& main) {
  M("外形框2").SetHeight(main.height() - M("状态条1").height() - M("分组框EX2").height() - 69);
  M("外形框2").SetWidth(main.width() - M("外形框1").width());
  M("外形框2").SetLeft(main.width() - 745);
  Window& host = Ui().W("RightEditorHost");
  host.SetWidth(M("外形框2").width());
  host.SetHeight(M("外形框2").height());
  Unit& frame = Ui().U("RightEditorHost", "网页框");
  frame.SetWidth(host.width() - 7);
  frame.SetHeight(host.height() - 4);
}

}  // namespace

void OnMainWindowResized() {
  Window& main = Ui().W(kMain);
  const int W = main.width();
  const int H = main.height();
  // T is read before the status bar is hidden, and every vertically anchored unit hangs off it. T
  // = 770 puts 按钮EX15 at 720 and 分组框EX2 at 599.
  const int T = M("状态条1").top();
  // 标签EX20 shows from width 1200 on, and 标签EX19 only above 1274.
  M("标签EX20").SetShown(W >= 1200);
  M("按钮EX1").SetWidth(W);
  M("按钮EX2").SetHeight(H - M("按钮EX1").height() - 1);
  M("选择夹EX1").SetHeight(H - M("按钮EX6").height() - 2);
  M("选择夹EX1").SetWidth(W - 51);
  M("状态条1").SetShown(false);
  M("按钮EX16").SetTop(T - 2);
  M("按钮EX16").SetWidth(W - 1);
  M("按钮EX15").SetTop(T - 50);
  M("分组框EX1").SetLeft(W - 110);
  M("按钮EX20").SetTop(M("按钮EX15").top() + 18);
  M("分组框EX2").SetTop(T - 171);
  M("分组框EX2").SetWidth(W - 3);
  M("编辑框EX1").SetWidth(W - 3);
  M("编辑框EX2").SetWidth(W - 800);
  M("标签EX19").SetTop(T + 1);
  M("标签EX19").SetLeft(W - 280);
  FitLeftEditor(main);
  M("标签EX31").SetTop(T + 1);
  FitRightEditor(main);
  M("外形框3").SetHeight(H - M("状态条1").height() - 73);
  M("外形框3").SetWidth(W - 53);
  Window& lab = Ui().W("LabHost");
  lab.SetWidth(M("外形框3").width() - 2);
  lab.SetHeight(M("外形框3").height());
  Ui().U("LabHost", "网页框3").SetWidth(lab.width() - 3);
  Ui().U("LabHost", "网页框3").SetHeight(lab.height() - 3);
  M("分组框EX3").SetTop(T - 250);
  M("分组框EX3").SetLeft(W - 500);
  M("标签EX19").SetShown(W > 1274);
}

// Focus refits only the editors, catching a host whose size changed after the last resize.
void OnMainWindowGotFocus() {
  Window& main = Ui().W(kMain);
  FitLeftEditor(main);
  FitRightEditor(main);
}

void RegisterLayoutHandlers(HandlerTable& table) {
  table.Add("OnMainWindowResized", &OnMainWindowResized);
  table.Add("OnMainWindowGotFocus", &OnMainWindowGotFocus);
}

}  // namespace ux
