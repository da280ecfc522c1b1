#include "platform/text/kept_text.h"

#include <algorithm>
#include <cstring>

namespace ux {

const Text& KeptText::str() const {
  Compact();
  return text_;
}

void KeptText::Compact() const {
  if (start_ == 0) return;
  // A copy rather than an erase: a text emptied after a flood gives its
  // memory back.
  Text(text_, start_).swap(text_);
  for (std::size_t* at : {&lastLf_, &lastLfBefore_})
    *at = (*at == kNone || *at < start_) ? kNone : *at - start_;
  start_ = 0;
}

void KeptText::Assign(std::string_view text) {
  AssignAll({});
  Append(text);
  Compact();
}

void KeptText::AssignAll(std::string_view text) {
  Text(text).swap(text_);
  start_ = 0;
  lastLf_ = lastLfBefore_ = kNone;
  NoteLineFeeds(0);
}

std::string_view KeptText::Append(std::string_view piece) {
  if (keep_ > 0 && start_ >= keep_) Compact();
  const std::size_t from = text_.size();
  text_.append(piece);
  NoteLineFeeds(from);
  const std::size_t cut = Cut();
  const std::string_view dropped(text_.data() + start_, cut - start_);
  start_ = cut;
  return dropped;
}

// The two newest line feeds, looked for from the end of the text back to
// `from`, and no further than the second.
void KeptText::NoteLineFeeds(std::size_t from) {
  const char* base = text_.data();
  std::size_t end = text_.size();
  for (int found = 0; found < 2 && end > from; ++found) {
    const void* at = memrchr(base + from, '\n', end - from);
    const std::size_t lf = at ? static_cast<std::size_t>(static_cast<const char*>(at) - base) : kNone;
    examined_ += end - (lf == kNone ? from : lf);
    if (lf == kNone) break;
    if (found == 0) {
      lastLfBefore_ = lastLf_;
      lastLf_ = lf;
    } else {
      lastLfBefore_ = lf;
    }
    end = lf;
  }
}

std::size_t KeptText::Cut() {
  const std::size_t size = text_.size();
  if (keep_ == 0 || size - start_ <= keep_) return start_;
  const std::size_t lowest = size - keep_;
  // A line feed that is the last byte would keep nothing.
  const std::size_t newest = lastLf_ == size - 1 ? lastLfBefore_ : lastLf_;
  if (newest != kNone && newest >= start_ && newest + 1 >= lowest) {
    // The first line feed from lowest - 1 on; it lies no later than the
    // newest, and everything looked at leaves.
    const char* from = text_.data() + lowest - 1;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', newest - (lowest - 1) + 1));
    examined_ += static_cast<std::size_t>(lf - from) + 1;
    return static_cast<std::size_t>(lf - text_.data()) + 1;
  }
  // No line feed from lowest - 1 on: the cut is the first character that
  // begins at lowest or later, found from the last line feed before it (a
  // line feed is never part of a longer character) or from the last cut.
  std::size_t walk = start_;
  for (std::size_t lf : {lastLf_, lastLfBefore_}) {
    if (lf != kNone && lf >= start_ && lf + 1 < lowest) {
      walk = lf + 1;
      break;
    }
  }
  const std::size_t walkFrom = walk;
  while (walk < lowest) walk += Gb18030CharLength(text_, walk);
  examined_ += walk - walkFrom;
  return std::min(walk, size);
}

}  // namespace ux
