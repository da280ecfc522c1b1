// The new-project dialog: a class name, an optional project folder name and
// a place; creating writes a one-class source from a fixed template and opens
// it as the project.
#pragma once

namespace ux {

class HandlerTable;

void OnHomeNewProjectLink();
void OnNewProjectDialogCreated();
void OnClassNameBoxPressed();
void OnProjectNameBoxPressed();
void OnNewProjectDialogPressed();
void OnBrowseFolderLink();
void OnNewProjectDialogCloseButton();
void OnNewProjectCreateButton();

void RegisterNewProjectHandlers(HandlerTable& table);

}  // namespace ux
