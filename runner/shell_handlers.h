// The hidden command shell of the console: started once with the main
// window, fed line by line, ended by Stop or by the main window's end.
#pragma once

#include "platform/text.h"

namespace ux {

class HandlerTable;

void StartCommandShell();
// Writes the line and CR LF into the shell's standard input.
void SendShellCommand(const Text& line);
void StopRunningProgram();
void OnMainWindowClosing();

// Deletes the file (a path as the file system spells it) once the shell
// reports that it has finished the line; at once when no shell runs.
void DeleteWhenShellFinished(const Text& line, const std::string& fileSystemPath);

void RegisterShellHandlers(HandlerTable& table);

}  // namespace ux
