/*
 * Builds shell words and checks class names for the hidden shell. QuoteForShell wraps a text in
 * single quotes and splices escaped quotes and line breaks in between quoted runs. IsJavaClassName
 * converts the local text to UTF-8 and decodes it with CodePoints. It then tests the first code
 * point with IsStart and the rest with IsPart, and refuses reserved names and names too long for a
 * file.
 */
#include "platform/process/shell_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/text/files.h"

namespace ux {
namespace {

// Keywords, literals and names that cannot name a type in Java 17.
constexpr std::array<std::string_view, 59> kReservedNames = {
    "abstract", "assert", "boolean",    "break",     "byte",       "case",      "catch",
    "char",     "class",  "const",      "continue",  "default",    "do",        "double",
    "else",     "enum",   "extends",    "final",     "finally",    "float",     "for",
    "goto",     "if",     "implements", "import",    "instanceof", "int",       "interface",
    "long",     "native", "new",        "package",   "private",    "protected", "public",
    "return",   "short",  "static",     "strictfp",  "super",      "switch",    "synchronized",
    "this",     "throw",  "throws",     "transient", "try",        "void",      "volatile",
    "while",    "_",      "true",       "false",     "null",       "var",       "yield",
    "record",   "sealed", "permits",
};

// The longest class name whose "<name>.class" still fits a file name.
constexpr std::size_t kMaxNameBytes = 255 - 6;

// Code points of valid UTF-8 (the converter's output); empty on a bad byte.
std::vector<char32_t> CodePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the number of continuation bytes: 0xE4 gives 2. A stray continuation
    // byte (0x80 to 0xBF) gets 9, which the next line refuses.
    std::size_t extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 9;
    // The whole sequence must lie inside the text: at i = 0 with two extra bytes the text needs at
    // least 3 bytes.
    if (extra == 9 || i + extra >= utf8.size()) return {};
    // The mask keeps the lead byte's payload bits: 0x3F >> 2 is 0x0F, so 0xE4 yields 0x4.
    char32_t c = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto t = static_cast<unsigned char>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) return {};
      // Each continuation byte adds six bits: 0xE4 0xB8 0xAD gives ((0x4 << 6 | 0x38) << 6) | 0x2D
      // = 0x4E2D.
      c = (c << 6) | (t & 0x3F);
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return (InRange(c, 0xC0, 0x24F) && c != 0xD7 && c != 0xF7) ||       // Latin-1, Latin Extended
         InRange(c, 0x391, 0x3A9) || InRange(c, 0x3B1, 0x3C9) ||      // Greek
         InRange(c, 0x400, 0x481) || InRange(c, 0x48A, 0x52F) ||      // Cyrillic
         c == 0x3007 ||                                               // 〇
         InRange(c, 0x3041, 0x3096) || InRange(c, 0x30A1, 0x30FA) ||  // kana
         InRange(c, 0x3400, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) ||  // CJK ideographs
         InRange(c, 0xAC00, 0xD7A3) ||                                // Hangul
         InRange(c, 0xF900, 0xFAFF) ||                                // CJK compatibility
         InRange(c, 0xFF21, 0xFF3A) || InRange(c, 0xFF41, 0xFF5A) ||  // fullwidth Latin
         InRange(c, 0x20000, 0x2FA1F);                                // CJK extensions
}

bool IsDigit(char32_t c) { return InRange(c, '0', '9') || InRange(c, 0xFF10, 0xFF19); }

bool IsStart(char32_t c) { return IsLetter(c) || c == '_' || c == '$'; }
bool IsPart(char32_t c) { return IsStart(c) || IsDigit(c); }

}  // namespace

Text QuoteForShell(std::string_view text) {
  Text out = "'";
  for (char c : UpToZero(text)) {
    // "'\\''" closes the quote, adds an escaped quote and reopens it. Line breaks close the quote
    // the same way, so "a\nb" becomes 'a'$'\n''b'.
    if (c == '\'')
      out += "'\\''";
    else if (c == '\n')
      out += "'$'\\n''";
    else if (c == '\r')
      out += "'$'\\r''";
    else
      out += c;
  }
  out += '\'';
  return out;
}

bool IsJavaClassName(std::string_view localText) {
  // The limit is on the local bytes, checked before any conversion: 255 minus the 6 bytes of
  // ".class" leaves 249.
  if (localText.empty() || localText.size() > kMaxNameBytes) return false;
  const std::vector<char32_t> chars = CodePoints(LocalToUtf8(localText));
  // The text is not empty, so an empty vector here means the conversion or the decoding failed.
  if (chars.empty() || !IsStart(chars.front())) return false;
  if (!std::all_of(chars.begin() + 1, chars.end(), IsPart)) return false;
  return std::find(kReservedNames.begin(), kReservedNames.end(), localText) == kReservedNames.end();
}

}  // namespace ux
