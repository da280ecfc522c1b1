// The main window's close: over a project whose source has changes that are
// not saved, it asks first (save and close, close without saving, or stay).
// Every road to the close comes here: the close button, and what the window
// manager closes (its title bar menu, Alt+F4, a taskbar's close).
#pragma once

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

// The bound project's source in the left editor differs from its text as
// last opened, created or saved. Neither the one empty line the open puts
// before the text nor the editor's own line ends count as a change.
bool ProjectHasUnsavedChanges();
bool SameProjectSource(const Text& editorText, const Text& savedText);

// Asks when there are such changes, else closes at once; once the user has
// chosen to close, the main window is destroyed as before.
void CloseMainWindow();
void OnMainWindowCloseAsked();
void OnCloseQuestionSaveButton();
void OnCloseQuestionDiscardButton();
void OnCloseQuestionStayButton();

void RegisterCloseQuestionHandlers(HandlerTable& table);

}  // namespace ux
