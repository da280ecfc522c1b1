#include "translate/driver.h"

#include "editor/code_editor_page.h"
#include "ide/globals.h"
#include "ide/projects.h"
#include "ide/toast.h"
#include "platform/handlers.h"
#include "platform/web_frame.h"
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
// The editor loaded again that still waits for the translation.
const CodeEditorPage* g_emptiedEditor = nullptr;

bool EditorReady(const CodeEditorPage* editor) {
  WebFrame* frame = FindWebFrame(editor->hostWindow, editor->webFrame);
  return frame && frame->EditorReady();
}
}  // namespace

void NoteEditorReloaded(const CodeEditorPage* editor) { g_emptiedEditor = editor; }

void OnTranslateTimer() {
  const CodeEditorPage* target = g_sourceSide == kLeftSide ? g_rightEditor : g_leftEditor;
  // The source is whole; only the other editor is refilled from it.
  if (g_emptiedEditor && g_emptiedEditor != target) g_emptiedEditor = nullptr;
  // Filled only once its editor is there, so the tick never waits for it.
  if (g_emptiedEditor && EditorReady(target)) {
    g_emptiedEditor = nullptr;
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
