// Texts of the system: byte strings in the local code page (GBK/GB18030).
//
// Every narrow literal in this code base is compiled to GB18030, a superset
// of GBK (-fexec-charset),
// so "类 " here is the two bytes of 类 and one blank. The assertion below
// stops a build whose compiler options lost that setting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

static_assert(sizeof("中") == 3 && static_cast<unsigned char>("中"[0]) == 0xD6 &&
                  static_cast<unsigned char>("中"[1]) == 0xD0,
              "string literals must be compiled to GBK: build with -fexec-charset=GB18030");

namespace ux {

// A text in the local code page. Positions are 1-based byte positions.
using Text = std::string;

// Length of the character that begins at byte i: a byte below 0x80 stands
// alone, a byte of 0x80 or more takes the byte after it (when there is one).
inline std::size_t CharLength(std::string_view text, std::size_t i) {
  return (static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size()) ? 2 : 1;
}

// Position (1-based) of the first occurrence of needle in text at or after
// start, trying only positions where a character begins; 0 when not found.
// A start below 1 counts as 1. ignoreCase folds the ASCII letters only.
std::size_t FindText(std::string_view text, std::string_view needle, std::size_t start = 1,
                     bool ignoreCase = false);

inline bool ContainsText(std::string_view text, std::string_view needle) {
  return FindText(text, needle) != 0;
}

// Every occurrence of from replaced by to, left to right, without overlap;
// the inserted text is never searched again. An empty from changes nothing.
Text ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Length of the GB18030 character that begins at byte i: one byte, two, or
// four when the second byte is a digit; a lead byte that ends the text
// counts one, a four-byte character cut short still counts four.
std::size_t Gb18030CharLength(std::string_view text, std::size_t i);

// The text up to its first zero byte (the whole text when it has none).
Text UpToZero(std::string_view bytes);

// Conversions at the edges (GUI toolkit, web page, HTTP bodies). A byte
// string that is not valid from end to end converts to the empty text.
std::string Utf8ToLocal(std::string_view utf8);
std::string LocalToUtf8(std::string_view local);

// UTF-8 in the local code page as Utf8StreamToLocal converts a whole stream:
// what does not convert becomes U+FFFD, and the rest stays.
Text Utf8ToLocalReplacing(std::string_view utf8);

// True when the bytes are valid UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// The text in UTF-8; a text that is not valid in the local code page keeps
// its bytes as they are (it has no better spelling).
std::string LocalToUtf8OrAsIs(std::string_view local);

// A stream of UTF-8 (what programs print) converted into the local code page
// piece by piece: a character cut between two pieces comes whole with the
// later one, and bytes that are no UTF-8 become U+FFFD, one for each
// maximal broken sequence, so what comes out is always a valid text. A
// character the converter cannot take becomes U+FFFD too, alone.
class Utf8StreamToLocal {
 public:
  Text Feed(std::string_view utf8);
  // The end of the stream: a character left unfinished becomes U+FFFD.
  Text Finish();

 private:
  std::string carry_;  // the start of a character not yet complete
};

}  // namespace ux
