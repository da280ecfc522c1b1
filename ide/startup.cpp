#include "ide/startup.h"

#include <vector>

#include "ide/clock.h"
#include "ide/globals.h"
#include "ide/notice_text.h"
#include "ide/notices.h"
#include "ide/toast.h"
#include "platform/runtime/window_model.h"
#include "runner/shell_handlers.h"

namespace ux {
namespace {

Unit& M(const char* unit) { return Ui().U("MainWindow", unit); }

}  // namespace

int ProgramEntry() {
  InitGlobals();
  Ui().SetExitRoutine(&FreeGlobals);
  ShowSplashWindow();
  return Ui().Run();
}

void ShowSplashWindow() { Ui().Load("SplashWindow"); }

void OnSplashTimer() {
  Ui().Load("MainWindow");
  Ui().Show("MainWindow", true);
  Ui().Show("SplashWindow", false);
}

void OnMainWindowCreated() {
  // Both pages side by side: a slow site holds the window back by about 2 s
  // at most, and the notices are in place before it first shows.
  const std::vector<Text> pages = FetchPageTexts({kWelcomePagePath, kUpdatePagePath});
  FetchWelcomeNotice(pages[0]);
  FetchUpdateNotice(pages[1]);
  if (M("标签EX29").text().empty()) {
    ShowToast("当 前 网 络 不 正 常");
    M("标签EX29").SetText(FallbackWelcomeText());
  }
  Ui().Load("RightEditorHost");
  Ui().Load("LeftEditorHost");
  Ui().Load("LabHost");
  M("外形框1").SetBounds(51, 67, 797, 551);
  M("外形框2").SetBounds(849, 67, 542, 551);
  Unit& lab = M("外形框3");
  lab.SetBounds(51, 67, lab.width(), lab.height());
  g_sourceSide = kLeftSide;
  StartCommandShell();
  M("标签EX19").SetText(ClockText());
  // Ctrl+S saves in every window of this program, and nowhere else.
  Ui().RegisterHotKey(1, 83, "MainWindow", "标签EX20");
  Ui().Destroy("SplashWindow");
  M("选择夹EX1").SetPageTitle(3, "|");
}

void RegisterStartupHandlers(HandlerTable& table) {
  table.Add("OnSplashTimer", &OnSplashTimer);
  table.Add("OnMainWindowCreated", &OnMainWindowCreated);
}

}  // namespace ux
