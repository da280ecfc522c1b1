// The system's shared state: a few named globals, alive from program entry
// to program exit (InitGlobals / FreeGlobals).
#pragma once

#include <memory>

#include "platform/text/text.h"

namespace ux {

class CodeEditorPage;
class ShellProcess;

// The three editors: left, right (the two panes of the editor page) and lab.
extern CodeEditorPage* g_leftEditor;
extern CodeEditorPage* g_rightEditor;
extern CodeEditorPage* g_labEditor;

// The hidden command shell (its pipes and its process).
extern ShellProcess* g_shell;

// "左边": the left editor holds the Chinese source; "右边": the right one.
extern Text g_sourceSide;
// "开始" before a run, "已运行" after one.
extern Text g_runState;
// The last editor text, translation result or opened source.
extern Text g_workText;
// The project file that save writes to.
extern Text g_projectFilePath;
// The class name of the last opened project, loaded example, run or build.
extern Text g_className;
// The "class " name of a file opened from the home page; nothing reads it.
extern Text g_javaClassName;
// The text of the project file just opened or created.
extern Text g_loadedSource;

// The values the system compares these texts with.
inline constexpr const char* kLeftSide = "左边";
inline constexpr const char* kRightSide = "右边";
inline constexpr const char* kRunStateStart = "开始";
inline constexpr const char* kRunStateRan = "已运行";

void InitGlobals();
void FreeGlobals();

}  // namespace ux
