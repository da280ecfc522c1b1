// The toast: a small title-less window with one line of text that closes
// itself 2000 ms after it opened. Every user message of the system goes
// through ShowToast.
#pragma once

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

// Opens the toast with the text, or puts the text into the toast already
// open; the closing time stays the one the open toast got when it opened.
void ShowToast(const Text& text);

// Tick of the toast's timer: closes the toast once this event is handled.
void OnToastTimer();

void RegisterToastHandlers(HandlerTable& table);

}  // namespace ux
