#include "translate/driver.h"

#include <set>

#include "editor/code_editor_page.h"
#include "editor/page_link.h"
#include "ide/globals.h"
#include "ide/projects.h"
#include "ide/toast.h"
#include "platform/runtime/handlers.h"
#include "platform/web/web_frame.h"
#include "translate/rewrite.h"

namespace ux {

void TranslateSourceEditor() {
  CodeEditorPage* source = g_sourceSide == kLeftSide ? g_leftEditor : g_rightEditor;
  g_workText = source->GetText();
  g_workText = RewriteToJava(g_workText);
  CodeEditorPage* target = g_sourceSide == kLeftSide ? g_rightEditor : g_leftEditor;
  // Clear and then append, in one set.
  target->ReplaceText(g_workText);
}

namespace {
// The left or right editor, or both, loaded again and still empty.
std::set<const CodeEditorPage*> g_emptied;

bool EditorReady(const CodeEditorPage* editor) {
  WebFrame* frame = FindWebFrame(editor->hostWindow, editor->webFrame);
  return frame && ux::EditorReady(*frame);
}
}  // namespace

void NoteEditorReloaded(const CodeEditorPage* editor) {
  if (editor == g_leftEditor || editor == g_rightEditor) g_emptied.insert(editor);
}

// A note left behind would name an editor made later at the same address.
void ForgetReloadedEditors() { g_emptied.clear(); }

void OnTranslateTimer() {
  const bool left = g_sourceSide == kLeftSide;
  // Only the other editor is refilled from the source, whatever the source holds.
  g_emptied.erase(left ? g_leftEditor : g_rightEditor);
  const CodeEditorPage* target = left ? g_rightEditor : g_leftEditor;
  // Filled only once its editor is there, so the tick never waits for it.
  if (g_emptied.count(target) && EditorReady(target)) {
    g_emptied.erase(target);
    TranslateSourceEditor();
    return;
  }
  if (g_sourceSide == kLeftSide && g_leftEditor->TakeModifiedFlag()) TranslateSourceEditor();
  if (g_sourceSide == kRightSide && g_rightEditor->TakeModifiedFlag()) TranslateSourceEditor();
}

void OnToolbarSwapSidesButton() {
  g_sourceSide = g_sourceSide == kRightSide ? kLeftSide : kRightSide;
  // From now on the left editor may be overwritten by a translation: it no
  // longer holds the open project's text for save.
  NoteSourceSideSwapped();
  ShowToast("哒哒哒~转换成功啦");
}

void RegisterTranslateHandlers(HandlerTable& table) {
  table.Add("OnTranslateTimer", &OnTranslateTimer);
  table.Add("OnToolbarSwapSidesButton", &OnToolbarSwapSidesButton);
}

}  // namespace ux
