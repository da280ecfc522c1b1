// Projects: one .ux file holding the Chinese-keyword source. Opening puts it
// into the left editor on the editor page; saving writes the source editor
// back over the open project's file, but only while the editors still hold
// that project's text.
#pragma once

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

// The text of a project or example file: read whole, up to its first zero
// byte. The empty text when the file cannot be read or its bytes are not a
// text of the local code page (an editor could not show it, and a save would
// then write the emptied editor over the file). cutShort tells whether the
// file held a zero byte, so that the text is less than the file.
Text ReadProjectText(const Text& path, bool* cutShort = nullptr);

// What a save writes of the left editor's text. An open or a create puts
// the project below one empty line of the editor (it appends to a cleared
// editor); that line is not the project's and is left out, so open and save
// give the file back byte for byte. A blank line the user typed stays: only
// the one line is taken.
Text TextToSave(const Text& editorText);

// Shows the editor page of the main window (both editor boxes, page 3 of
// the tab control) and names it. Making the page current raises no event.
void ShowEditorPage(const Text& title);

// What the editors hold, for the save. A project is bound to the editors
// when it was put into the left editor while the left editor was the source
// side; an example, or a swap of sides, unbinds it. A project whose text
// was cut short at a zero byte is bound, but never written back.
void NoteProjectInEditors(bool cutShort);
void NoteOtherTextInEditors();
// For the swap of sides: the left editor may from now on be overwritten by
// the translation of the right one.
void NoteSourceSideSwapped();
bool EditorsHoldProject();
// The process behind an editor's page ended. The page is loaded again with
// the text and cursor it last reported, and the user is told; a project in
// the left editor stays bound. A page that ends a fourth time within a
// minute stays gone, and the user is told once that it will not come back;
// a save then writes the text the left page last reported.
void OnLeftEditorPageEnded();
void OnRightEditorPageEnded();
void OnLabEditorPageEnded();

// Opens a project file chosen in the start dialog's file dialog.
void OnHomeOpenProjectLink();
void OnStartDialogOpenTile();

// Writes the source editor over the open project, while the editor page is
// current. "保 存 成 功 !" only once the file has been written; every save
// that writes nothing says "保 存 失 败 !".
void SaveProject();
void OnToolbarSaveButton();
void OnSaveHotkey();

void RegisterProjectHandlers(HandlerTable& table);

}  // namespace ux
