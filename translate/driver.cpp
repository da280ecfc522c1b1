#include "translate/driver.h"

#include "editor/code_editor_page.h"
#include "ide/globals.h"
#include "ide/projects.h"
#include "ide/toast.h"
#include "platform/handlers.h"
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

void OnTranslateTimer() {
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
