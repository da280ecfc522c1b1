#include "editor/host_windows.h"

#include "editor/code_editor_page.h"
#include "editor/completion_lists.h"
#include "ide/globals.h"
#include "platform/web_frame.h"
#include "platform/window_model.h"

namespace ux {
namespace {

// The lab page is still loading when its text is appended, and a snippet
// has no effect before the page has its editor. The text is appended again
// once the editor is there (an editor that has it already is left alone),
// checking for a while.
constexpr int kLabRetryMs = 250;
constexpr int kLabRetries = 240;
TimerId g_labTimer = 0;
int g_labTries = 0;

void StopLabRetries() {
  if (g_labTimer != 0 && UiAvailable()) Ui().loop().StopTimer(g_labTimer);
  g_labTimer = 0;
}

void RetryLabText() {
  WebFrame* frame = FindWebFrame("LabHost", "网页框3");
  if (!g_labEditor || !frame || ++g_labTries > kLabRetries) {
    StopLabRetries();
    return;
  }
  if (!frame->EditorReady()) return;
  StopLabRetries();
  if (FindText(g_labEditor->GetText(), kLabText) == 0) g_labEditor->AppendText(kLabText);
}

}  // namespace

void OnRightEditorHostCreated() {
  AddRightEditorCompletions(*g_rightEditor);
  g_rightEditor->Load("RightEditorHost", "网页框");
  Ui().EmbedInto("RightEditorHost", "MainWindow", "外形框2");
  Ui().W("RightEditorHost").MoveTo(0, 0);
}

void OnLeftEditorHostCreated() {
  AddLeftEditorCompletions(*g_leftEditor);
  Ui().EmbedInto("LeftEditorHost", "MainWindow", "外形框1");
  g_leftEditor->Load("LeftEditorHost", "网页框");
  Ui().W("LeftEditorHost").MoveTo(0, 0);
}

void OnLabHostCreated() {
  Ui().EmbedInto("LabHost", "MainWindow", "外形框3");
  g_labEditor->Load("LabHost", "网页框3");
  Ui().W("LabHost").MoveTo(0, 0);
  // At once only on a page that has its editor already: a script sent to a
  // page still loading would wait for it, and start-up with it.
  WebFrame* frame = FindWebFrame("LabHost", "网页框3");
  if (frame && frame->EditorReady()) g_labEditor->AppendText(kLabText);
  StopLabRetries();
  g_labTries = 0;
  g_labTimer = Ui().loop().StartTimer(kLabRetryMs, &RetryLabText);
}

void OnLeftEditorHostResized() {}

bool OnLeftEditorKeyDown(int, int) { return false; }

void RegisterEditorHostHandlers(HandlerTable& table) {
  table.Add("OnRightEditorHostCreated", &OnRightEditorHostCreated);
  table.Add("OnLeftEditorHostCreated", &OnLeftEditorHostCreated);
  table.Add("OnLabHostCreated", &OnLabHostCreated);
  table.Add("OnLeftEditorHostResized", &OnLeftEditorHostResized);
  table.Add("OnLeftEditorKeyDown", &OnLeftEditorKeyDown);
}

}  // namespace ux
