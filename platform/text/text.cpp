#include "platform/text/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ux {
namespace {

inline unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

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
    std::string out(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t used = 0;
    while (srcLeft > 0) {
      char* dst = out.data() + used;
      std::size_t dstLeft = out.size() - used;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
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
  if (start < 1) start = 1;
  std::size_t i = start - 1;
  if (needle.empty()) return i < text.size() ? start : 0;
  while (i < text.size() && text.size() - i >= needle.size()) {
    if (MatchesAt(text, i, needle, ignoreCase)) return i + 1;
    i += CharLength(text, i);
  }
  return 0;
}

Text ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return Text(text);
  Text out;
  out.reserve(text.size());
  std::size_t i = 0;
  std::size_t copied = 0;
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

std::size_t Gb18030CharLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (byte(i) < 0x81 || byte(i) == 0xFF || i + 1 >= text.size()) return 1;
  if (byte(i + 1) >= 0x30 && byte(i + 1) <= 0x39) return 4;
  return 2;
}

Text UpToZero(std::string_view bytes) {
  std::size_t n = bytes.find('\0');
  return Text(bytes.substr(0, n));
}

namespace {

// The two-byte codes of the local code page and the characters they stand
// for, both ways, taken once from iconv itself: a text made only of ASCII
// and such codes converts through the tables, byte for byte as iconv would
// convert it, at a fraction of its cost. Anything else (four-byte codes,
// invalid sequences) goes to iconv whole.
class TwoByteTables {
 public:
  static constexpr unsigned kLeads = 0xFE - 0x81 + 1;
  static constexpr unsigned kTrails = 0xFE - 0x40 + 1;

  static const TwoByteTables& Get() {
    static const TwoByteTables tables;
    return tables;
  }

  // The character of lead and trail byte, 0 when the tables do not know it.
  char32_t CharOf(unsigned char lead, unsigned char trail) const {
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return 0;
    return charOf_[(lead - 0x81) * kTrails + (trail - 0x40)];
  }
  // The code of a character below U+10000, 0 when the tables do not know it.
  std::uint16_t CodeOf(char32_t c) const { return c < 0x10000 ? codeOf_[c] : 0; }
  // (The characters of two-byte codes all lie below U+10000.)

 private:
  TwoByteTables() : charOf_(kLeads * kTrails, 0), codeOf_(0x10000, 0) {
    // Every candidate code, in one text, each known by its place.
    std::string codes;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        codes += static_cast<char>(lead);
        codes += static_cast<char>(trail);
      }
    }
    const std::string chars = Converter("UTF-32LE", "GB18030").Convert(codes);
    if (chars.size() != codes.size() * 2) return;  // not one character per code: use iconv
    std::u32string back;
    for (std::size_t k = 0; k < codes.size() / 2; ++k) {
      const char32_t c = ReadUtf32(chars, k);
      if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0x10000) continue;
      charOf_[(static_cast<unsigned char>(codes[2 * k]) - 0x81) * kTrails +
              (static_cast<unsigned char>(codes[2 * k + 1]) - 0x40)] = c;
      back += c;
    }
    // The way back only where iconv takes the character to that same code.
    std::string utf32;
    for (char32_t c : back) {
      for (int b = 0; b < 4; ++b) utf32 += static_cast<char>((c >> (8 * b)) & 0xFF);
    }
    const std::string encoded = Converter("GB18030", "UTF-32LE").Convert(utf32);
    std::size_t at = 0;
    for (char32_t c : back) {
      if (at >= encoded.size()) return;
      const unsigned char lead = static_cast<unsigned char>(encoded[at]);
      const std::size_t n =
          lead < 0x80                                                                       ? 1
          : (at + 1 < encoded.size() && encoded[at + 1] >= 0x30 && encoded[at + 1] <= 0x39) ? 4
                                                                                            : 2;
      if (n == 2 && CharOf(lead, static_cast<unsigned char>(encoded[at + 1])) == c)
        codeOf_[c] =
            static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(encoded[at + 1]));
      at += n;
    }
  }

  static char32_t ReadUtf32(const std::string& s, std::size_t k) {
    char32_t c = 0;
    for (int b = 3; b >= 0; --b) c = (c << 8) | static_cast<unsigned char>(s[4 * k + b]);
    return c;
  }

  std::vector<char32_t> charOf_;
  std::vector<std::uint16_t> codeOf_;
};

}  // namespace

std::string Utf8ToLocal(std::string_view utf8) {
  const TwoByteTables& tables = TwoByteTables::Get();
  std::string out;
  out.resize(utf8.size());  // never longer: each character shrinks or keeps its size
  char* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      *o++ = static_cast<char>(*p++);
      continue;
    }
    // Only the shortest forms of characters below U+10000 outside the
    // surrogates; iconv judges everything else.
    char32_t c = 0;
    if ((*p & 0xE0) == 0xC0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      c = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      if (c < 0x80) c = 0;
      p += 2;
    } else if ((*p & 0xF0) == 0xE0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
               (p[2] & 0xC0) == 0x80) {
      c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) c = 0;
      p += 3;
    }
    const std::uint16_t code = c ? tables.CodeOf(c) : 0;
    if (!code) return Converter("GB18030", "UTF-8").Convert(utf8);
    *o++ = static_cast<char>(code >> 8);
    *o++ = static_cast<char>(code & 0xFF);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::string LocalToUtf8(std::string_view local) {
  const TwoByteTables& tables = TwoByteTables::Get();
  std::string out;
  out.resize(local.size() * 3 / 2 + 1);  // a two-byte code gives at most three
  char* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(local.data());
  const auto* end = p + local.size();
  while (p < end) {
    if (*p < 0x80) {
      *o++ = static_cast<char>(*p++);
      continue;
    }
    const char32_t c = end - p >= 2 ? tables.CharOf(p[0], p[1]) : 0;
    if (!c) return Converter("UTF-8", "GB18030").Convert(local);
    p += 2;
    if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | c >> 6);
    } else {
      *o++ = static_cast<char>(0xE0 | c >> 12);
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::string LocalToUtf8OrAsIs(std::string_view local) {
  std::string utf8 = LocalToUtf8(local);
  return utf8.empty() ? std::string(local) : utf8;
}

namespace {

// U+FFFD in the local code page.
constexpr std::string_view kReplacement = "\x84\x31\xA4\x37";

// How many bytes of a UTF-8 character start at p, judged from the bytes
// there (at most end - p of them): the character's length when it is
// whole and valid; 0 when it is valid so far but cut off by end; otherwise
// minus the length of its broken start (at least 1), which stands for one
// U+FFFD.
int Utf8Sequence(const unsigned char* p, const unsigned char* end) {
  const unsigned char b = *p;
  if (b < 0x80) return 1;
  int n;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int k = 1; k < n; ++k) {
    if (p + k >= end) return 0;
    const unsigned char t = p[k];
    if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return -k;
  }
  return n;
}

// Valid UTF-8 in the local code page. The C library's converter rejects a
// few characters that GB18030 has codes for: each such character becomes
// U+FFFD alone, and the text around it stays.
Text ValidUtf8ToLocal(std::string_view utf8) {
  Text whole = Utf8ToLocal(utf8);
  if (!whole.empty() || utf8.empty()) return whole;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  Text out;
  while (p < end) {
    const auto n = static_cast<std::size_t>(std::max(Utf8Sequence(p, end), 1));
    const Text one = Utf8ToLocal(std::string_view(reinterpret_cast<const char*>(p), n));
    out += one.empty() ? kReplacement : std::string_view(one);
    p += n;
  }
  return out;
}

}  // namespace

Text Utf8ToLocalReplacing(std::string_view utf8) {
  Utf8StreamToLocal stream;
  Text out = stream.Feed(utf8);
  out += stream.Finish();
  return out;
}

Text Utf8StreamToLocal::Feed(std::string_view utf8) {
  std::string joined;
  if (!carry_.empty()) {
    joined = std::move(carry_);
    joined.append(utf8);
    carry_.clear();
    utf8 = joined;
  }
  const auto* begin = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = begin + utf8.size();
  Text out;
  const unsigned char* run = begin;  // start of the valid bytes not yet converted
  auto flush = [&](const unsigned char* upTo) {
    if (upTo > run)
      out += ValidUtf8ToLocal(std::string_view(reinterpret_cast<const char*>(run),
                                               static_cast<std::size_t>(upTo - run)));
  };
  const unsigned char* p = begin;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const int n = Utf8Sequence(p, end);
    if (n > 0) {
      p += n;
    } else if (n == 0) {
      flush(p);
      carry_.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
      return out;
    } else {
      flush(p);
      out += kReplacement;
      p += -n;
      run = p;
    }
  }
  flush(end);
  return out;
}

Text Utf8StreamToLocal::Finish() {
  if (carry_.empty()) return {};
  carry_.clear();
  return Text(kReplacement);
}

bool IsValidUtf8(std::string_view bytes) {
  if (bytes.empty()) return true;
  Converter c("UTF-32LE", "UTF-8");
  return !c.Convert(bytes).empty();
}

}  // namespace ux
