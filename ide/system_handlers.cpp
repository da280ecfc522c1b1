#include "ide/system_handlers.h"

#include <initializer_list>

#include "editor/host_windows.h"
#include "ide/chrome.h"
#include "ide/examples.h"
#include "ide/layout.h"
#include "ide/new_project.h"
#include "ide/notices.h"
#include "ide/package_windows.h"
#include "ide/projects.h"
#include "ide/start_dialog.h"
#include "ide/startup.h"
#include "ide/toast.h"
#include "runner/console.h"
#include "runner/run_build.h"
#include "runner/shell_handlers.h"
#include "translate/driver.h"
#include "platform/handlers.h"

namespace ux {
namespace {

// ---------------------------------------------------------------------------
// HANDLERS NOT BUILT YET
//
// Names the forms bind whose functions do not exist yet. When a subsystem
// binds the real function in its own RegisterXxxHandlers, delete the name's
// line here: a name bound twice aborts at start.
// ---------------------------------------------------------------------------
constexpr std::initializer_list<const char*> kNotBuiltYet = {
};

}  // namespace

void RegisterSystemHandlers(HandlerTable& table) {
  // Each subsystem binds its own handlers.
  RegisterToastHandlers(table);
  RegisterStartupHandlers(table);
  RegisterLayoutHandlers(table);
  RegisterChromeHandlers(table);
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

  for (const char* name : kNotBuiltYet) table.AddPlaceholder(name);
}

}  // namespace ux
