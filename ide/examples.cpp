/*
 * Loads an installed example into the left editor and shows the editor page, without making it the
 * project that a save writes to. The class name is cut from the source between "类 " and "{". An
 * example without a class name stops before any editor is touched. Each home-page entry passes its
 * index into kExampleNames.
 */
#include "ide/examples.h"

#include "editor/code_editor_page.h"
#include "ide/globals.h"
#include "ide/projects.h"
#include "ide/toast.h"
#include "platform/text/files.h"
#include "platform/runtime/handlers.h"
#include "platform/process/opener.h"
#include "translate/text_between.h"

namespace ux {

bool LoadExample(const Text& name) {
  g_workText = ReadProjectText(ProgramFolder() + "/Routine/" + name + "/" + name + ".ux");
  g_className = TextBetween(g_workText, "类 ", "{");
  // On this early return g_workText and g_className already hold the bad file's text and an empty
  // name.
  if (g_className.empty()) {
    ShowToast("错 误 的 工 程 源 码~");
    return false;
  }
  ShowEditorPage(g_className + ".ux");
  // Both panes are emptied before the append, so nothing from the page shown earlier remains
  // beside the example.
  g_rightEditor->Clear();
  g_leftEditor->Clear();
  g_leftEditor->AppendText(g_workText);
  // The open project's path still names the project opened before: a save
  // must not write the example over it.
  NoteOtherTextInEditors();
  return true;
}

void OnHomeExampleFirstProgram() { LoadExample(kExampleNames[0]); }
void OnHomeExampleOperators() { LoadExample(kExampleNames[1]); }
void OnHomeExampleTernary() { LoadExample(kExampleNames[2]); }
void OnHomeExampleObjects() { LoadExample(kExampleNames[3]); }
void OnHomeExamplePrintShapes() { LoadExample(kExampleNames[4]); }
void OnHomeExampleMethods() { LoadExample(kExampleNames[5]); }

void OnHomeMoreExamplesLink() { OpenFolder(ProgramFolder() + "/Routine"); }

void RegisterExampleHandlers(HandlerTable& table) {
  table.Add("OnHomeExampleFirstProgram", &OnHomeExampleFirstProgram);
  table.Add("OnHomeExampleOperators", &OnHomeExampleOperators);
  table.Add("OnHomeExampleTernary", &OnHomeExampleTernary);
  table.Add("OnHomeExampleObjects", &OnHomeExampleObjects);
  table.Add("OnHomeExamplePrintShapes", &OnHomeExamplePrintShapes);
  table.Add("OnHomeExampleMethods", &OnHomeExampleMethods);
  table.Add("OnHomeMoreExamplesLink", &OnHomeMoreExamplesLink);
}

}  // namespace ux
