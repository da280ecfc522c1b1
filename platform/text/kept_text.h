// A text that keeps only its newest bytes, as the console keeps what a
// program prints: older text leaves from the front, just after a line feed
// where one lies within the kept bytes (not the last byte), else at the
// first character that begins within them. Characters are those of
// GB18030: one byte, two, or four when the second byte is a digit.
//
// An append costs what it adds and what leaves, never what the text holds
// or the length of the line it lands on: the search for a line feed starts
// at the cut and stops at the newest line feed (known from the appends),
// and the walk to a character's start begins at the last cut or line feed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace ux {

class KeptText {
 public:
  // keep 0: the whole text is kept.
  explicit KeptText(std::size_t keep = 0) : keep_(keep) {}

  const Text& str() const;
  std::size_t size() const { return text_.size() - start_; }
  std::size_t keep() const { return keep_; }

  // In place of the text: its newest part.
  void Assign(std::string_view text);
  // In place of the text: all of it, however long (the user's own edit of
  // a box; the next append cuts it).
  void AssignAll(std::string_view text);
  // At the end; returns the bytes that left the front, valid until the next
  // change.
  std::string_view Append(std::string_view piece);

  // Bytes looked at to find the cuts, since the start: what the appends
  // cost beyond copying what they add.
  std::size_t examined() const { return examined_; }

 private:
  static constexpr std::size_t kNone = std::string::npos;

  void Compact() const;
  void NoteLineFeeds(std::size_t from);
  std::size_t Cut();

  std::size_t keep_;
  // The text is text_ from start_ on: what leaves the front stays in text_
  // until as much has left as is kept, so leaving costs nothing per append.
  mutable Text text_;
  mutable std::size_t start_ = 0;
  // The newest line feed in text_ and the one before it (kNone: none since
  // start_).
  mutable std::size_t lastLf_ = kNone;
  mutable std::size_t lastLfBefore_ = kNone;
  std::size_t examined_ = 0;
};

}  // namespace ux
