/*
 * Handlers for the console: pressing the output box toggles the command box, which shows a hint
 * until pressed. Enter in the command box sends its text to the shell and empties both boxes.
 * Double-clicking opens an output window that copies the output box's text and keeps its edit box
 * sized to the window.
 */
#include "runner/console.h"

#include "platform/runtime/window_model.h"
#include "runner/shell_handlers.h"

namespace ux {
namespace {

Unit& OutputBox() { return Ui().U("MainWindow", "编辑框EX1"); }
Unit& CommandBox() { return Ui().U("MainWindow", "编辑框EX2"); }

}  // namespace

void OnOutputBoxPressed() {
  Unit& box = CommandBox();
  // A shown command box is hidden; a hidden one reappears holding the hint.
  if (box.shown()) {
    box.SetShown(false);
    return;
  }
  box.SetShown(true);
  box.SetText(kCommandHint);
}

void OnOutputBoxClick() {}

void OnOutputDoubleClick() { Ui().Load("OutputWindow"); }

void OnCommandBoxPressed() {
  // Only the hint is cleared, so typed text survives another press.
  if (CommandBox().text() == kCommandHint) CommandBox().SetText("");
}

bool OnCommandBoxKeyDown(int keyCode, int) {
  // Only key code 13 sends the line; every key returns true.
  if (keyCode != 13) return true;
  SendShellCommand(CommandBox().text());
  OutputBox().SetText("");
  CommandBox().SetText("");
  Ui().Focus("MainWindow", "编辑框EX2");
  return true;
}

void OnOutputWindowCreated() {
  Ui().U("OutputWindow", "编辑框1").SetText(OutputBox().text());
}

void OnOutputWindowResized() {
  Window& w = Ui().W("OutputWindow");
  Unit& box = Ui().U("OutputWindow", "编辑框1");
  // Margins of 30 and 60: a 400 by 300 window gives a 370 by 240 box.
  box.SetWidth(w.width() - 30);
  box.SetHeight(w.height() - 60);
}

void OnOutputWindowCloseButton() { Ui().Destroy("OutputWindow"); }

void RegisterConsoleHandlers(HandlerTable& table) {
  table.Add("OnOutputBoxPressed", &OnOutputBoxPressed);
  table.Add("OnOutputBoxClick", &OnOutputBoxClick);
  table.Add("OnOutputDoubleClick", &OnOutputDoubleClick);
  table.Add("OnCommandBoxPressed", &OnCommandBoxPressed);
  table.Add("OnCommandBoxKeyDown", &OnCommandBoxKeyDown);
  table.Add("OnOutputWindowCreated", &OnOutputWindowCreated);
  table.Add("OnOutputWindowResized", &OnOutputWindowResized);
  table.Add("OnOutputWindowCloseButton", &OnOutputWindowCloseButton);
}

}  // namespace ux
