#include "editor/page_link.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "editor/page_snippets.h"
#include "platform/web/page_text.h"
#include "platform/web/web_frame.h"

namespace ux {

void EditorPageLink::Attach(WebFrame& frame) {
  if (!dynamic_cast<EditorPageLink*>(frame.pageListener()))
    frame.SetPageListener(std::make_shared<EditorPageLink>());
}

std::string_view EditorPageLink::Channel() const { return page::kChannel; }

void EditorPageLink::Changed() {
  for (auto& entry : watched_) entry.second.reset();
}

bool EditorPageLink::Heard(PageMessage message) {
  if (message.list) {
    // A change: the report, the element's id, the report's number and the
    // element's new text.
    const std::string* report = message.StringAt(0);
    if (!report || *report != page::kChangedReport) return false;
    Changed();
    if (const double* number = message.NumberAt(2)) reports_ = static_cast<unsigned long>(*number);
    const std::string* id = message.StringAt(1);
    const std::string* text = message.StringAt(3);
    auto known = id ? watched_.find(*id) : watched_.end();
    if (known != watched_.end() && text) known->second = PageTextToLocal(*text);
    return true;
  }
  const std::string* text = message.StringAt(0);
  if (!text) return false;
  const std::string_view report = *text;
  if (report == page::kReadyReport) {
    ready_ = true;
  } else if (report.starts_with(page::kWatchReport)) {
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
  return watched_.empty() ? std::string_view() : page::kReportCountScript;
}

void EditorPageLink::Answered(std::string_view answer) {
  const std::string number(answer);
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

bool EditorReady(const WebFrame& frame) {
  const auto* link = dynamic_cast<const EditorPageLink*>(frame.pageListener());
  return link && link->Ready();
}

}  // namespace ux
