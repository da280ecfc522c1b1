// The three editor host windows: each holds one web frame with an editor
// page and is placed into a shape box of the main window.
#pragma once

namespace ux {

class HandlerTable;

void OnRightEditorHostCreated();
void OnLeftEditorHostCreated();
void OnLabHostCreated();
void OnLabTextTimer();
void OnLeftEditorHostResized();
bool OnLeftEditorKeyDown(int keyCode, int modifiers);

// The text the lab editor shows.
inline constexpr const char* kLabText = "123321132321321";

void RegisterEditorHostHandlers(HandlerTable& table);

}  // namespace ux
