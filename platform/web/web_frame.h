// The web-browser unit: one page in one frame. The GTK build backs it with
// WebKit; headless tests back it with a script engine and a model page.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/text/text.h"
#include "platform/web/page_listener.h"

namespace ux {

class WebFrame {
 public:
  virtual ~WebFrame() = default;

  // Starts loading the address (a text of the local code page); returns at
  // once, without waiting for the page.
  virtual void Navigate(const Text& url) = 0;

  // Runs the script (local code page) in the current page. Every later call
  // on the frame sees what it did (the page may still be running it when
  // the call returns); nothing happens without a page; a script error is
  // not reported.
  virtual void RunScript(const Text& script) = 0;

  // The inner text of the page's element with that id, converted to the
  // local code page, every line break as CR LF. Empty when there is no page
  // or no such element.
  virtual std::optional<Text> ElementText(std::string_view id) = 0;

  // While the page is still loading, or its listener says it is still
  // coming, waits for it (15 seconds at most, then goes on without it) with
  // the program's other events held as during a script, so that a script
  // run next reaches it; returns at once for a page that is there.
  virtual void AwaitPage() {}

  // Hands what the page posts under the listener's channel to the
  // listener, from the next page loaded on; replaces the one before.
  void SetPageListener(std::shared_ptr<PageListener> listener) {
    listener_ = std::move(listener);
    ListenerChanged();
  }
  PageListener* pageListener() const { return listener_.get(); }

  // Called on the GUI thread when the process behind the page ends (a
  // crash, no memory left, killed). The page stays gone until Reload: the
  // program decides, in its own order of events, whether it comes back.
  void SetPageEndedListener(std::function<void()> listener) { pageEnded_ = std::move(listener); }

  // Loads the page the frame was last pointed at again, as it was then:
  // whatever the page held since is gone. A page whose process keeps ending
  // (memory running out, a page that crashes it) is loaded again at most
  // kReloadsPerMinute times in a minute; after that Reload returns false,
  // the page stays gone and its frame reports no more ends.
  static constexpr int kReloadsPerMinute = 3;
  bool Reload(std::uint64_t nowMs) {
    while (!reloads_.empty() && nowMs - reloads_.front() >= 60000) reloads_.pop_front();
    if (givenUp_ || static_cast<int>(reloads_.size()) >= kReloadsPerMinute) {
      givenUp_ = true;
      return false;
    }
    reloads_.push_back(nowMs);
    LoadPageAgain();
    return true;
  }
  // True once Reload has refused: the page is gone for good.
  bool GivenUp() const { return givenUp_; }

 protected:
  virtual void LoadPageAgain() = 0;
  virtual void ListenerChanged() {}
  const std::shared_ptr<PageListener>& listener() const { return listener_; }
  void ReportPageEnded() {
    if (pageEnded_ && !givenUp_) pageEnded_();
  }

 private:
  std::function<void()> pageEnded_;
  std::shared_ptr<PageListener> listener_;
  std::deque<std::uint64_t> reloads_;  // the times of the last minute's reloads
  bool givenUp_ = false;
};

// How handlers reach the frame of a window's web-frame unit. The window
// runtime answers; nullptr while the window is not loaded.
class WebFrameDirectory {
 public:
  virtual ~WebFrameDirectory() = default;
  virtual WebFrame* FindWebFrame(std::string_view window, std::string_view unit) = 0;
};

void SetWebFrameDirectory(WebFrameDirectory* directory);

WebFrame* FindWebFrame(std::string_view window, std::string_view unit);

}  // namespace ux
