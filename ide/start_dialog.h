// The start dialog: tiles for a new or an opened project, the example list,
// and the file dialog that opening a project uses. It opens modally from the
// toolbar's "新建".
#pragma once

namespace ux {

class HandlerTable;

void OnToolbarNewButton();
void OnStartDialogCreated();
void OnStartDialogExampleChosen(int item);
void OnStartDialogNewTile();
void OnStartDialogLibraryTile();
void OnStartDialogPluginTile();
void OnStartDialogCloseButton();

void RegisterStartDialogHandlers(HandlerTable& table);

}  // namespace ux
