#include "editor/host_windows.h"

#include "editor/code_editor_page.h"
#include "editor/completion_lists.h"
#include "editor/page_link.h"
#include "ide/globals.h"
#include "platform/runtime/window_model.h"
#include "platform/web/web_frame.h"

namespace ux {
namespace {

// The lab page is still loading when its text is appended, and a snippet
// has no effect before the page has its editor. The host's timer appends the
// text again once the editor is there (an editor that has it already is left
// alone), checking for a while. A timer of the form, so it waits its turn
// like any event and never runs inside another handler.
constexpr const char* kLabTimer = "时钟1";
constexpr int kLabRetries = 240;
int g_labTries = 0;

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
  // At once only on a page that has its editor already: a text put into a
  // page still loading waits for its editor, and start-up with it. The
  // lab's timer puts it in otherwise.
  WebFrame* frame = FindWebFrame("LabHost", "网页框3");
  if (frame && EditorReady(*frame)) g_labEditor->AppendText(kLabText);
  g_labTries = 0;
}

void OnLabTextTimer() {
  Unit& timer = Ui().U("LabHost", kLabTimer);
  WebFrame* frame = FindWebFrame("LabHost", "网页框3");
  if (!g_labEditor || !frame || ++g_labTries > kLabRetries) {
    timer.SetInterval(0);
    return;
  }
  if (!EditorReady(*frame)) return;
  timer.SetInterval(0);
  if (FindText(g_labEditor->GetText(), kLabText) == 0) g_labEditor->AppendText(kLabText);
}

void OnLeftEditorHostResized() {}

bool OnLeftEditorKeyDown(int, int) { return false; }

void RegisterEditorHostHandlers(HandlerTable& table) {
  table.Add("OnRightEditorHostCreated", &OnRightEditorHostCreated);
  table.Add("OnLeftEditorHostCreated", &OnLeftEditorHostCreated);
  table.Add("OnLabHostCreated", &OnLabHostCreated);
  table.Add("OnLabTextTimer", &OnLabTextTimer);
  table.Add("OnLeftEditorHostResized", &OnLeftEditorHostResized);
  table.Add("OnLeftEditorKeyDown", &OnLeftEditorKeyDown);
}

}  // namespace ux
