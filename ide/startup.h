// The program's beginning: the globals, the splash window, and the main
// window's creation, which brings up the rest of the system in order.
#pragma once

namespace ux {

class HandlerTable;

// Runs the program on the current window runtime; returns 0 when the last
// window is gone.
int ProgramEntry();
void ShowSplashWindow();
void OnSplashTimer();
void OnMainWindowCreated();

void RegisterStartupHandlers(HandlerTable& table);

}  // namespace ux
