// The main window's own title bar, window buttons, tab rule, help button,
// rotating tips with the clock, hover balloons and coming-soon toasts.
#pragma once

namespace ux {

class HandlerTable;

void OnTitleBarPressed();
void OnTitleLabelPressed();
void OnTitleBarDoubleClick();
void OnMaximizeButtonClick();
void OnTitleLabelDoubleClick();
void OnMinimizeButtonClick();
void OnCloseButtonClick();
void OnMainTabChanged();
void OnToolbarHelpButton();
void OnTipTimer1();
void OnTipTimer2();
void OnTipTimer3();
void OnModuleButtonHover();
void OnStoreButtonHover();
void OnLabButtonHover();
void OnNewModuleLink();
void OnNewPluginLink();
void OnModuleButtonClick();

// The title of page 3 that hides the output group: 37 blanks.
extern const char* const kEmptyTitleMark;

void RegisterChromeHandlers(HandlerTable& table);

}  // namespace ux
