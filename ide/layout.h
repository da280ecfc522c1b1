// The main window places its units by fixed formulas on every size change,
// and refits the two editors whenever it gets the keyboard focus.
#pragma once

namespace ux {

class HandlerTable;

void OnMainWindowResized();
void OnMainWindowGotFocus();

void RegisterLayoutHandlers(HandlerTable& table);

}  // namespace ux
