// Keeps the Java editor in step with the Chinese source once a second, and
// swaps which editor holds the source.
#pragma once

namespace ux {

class CodeEditorPage;
class HandlerTable;

// Rewrites the source editor's whole text into the other editor.
void TranslateSourceEditor();
// At every tick: a source editor that reports a change is rewritten into
// the other editor, and so is the source into an editor whose page was
// loaded again, once that page has its editor.
void OnTranslateTimer();
// An editor's page was loaded again: the other editor of the source is
// filled anew from the source, whatever its page last reported.
void NoteEditorReloaded(const CodeEditorPage* editor);
// The editors go (at exit): the notes of reloaded ones go with them.
void ForgetReloadedEditors();
void OnToolbarSwapSidesButton();

void RegisterTranslateHandlers(HandlerTable& table);

}  // namespace ux
