#include "ide/system_handlers.h"

#include "ide/toast.h"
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
constexpr const char* kNotBuiltYet[] = {
    // translate/
    "OnTranslateTimer",
    "OnToolbarSwapSidesButton",

    // editor/
    "OnLeftEditorHostCreated",
    "OnLeftEditorHostResized",
    "OnLeftEditorKeyDown",
    "OnRightEditorHostCreated",
    "OnLabHostCreated",

    // runner/
    "OnMainWindowClosing",
    "StopRunningProgram",
    "BuildToCompileFolder",
    "RunCurrentProgram",
    "OnOutputBoxPressed",
    "OnOutputBoxClick",
    "OnOutputDoubleClick",
    "OnCommandBoxPressed",
    "OnCommandBoxKeyDown",
    "OnOutputWindowCreated",
    "OnOutputWindowResized",
    "OnOutputWindowCloseButton",

    // ide/: start-up
    "OnSplashTimer",
    "OnMainWindowCreated",

    // ide/: layout
    "OnMainWindowResized",
    "OnMainWindowGotFocus",

    // ide/: title bar, tabs, tips and the strip
    "OnTitleBarPressed",
    "OnTitleBarDoubleClick",
    "OnTitleLabelPressed",
    "OnTitleLabelDoubleClick",
    "OnMinimizeButtonClick",
    "OnMaximizeButtonClick",
    "OnCloseButtonClick",
    "OnMainTabChanged",
    "OnToolbarHelpButton",
    "OnTipTimer1",
    "OnTipTimer2",
    "OnTipTimer3",
    "OnModuleButtonHover",
    "OnStoreButtonHover",
    "OnLabButtonHover",
    "OnNewModuleLink",
    "OnNewPluginLink",
    "OnModuleButtonClick",

    // ide/: start dialog and examples
    "OnToolbarNewButton",
    "OnStartDialogCreated",
    "OnStartDialogExampleChosen",
    "OnStartDialogNewTile",
    "OnStartDialogLibraryTile",
    "OnStartDialogPluginTile",
    "OnStartDialogCloseButton",
    "OnHomeExampleFirstProgram",
    "OnHomeExampleOperators",
    "OnHomeExampleTernary",
    "OnHomeExampleObjects",
    "OnHomeExamplePrintShapes",
    "OnHomeExampleMethods",
    "OnHomeMoreExamplesLink",

    // ide/: new project dialog
    "OnHomeNewProjectLink",
    "OnNewProjectDialogCreated",
    "OnNewProjectDialogPressed",
    "OnProjectNameBoxPressed",
    "OnClassNameBoxPressed",
    "OnBrowseFolderLink",
    "OnNewProjectDialogCloseButton",
    "OnNewProjectCreateButton",

    // ide/: open and save
    "OnHomeOpenProjectLink",
    "OnStartDialogOpenTile",
    "OnToolbarSaveButton",
    "OnSaveHotkey",

    // ide/: notices and links
    "OnDownloadUpdateButton",
    "OnUpdatePanelCloseButton",
    "OnTutorialLink",
    "OnTutorialDocsLink",
    "OnChatAreaLink",
    "OnBugLogLink",
    "OnStoreButtonClick",
    "OnLabButtonClick",
    "OnJdkDownloadLink",

    // ide/: package, settings and shortcut-key windows
    "OnToolbarPackagesButton",
    "OnPackageManagerCreated",
    "OnPackageManagerCloseButton",
    "OnSettingsButtonClick",
    "OnSettingsWindowCloseButton",
    "OnShortcutSettingsLink",
    "OnShortcutKeysCloseButton",
    "OnShortcutKeyBoxKeyDown",
};

}  // namespace

void RegisterSystemHandlers(HandlerTable& table) {
  // Each subsystem binds its own handlers.
  RegisterToastHandlers(table);

  for (const char* name : kNotBuiltYet) table.AddPlaceholder(name);
}

}  // namespace ux
