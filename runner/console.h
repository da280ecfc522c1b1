// The console: the output box that shows what the shell prints, the command
// box that sends a typed line to it, and the enlarged output window.
#pragma once

namespace ux {

class HandlerTable;

inline constexpr const char* kCommandHint = "双击弹出 单击输入指令";

void OnOutputBoxPressed();
void OnOutputBoxClick();
void OnOutputDoubleClick();
void OnCommandBoxPressed();
bool OnCommandBoxKeyDown(int keyCode, int modifiers);
void OnOutputWindowCreated();
void OnOutputWindowResized();
void OnOutputWindowCloseButton();

void RegisterConsoleHandlers(HandlerTable& table);

}  // namespace ux
