#include "platform/web/page_text.h"

#include <string>

namespace ux {
namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at i, 0 when there is none. A
// sequence that has the shape of one but encodes a surrogate, an overlong
// form or a code above U+10FFFF sets *bad to its length.
std::size_t SequenceAt(std::string_view s, std::size_t i, std::size_t* bad) {
  *bad = 0;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c < 0x80             ? 1
                  : (c & 0xE0) == 0xC0 ? 2
                  : (c & 0xF0) == 0xE0 ? 3
                  : (c & 0xF8) == 0xF0 ? 4
                                       : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
  }
  if (n == 1) return 1;
  unsigned long code = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k)
    code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  static const unsigned long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    *bad = n;
    return 0;
  }
  return n;
}

// Every line break as CR LF. A line break is one byte in either code, and
// no byte of a two- or four-byte code is a CR or an LF.
Text CrLfLineBreaks(Text text) {
  const std::size_t first = text.find_first_of("\r\n");
  if (first == Text::npos) return text;
  Text out;
  out.reserve(text.size() + text.size() / 16);
  out.append(text, 0, first);
  for (std::size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Text PageTextToLocal(std::string_view utf8) {
  // A well-formed text, what a page nearly always gives, converts in one go.
  if (utf8.empty()) return Text();
  if (Text local = Utf8ToLocal(utf8); !local.empty()) return CrLfLineBreaks(std::move(local));
  std::string clean;
  clean.reserve(utf8.size() + utf8.size() / 16);
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char c = utf8[i];
    if (c == '\r' || c == '\n') {
      clean += "\r\n";
      i += (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    std::size_t bad = 0;
    const std::size_t n = SequenceAt(utf8, i, &bad);
    if (n > 0) {
      clean.append(utf8, i, n);
      i += n;
    } else {
      clean += '?';
      i += bad > 0 ? bad : 1;
    }
  }
  return Utf8ToLocal(clean);
}

}  // namespace ux
