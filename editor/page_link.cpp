/*
 * Keeps the program's side of one editor page through a listener held by its web frame. Heard
 * takes each posted message and records readiness, the texts of watched elements, the page's
 * changed-report count, and the last reported editor text and cursor. Every sent script and every
 * change clears the cached texts. FollowUpScript and Answered learn which report number the page
 * had reached, and CaughtUp holds until that report is heard. PageGone resets the page state but
 * keeps the reported text and cursor.
 */
#include "editor/page_link.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <variant>

#include "editor/page_snippets.h"
#include "platform/web/page_text.h"
#include "platform/web/web_frame.h"

namespace ux {

void EditorPageLink::Attach(WebFrame& frame) {
  // A frame that already has a link keeps it, so the text and cursor it heard survive a reload;
  // any other listener is replaced.
  if (!dynamic_cast<EditorPageLink*>(frame.pageListener()))
    frame.SetPageListener(std::make_shared<EditorPageLink>());
}

std::string_view EditorPageLink::Channel() const { return page::kChannel; }

void EditorPageLink::Changed() {
  // Keeps every watched id but drops its cached text, so the next read asks the page again.
  for (auto& entry : watched_) entry.second.reset();
}

bool EditorPageLink::Heard(PageMessage message) {
  if (message.list) {
    // The editor's own text and cursor: nothing the program reads from the
    // page changes with them.
    const std::string* head = message.StringAt(0);
    if (head && *head == page::kTextReport) {
      // A missing or non-string second item leaves the previous text as it was.
      if (message.items.size() > 1)
        if (auto* text = std::get_if<std::string>(&message.items[1]))
          reportedText_ = std::move(*text);
      return false;
    }
    if (head && *head == page::kCursorReport) {
      const double* line = message.NumberAt(1);
      const double* column = message.NumberAt(2);
      // Only positive numbers are taken; otherwise the last good cursor, first set to 1 and 1,
      // stays.
      if (line && column && *line >= 1 && *column >= 1) {
        reportedLine_ = static_cast<int>(*line);
        reportedColumn_ = static_cast<int>(*column);
      }
      return false;
    }
    // A change: the report, the element's id, the report's number and the
    // element's new text.
    const std::string* report = message.StringAt(0);
    if (!report || *report != page::kChangedReport) return false;
    Changed();
    // The page's number is truncated to a whole count, for example 7.0 becomes 7.
    if (const double* number = message.NumberAt(2)) reports_ = static_cast<unsigned long>(*number);
    const std::string* id = message.StringAt(1);
    const std::string* text = message.StringAt(3);
    auto known = id ? watched_.find(*id) : watched_.end();
    // An id that was never announced by a watch report gets no entry, though the change still
    // counts.
    if (known != watched_.end() && text) known->second = PageTextToLocal(*text);
    return true;
  }
  const std::string* text = message.StringAt(0);
  if (!text) return false;
  const std::string_view report = *text;
  if (report == page::kReadyReport) {
    ready_ = true;
  } else if (report.starts_with(page::kWatchReport)) {
    // For example "watch xmldoc" adds the key "xmldoc"; a repeated watch keeps the text already
    // cached.
    watched_.try_emplace(std::string(report.substr(page::kWatchReport.size())));
  } else if (report.starts_with(page::kChangedReport) &&
             report.substr(page::kChangedReport.size(), 1) == " ") {
    Changed();  // a change without its text: read it again when asked
    return true;
  }
  return false;
}

void EditorPageLink::PageGone() {
  ready_ = false;
  watched_.clear();
  reports_ = 0;
  awaitedReports_ = 0;
}

void EditorPageLink::ScriptSent() { Changed(); }

std::string_view EditorPageLink::FollowUpScript() const {
  // With nothing watched, no count is asked for, and CaughtUp holds at once.
  return watched_.empty() ? std::string_view() : page::kReportCountScript;
}

void EditorPageLink::Answered(std::string_view answer) {
  const std::string number(answer);
  // A reply that is not a number reads as 0. The max keeps the awaited number from falling: after
  // "5" and then "3" it stays 5.
  awaitedReports_ = std::max(awaitedReports_, std::strtoul(number.c_str(), nullptr, 10));
}

std::optional<Text> EditorPageLink::KnownText(std::string_view id) const {
  auto known = watched_.find(id);
  return known != watched_.end() ? known->second : std::nullopt;
}

void EditorPageLink::TextRead(std::string_view id, const Text& text) {
  auto known = watched_.find(id);
  if (known != watched_.end()) known->second = text;
}

std::optional<Text> EditorPageLink::ReportedText() const {
  if (!reportedText_) return std::nullopt;
  // The stored UTF-8 is converted again on every call.
  return PageTextToLocal(*reportedText_);
}

const EditorPageLink* EditorLinkOf(const WebFrame& frame) {
  return dynamic_cast<const EditorPageLink*>(frame.pageListener());
}

bool EditorReady(const WebFrame& frame) {
  const EditorPageLink* link = EditorLinkOf(frame);
  return link && link->Ready();
}

}  // namespace ux
