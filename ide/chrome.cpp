/*
 * Handlers for the main window's own chrome, each reaching its units by name through M. Title bar
 * presses start a move drag, and double clicks or the maximise button toggle the window's state.
 * The tab handler picks which shape boxes show for the current page. Three timers pass a single
 * tip slot round in a ring and refresh the clock on each turn. Hover balloons block for one
 * second, and three links or buttons only raise a toast.
 */
#include "ide/chrome.h"

#include "editor/code_editor_page.h"
#include "ide/clock.h"
#include "ide/close_question.h"
#include "ide/globals.h"
#include "ide/toast.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

constexpr const char* kMain = "MainWindow";

Unit& M(const char* unit) { return Ui().U(kMain, unit); }

#define UX_TIP_NOTICE "   [ 请 支 持 正 版 ， 盗 版 可 能 会 导 致 编 译 出 错 并 且 留 有 后 门 的 风 险 ]"
// Tip n is shown by the handler of timer kTipTimers[n], so the two arrays keep the same order.
const char* const kTips[3] = {
    "温馨提示：如果无法编写代码，可能是输入法的问题，请使用微软默认输入法" UX_TIP_NOTICE,
    "温馨提示：Ctrl+S键 可以快速保存哦！" UX_TIP_NOTICE,
    "温馨提示：按 F5 可以快速清空内容哦" UX_TIP_NOTICE,
};
#undef UX_TIP_NOTICE

const char* const kTipTimers[3] = {"轮播1", "轮播2", "轮播3"};

void ToggleMaximized() {
  Window& w = Ui().W(kMain);
  // Any state other than Maximized, minimised included, goes to Maximized.
  Ui().SetState(kMain, w.state() == WindowState::Maximized ? WindowState::Normal
                                                            : WindowState::Maximized);
}

// Tip n (0-based) shows; the chain hands over to the next timer.
void ShowTip(int n) {
  M("标签EX31").SetText(kTips[n]);
  // Arms the next timer before stopping this one, so exactly one timer keeps running. For n = 2
  // the next is (2 + 1) % 3 = 0, and the ring returns to the first tip after 3000 ms.
  M(kTipTimers[(n + 1) % 3]).SetInterval(3000);
  M(kTipTimers[n]).SetInterval(0);
  M("标签EX19").SetText(ClockText());
}

void ShowBalloon(const char* caption, int top) {
  Unit& balloon = M("按钮EX29");
  balloon.SetText(caption);
  balloon.SetShown(true);
  balloon.SetLeft(-2);
  balloon.SetTop(top);
  Ui().PaintNow(kMain);  // seen although the thread now sleeps
  // The handler does not return for one second, and the balloon stays at left -2 and the given top
  // until it hides.
  Ui().Sleep(1000);
  balloon.SetShown(false);
}

void ComingSoon() { ShowToast("程序员正在抓紧更新中,冲鸭~"); }

}  // namespace

const char* const kEmptyTitleMark = "                                     ";

void OnTitleBarPressed() { Ui().BeginMoveDrag(kMain); }
void OnTitleLabelPressed() { Ui().BeginMoveDrag(kMain); }
void OnTitleBarDoubleClick() { ToggleMaximized(); }
void OnMaximizeButtonClick() { ToggleMaximized(); }
// Unlike the title bar, a double click on the label only maximises and never restores.
void OnTitleLabelDoubleClick() { Ui().SetState(kMain, WindowState::Maximized); }
void OnMinimizeButtonClick() { Ui().SetState(kMain, WindowState::Minimized); }
void OnCloseButtonClick() { CloseMainWindow(); }

void OnMainTabChanged() {
  Unit& tabs = M("选择夹EX1");
  if (tabs.currentPage() == 3) {
    // The editor page is refused while both panes are empty, and the user lands on page 1 instead.
    if (g_leftEditor->GetText().empty() && g_rightEditor->GetText().empty())
      tabs.SetCurrentPage(1);
  }
  M("分组框EX2").SetShown(tabs.PageTitle(3) != kEmptyTitleMark);
  // The page is read again after that redirect, so a refused page 3 shows neither editor box.
  const bool editorPage = tabs.currentPage() == 3;
  M("外形框1").SetShown(editorPage);
  M("外形框2").SetShown(editorPage);
  M("外形框3").SetShown(tabs.currentPage() == 4);
}

void OnToolbarHelpButton() {
  M("选择夹EX1").SetCurrentPage(2);
  M("外形框2").SetShown(false);
  M("外形框1").SetShown(false);
}

void OnTipTimer1() { ShowTip(0); }
void OnTipTimer2() { ShowTip(1); }
void OnTipTimer3() { ShowTip(2); }

void OnModuleButtonHover() { ShowBalloon("创 建 模 块", 25); }
void OnStoreButtonHover() { ShowBalloon("应 用 商 店", 85); }
void OnLabButtonHover() { ShowBalloon("实 验 室", 140); }

void OnNewModuleLink() { ComingSoon(); }
void OnNewPluginLink() { ComingSoon(); }
void OnModuleButtonClick() { ComingSoon(); }

void RegisterChromeHandlers(HandlerTable& table) {
  // Each entry binds the handler under its own function name.
  table.Add("OnTitleBarPressed", &OnTitleBarPressed);
  table.Add("OnTitleLabelPressed", &OnTitleLabelPressed);
  table.Add("OnTitleBarDoubleClick", &OnTitleBarDoubleClick);
  table.Add("OnMaximizeButtonClick", &OnMaximizeButtonClick);
  table.Add("OnTitleLabelDoubleClick", &OnTitleLabelDoubleClick);
  table.Add("OnMinimizeButtonClick", &OnMinimizeButtonClick);
  table.Add("OnCloseButtonClick", &OnCloseButtonClick);
  table.Add("OnMainTabChanged", &OnMainTabChanged);
  table.Add("OnToolbarHelpButton", &OnToolbarHelpButton);
  table.Add("OnTipTimer1", &OnTipTimer1);
  table.Add("OnTipTimer2", &OnTipTimer2);
  table.Add("OnTipTimer3", &OnTipTimer3);
  table.Add("OnModuleButtonHover", &OnModuleButtonHover);
  table.Add("OnStoreButtonHover", &OnStoreButtonHover);
  table.Add("OnLabButtonHover", &OnLabButtonHover);
  table.Add("OnNewModuleLink", &OnNewModuleLink);
  table.Add("OnNewPluginLink", &OnNewPluginLink);
  table.Add("OnModuleButtonClick", &OnModuleButtonClick);
}

}  // namespace ux
