// The program's side of what the editor page posts (code.html holds the
// page's side): whether the page has its editor yet, and the text of the
// element it watches, as it last reported it, so that a read while nothing
// changed asks the page nothing. One link per web frame, made when an
// editor page is loaded into it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web/page_listener.h"

namespace ux {

class WebFrame;

class EditorPageLink : public PageListener {
 public:
  // Gives the frame a link unless it has one: before its next page loads,
  // so that the page finds the channel.
  static void Attach(WebFrame& frame);

  // True once the page has said that its editor exists.
  bool Ready() const { return ready_; }

  // The editor's text and cursor as the page last reported them. They
  // outlive the page: an editor whose page process ended is given them
  // back. No text before the page has reported one.
  std::optional<Text> ReportedText() const;
  int ReportedLine() const { return reportedLine_; }
  int ReportedColumn() const { return reportedColumn_; }

  std::string_view Channel() const override;
  bool Heard(PageMessage message) override;
  void PageGone() override;
  void ScriptSent() override;
  std::string_view FollowUpScript() const override;
  void Answered(std::string_view answer) override;
  bool CaughtUp() const override { return reports_ >= awaitedReports_; }
  std::optional<Text> KnownText(std::string_view id) const override;
  void TextRead(std::string_view id, const Text& text) override;
  // An editor page says "watch" as it loads and "ready" once its editor is
  // there; a page without an editor says neither.
  bool StillComing() const override { return !watched_.empty() && !ready_; }

 private:
  void Changed();

  bool ready_ = false;
  // The number of the page's last changed report heard.
  unsigned long reports_ = 0;
  // The number of the last report the page had sent when a script sent
  // since its load had run: what was read before then no longer holds.
  unsigned long awaitedReports_ = 0;
  // The elements the page reports the changes of, each with its text as
  // read since its last change (none when it has to be read again).
  std::map<std::string, std::optional<Text>, std::less<>> watched_;
  // As the page gave it (UTF-8, its own line breaks): it changes with every
  // key, and is brought into the code page only when it is wanted.
  std::optional<std::string> reportedText_;
  int reportedLine_ = 1;
  int reportedColumn_ = 1;
};

// The link of a frame an editor page was loaded into; nullptr for others.
const EditorPageLink* EditorLinkOf(const WebFrame& frame);

// True once the frame's page has said that its editor exists; false for a
// frame no editor page was loaded into. Asks the page nothing, so it never
// waits for a page still loading.
bool EditorReady(const WebFrame& frame);

}  // namespace ux
