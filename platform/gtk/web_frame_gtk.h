// The web frame of the GTK build: one WebKit view. It starts on about:blank,
// shows no dialogs of its own, offers no context menu and takes no drops.
// Scripts run synchronously for their caller: the main loop turns until the
// page has answered, with the window runtime's events held meanwhile. What
// the page posts goes to the frame's page listener as it comes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web/web_frame.h"

typedef struct _GBytes GBytes;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace ux {

class WebFrameGtk : public WebFrame {
 public:
  // Frames given the same web process name share one web process (and
  // their pages wait on each other's work); an empty name gives the frame a
  // process of its own.
  explicit WebFrameGtk(std::string_view webProcess = {});
  ~WebFrameGtk() override;
  WebFrameGtk(const WebFrameGtk&) = delete;
  WebFrameGtk& operator=(const WebFrameGtk&) = delete;

  // The view, for the window's view to place; owned by this frame.
  GtkWidget* widget() const;

  // A file:// address is read when Navigate is called, and the page is
  // loaded from those bytes with the file's address: rewriting the file
  // afterwards does not change what this frame shows. Other addresses load
  // as usual. Returns at once. Reload loads those same bytes again.
  void Navigate(const Text& url) override;
  // Sends the script and returns: the page runs scripts in the order they
  // come, and every read of the page first waits for the scripts sent
  // before it, so a caller sees the script's effects as if it had waited.
  void RunScript(const Text& script) override;
  // Waits until the page has run every script sent to it and the listener
  // has caught up with what the page posted meanwhile, with the program's
  // events held.
  void Settle();
  // A text the listener knows is the answer, and the page is not asked;
  // one read from the page goes to the listener.
  std::optional<Text> ElementText(std::string_view id) override;

  void AwaitPage() override;

  // What the current page has told the frame; shared with the signal
  // handlers.
  struct PageNews;
  struct ScriptRun;

 private:
  void LoadPageAgain() override;
  // Registers the listener's channel with the view, in place of the last.
  void ListenerChanged() override;
  // Runs the UTF-8 script and turns the main loop until it has finished.
  // Its value when that is a string; nullopt for anything else or an error.
  // Sets *changesAtAnswer to the count of the page's changes when the
  // answer came.
  std::optional<std::string> Evaluate(std::string_view utf8Script,
                                      unsigned* changesAtAnswer = nullptr);
  // Starts the script; its run records the answer. With followUp, the
  // answer goes to the listener.
  std::shared_ptr<ScriptRun> Send(std::string_view utf8Script, bool followUp = false);
  // Loads the page of the last Navigate.
  void LoadPage();
  static void OnPageProcessEnded(WebKitWebView* view, int reason, WebFrameGtk* self);

  WebKitWebView* view_;
  std::shared_ptr<PageNews> news_;
  // The last Navigate: its address, and the file's bytes when it read one.
  std::string pageAddress_;
  GBytes* pageBytes_ = nullptr;
  // The channel registered for the listener; empty: none.
  std::string channel_;
};

// Makes the view of a frame of that web process ahead of the frame, on
// about:blank, so that WebKit and the page's process are up by the time the
// frame is created: the next WebFrameGtk of the same web process takes it.
// Costs what creating the frame would (the first one most).
void WarmWebFrame(std::string_view webProcess);
// The views made ahead that no frame has taken yet.
std::size_t WarmWebFrames();
// Lets go of the views no frame has taken.
void DropWarmWebFrames();

}  // namespace ux
