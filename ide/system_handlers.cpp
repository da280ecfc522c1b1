/*
 * Fills one handler table with the handlers of every subsystem of the IDE by calling each
 * subsystem's own registration function in turn, so that the handler names the forms bind are all
 * looked up in a single table.
 */
#include "ide/system_handlers.h"

#include "editor/host_windows.h"
#include "ide/chrome.h"
#include "ide/close_question.h"
#include "ide/examples.h"
#include "ide/layout.h"
#include "ide/new_project.h"
#include "ide/notices.h"
#include "ide/package_windows.h"
#include "ide/projects.h"
#include "ide/start_dialog.h"
#include "ide/startup.h"
#include "ide/toast.h"
#include "platform/runtime/handlers.h"
#include "runner/console.h"
#include "runner/run_build.h"
#include "runner/shell_handlers.h"
#include "translate/driver.h"

namespace ux {

// Only adds to the caller's table through the registration functions; it creates and keeps nothing
// of its own.
void RegisterSystemHandlers(HandlerTable& table) {
  // Each subsystem binds its own handlers.
  RegisterToastHandlers(table);
  RegisterStartupHandlers(table);
  RegisterLayoutHandlers(table);
  RegisterChromeHandlers(table);
  RegisterCloseQuestionHandlers(table);
  RegisterNoticeHandlers(table);
  RegisterShellHandlers(table);
  RegisterRunBuildHandlers(table);
  RegisterConsoleHandlers(table);
  RegisterTranslateHandlers(table);
  RegisterEditorHostHandlers(table);
  RegisterStartDialogHandlers(table);
  RegisterExampleHandlers(table);
  RegisterNewProjectHandlers(table);
  RegisterProjectHandlers(table);
  RegisterPackageWindowHandlers(table);
}

}  // namespace ux
