// The hidden command shell of the console: started with the main window,
// fed line by line, ended by Stop or by the main window's end, and started
// anew when a line is sent after it has gone.
#pragma once

#include <string>

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

void StartCommandShell();
// Writes the line and CR LF into the shell's standard input; a shell that
// was stopped or has ended by itself is replaced by a new one first.
void SendShellCommand(const Text& line);
// Run and build: unless the shell waits at its prompt (a program it runs
// would read their lines as its input), it is ended as Stop ends it,
// without a toast, and a new one takes its place.
void UseIdleShell();
// Build has sent its lines: until they are done, Stop ends them.
void BuildStartedInShell();
void StopRunningProgram();
void OnMainWindowClosing();

// Deletes the file (a path as the file system spells it) once the shell
// reports that it has finished the line; at once when no shell runs.
void DeleteWhenShellFinished(const Text& line, const std::string& fileSystemPath);

// While one lives (GUI thread), what the shell prints and its finished
// lines wait; they reach the console, in order, when the last one ends.
class ConsoleHold {
 public:
  ConsoleHold();
  ~ConsoleHold();
  ConsoleHold(const ConsoleHold&) = delete;
  ConsoleHold& operator=(const ConsoleHold&) = delete;
};

void RegisterShellHandlers(HandlerTable& table);

}  // namespace ux
