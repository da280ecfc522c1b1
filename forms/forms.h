// The forms of the system's windows, as data. Each form is built once, on
// first use, and lives until the program ends; the runtime keeps references
// to them.
//
// Within a form, units are listed parents first, and a unit listed earlier
// lies below the siblings listed after it: backgrounds come before the units
// drawn over them.
#pragma once

#include "platform/runtime/form.h"
#include "platform/runtime/window_model.h"

namespace ux {

const WindowForm& MainWindowForm();
const WindowForm& LeftEditorHostForm();
const WindowForm& RightEditorHostForm();
const WindowForm& LabHostForm();
const WindowForm& OutputWindowForm();
const WindowForm& SplashWindowForm();
const WindowForm& ToastWindowForm();
const WindowForm& StartDialogForm();
const WindowForm& NewProjectDialogForm();
const WindowForm& CloseQuestionDialogForm();
const WindowForm& PackageManagerWindowForm();
const WindowForm& SettingsWindowForm();
const WindowForm& ShortcutKeysWindowForm();

// Every window of the system.
const FormCatalog& SystemForms();

// The chat group named in the main window's title label, and the host of
// the product web site named on the help page.
inline constexpr const char* kChatGroupNumber = "735209186";
inline constexpr const char* kSiteHostName = "www.uxjava.cn";

}  // namespace ux
