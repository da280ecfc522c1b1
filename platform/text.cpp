/*
 * Searches, replaces and converts text between UTF-8 and the local code page, here GB18030 through
 * iconv. FindText and ReplaceAll step through the text with CharLength, so a match can only begin
 * at a character boundary and never inside a two-byte character. Each conversion opens a
 * Converter, which owns one iconv descriptor, and closes it when the call returns. IsValidUtf8
 * converts to UTF-32LE only to learn whether the conversion succeeds.
 */
#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ux {
namespace {

inline unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The caller must leave at least needle.size() bytes of text from i; FindText's loop condition
// makes sure of this.
bool MatchesAt(std::string_view text, std::size_t i, std::string_view needle, bool ignoreCase) {
  if (!ignoreCase) return std::memcmp(text.data() + i, needle.data(), needle.size()) == 0;
  for (std::size_t k = 0; k < needle.size();) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    // A two-byte character compares exactly: its second byte may look like
    // an ASCII letter and is none.
    const std::size_t n = c < 0x80 ? 1 : std::min<std::size_t>(2, needle.size() - k);
    if (n == 1 ? FoldAscii(c) != FoldAscii(static_cast<unsigned char>(needle[k]))
               : std::memcmp(text.data() + i + k, needle.data() + k, n) != 0)
      return false;
    k += n;
  }
  return true;
}

// Owns one iconv descriptor.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input; the empty string on any invalid or incomplete sequence.
  std::string Convert(std::string_view in) {
    if (!ok() || in.empty()) return {};
    // The output starts at twice the input plus 16 bytes and doubles on each E2BIG.
    std::string out(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    while (srcLeft > 0) {
      char* dst = out.data() + used;
      std::size_t dstLeft = out.size() - used;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      // used is updated before the resize, so the bytes already converted survive it and the next
      // pass goes on after them.
      used = out.size() - dstLeft;
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      return {};  // EILSEQ or EINVAL: not valid throughout
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::size_t FindText(std::string_view text, std::string_view needle, std::size_t start,
                     bool ignoreCase) {
  // Positions are 1-based, and 0 means not found; a start of 0 counts as 1. For example,
  // FindText("abcb", "b", 3) begins at index 2, passes 'c' and returns 4.
  if (start < 1) start = 1;
  std::size_t i = start - 1;
  // An empty needle is found at start if start lies inside the text, otherwise nowhere.
  if (needle.empty()) return i < text.size() ? start : 0;
  while (i < text.size() && text.size() - i >= needle.size()) {
    if (MatchesAt(text, i, needle, ignoreCase)) return i + 1;
    i += CharLength(text, i);
  }
  return 0;
}

Text ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // Without this guard an empty from would match at the same place forever.
  if (from.empty()) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t i = 0;
  std::size_t copied = 0;
  // Matches do not overlap, because the scan resumes after each replacement: "aaa" with "aa"
  // replaced by "b" gives "ba".
  while (i < text.size() && text.size() - i >= from.size()) {
    if (std::memcmp(text.data() + i, from.data(), from.size()) == 0) {
      out.append(text.data() + copied, i - copied);
      out.append(to);
      i += from.size();
      copied = i;
    } else {
      i += CharLength(text, i);
    }
  }
  out.append(text.data() + copied, text.size() - copied);
  return out;
}

Text UpToZero(std::string_view bytes) {
  std::size_t n = bytes.find('\0');
  return Text(bytes.substr(0, n));
}

std::string Utf8ToLocal(std::string_view utf8) {
  Converter c("GB18030", "UTF-8");
  return c.Convert(utf8);
}

std::string LocalToUtf8(std::string_view local) {
  Converter c("UTF-8", "GB18030");
  return c.Convert(local);
}

bool IsValidUtf8(std::string_view bytes) {
  // Convert gives the empty string both for empty input and on failure, so empty input must be
  // answered here.
  if (bytes.empty()) return true;
  Converter c("UTF-32LE", "UTF-8");
  return !c.Convert(bytes).empty();
}

}  // namespace ux
