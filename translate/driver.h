// Keeps the Java editor in step with the Chinese source once a second, and
// swaps which editor holds the source.
#pragma once

namespace ux {

class HandlerTable;

// Rewrites the source editor's whole text into the other editor.
void TranslateSourceEditor();
void OnTranslateTimer();
void OnToolbarSwapSidesButton();

void RegisterTranslateHandlers(HandlerTable& table);

}  // namespace ux
