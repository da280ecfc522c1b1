// What hears a page through its web frame. The frame only carries: it hands
// on what the page posts to the listener's channel and tells it when the
// page or its scripts make what it heard stale; whoever wrote the page says
// what the messages mean.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/text/text.h"

namespace ux {

// One thing a page posted: a string, or a list whose items are strings,
// numbers or anything else (left empty). Strings are UTF-8 as the page gave
// them.
struct PageMessage {
  using Item = std::variant<std::monostate, std::string, double>;
  bool list = false;
  std::vector<Item> items;  // a string message: its one item

  const std::string* StringAt(std::size_t k) const {
    return k < items.size() ? std::get_if<std::string>(&items[k]) : nullptr;
  }
  const double* NumberAt(std::size_t k) const {
    return k < items.size() ? std::get_if<double>(&items[k]) : nullptr;
  }
};

class PageListener {
 public:
  virtual ~PageListener() = default;

  // The name the page posts under (window.webkit.messageHandlers.<name>).
  virtual std::string_view Channel() const = 0;

  // A message of the page. True when what was read from the page before
  // may no longer hold.
  virtual bool Heard(PageMessage message) = 0;
  // A page came or went: nothing the page before said holds.
  virtual void PageGone() = 0;
  // A script was sent to the page: nothing read before holds after it.
  virtual void ScriptSent() = 0;

  // A script the frame sends after each script, or empty for none. Its
  // answer, when a string, goes to Answered: how far the page's messages
  // had got when the script before had run.
  virtual std::string_view FollowUpScript() const = 0;
  virtual void Answered(std::string_view answer) = 0;
  // False while the page has said it posted messages the frame has not
  // heard yet: a read waits for them (a second at most).
  virtual bool CaughtUp() const = 0;

  // The text of the element as the page last told it, when that still
  // holds: the frame answers a read with it and asks the page nothing.
  virtual std::optional<Text> KnownText(std::string_view id) const = 0;
  // The text the frame read from the element, with nothing heard or sent
  // since the page answered.
  virtual void TextRead(std::string_view id, const Text& text) = 0;

  // True while the page is there but not yet able to take what the program
  // sends it: AwaitPage waits for it.
  virtual bool StillComing() const = 0;
};

}  // namespace ux
