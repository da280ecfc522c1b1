// The web frame of the GTK build: one WebKit view. It starts on about:blank,
// shows no dialogs of its own, offers no context menu and takes no drops.
// Scripts run synchronously for their caller: the main loop turns until the
// page has answered, with the window runtime's events held meanwhile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/web_frame.h"

typedef struct _GBytes GBytes;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace ux {

class WebFrameGtk : public WebFrame {
 public:
  WebFrameGtk();
  ~WebFrameGtk() override;
  WebFrameGtk(const WebFrameGtk&) = delete;
  WebFrameGtk& operator=(const WebFrameGtk&) = delete;

  // The view, for the window's view to place; owned by this frame.
  GtkWidget* widget() const;

  // A file:// address is read when Navigate is called, and the page is
  // loaded from those bytes with the file's address: rewriting the file
  // afterwards does not change what this frame shows. Other addresses load
  // as usual. Returns at once. The same page is loaded again when the page's
  // process ends other than by the program's own request.
  void Navigate(const Text& url) override;
  void RunScript(const Text& script) override;
  std::optional<Text> ElementText(std::string_view id) override;

  // True once the editor page has created its editor (the page sets the
  // global uxEditorReady then).
  bool EditorReady() override;

 private:
  // Runs the UTF-8 script and turns the main loop until it has finished.
  // Its value when that is a string; nullopt for anything else or an error.
  std::optional<std::string> Evaluate(std::string_view utf8Script);
  // Loads the page of the last Navigate.
  void LoadPage();
  static void OnPageProcessEnded(WebKitWebView* view, int reason, WebFrameGtk* self);

  WebKitWebView* view_;
  // The last Navigate: its address, and the file's bytes when it read one.
  std::string pageAddress_;
  GBytes* pageBytes_ = nullptr;
};

}  // namespace ux
