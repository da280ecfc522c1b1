// The input method of a web view. WebKit's own hands the input method the
// view's window; GTK's XIM module then makes that window native (it needs
// an X window for it), and a view in a native window of its own takes keys
// but never shows another picture. Here the input method gets the nearest
// window above the view that is native already; which input method runs is
// still GTK's choice (GTK_IM_MODULE, the locale, the desktop's settings).
#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace ux {

// Gives the view such an input method; call it before the view is shown.
void UseInputMethodOutsideView(WebKitWebView* view);

}  // namespace ux
