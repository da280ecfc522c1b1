/*
 * Defines the shared editors, shell and texts. InitGlobals creates the four objects; FreeGlobals
 * destroys them, nulls their pointers and empties every text, so shared state is left blank.
 */
#include "ide/globals.h"

#include "editor/code_editor_page.h"
#include "platform/process/shell_process.h"
#include "translate/driver.h"

namespace ux {

CodeEditorPage* g_leftEditor = nullptr;
CodeEditorPage* g_rightEditor = nullptr;
CodeEditorPage* g_labEditor = nullptr;
ShellProcess* g_shell = nullptr;

Text g_sourceSide;
Text g_runState;
Text g_workText;
Text g_projectFilePath;
Text g_className;
Text g_javaClassName;
Text g_loadedSource;

void InitGlobals() {
  g_leftEditor = new CodeEditorPage();
  g_rightEditor = new CodeEditorPage();
  g_shell = new ShellProcess();
  g_labEditor = new CodeEditorPage();
}

void FreeGlobals() {
  g_sourceSide.clear();
  g_workText.clear();
  // Runs while both editor pointers still point at live pages.
  ForgetReloadedEditors();
  for (CodeEditorPage** editor : {&g_leftEditor, &g_rightEditor}) {
    // The null checks let FreeGlobals run twice or without InitGlobals; deleting a null pointer
    // does nothing.
    if (*editor) (*editor)->Destroy();
    delete *editor;
    *editor = nullptr;
  }
  g_projectFilePath.clear();
  g_className.clear();
  g_javaClassName.clear();
  g_loadedSource.clear();
  delete g_shell;  // a shell still running is stopped
  g_shell = nullptr;
  g_runState.clear();
  if (g_labEditor) g_labEditor->Destroy();
  delete g_labEditor;
  g_labEditor = nullptr;
}

}  // namespace ux
