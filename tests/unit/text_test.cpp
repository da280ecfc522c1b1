// The texts in the local code page: finding, replacing, converting, and
// keeping a console's newest bytes.
#include "platform/text/kept_text.h"
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iconv.h>

namespace ux {
namespace {

TEST(FindText, MatchesOnlyWhereACharacterBegins) {
  // 埃或 is B0 A3 BB F2; A3 BB alone spells "；".
  EXPECT_EQ(FindText("埃或", "；"), 0u);
  EXPECT_EQ(FindText("埃或", "或"), 3u);
  // A "[" that is the second byte of a GBK character is not found (0x81 0x5B).
  EXPECT_EQ(FindText("\x81[x[", "["), 4u);
  // A backslash as the trail byte of 乗 (81 5C) is not a backslash.
  EXPECT_EQ(FindText("\x81\\", "\\"), 0u);
}

TEST(FindText, StartPositionAndCase) {
  struct Case {
    const char* text;
    const char* needle;
    std::size_t start;
    bool fold;
    std::size_t want;
  } cases[] = {
      {"class A{", "class ", 0, false, 1},
      {"class A{", "class ", 2, false, 0},
      {"x class A{", "class ", 3, false, 3},
      {"Class A{", "class ", 1, false, 0},
      {"Class A{", "class ", 1, true, 1},
      {"abc", "c", 99, false, 0},
      {"ab", "abc", 1, false, 0},
      {"中A", "a", 1, true, 3},
      {"中Ab", "中aB", 1, true, 1},
      // 0x81 0x41 and 0x81 0x61 are two different characters whose second
      // bytes spell A and a: ignoring case does not make them equal.
      {"\x81\x61", "\x81\x41", 1, true, 0},
      {"\x81\x41", "\x81\x61", 1, true, 0},
      {"x\x81\x61", "\x81\x61", 1, true, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindText(c.text, c.needle, c.start, c.fold), c.want) << c.text << " / " << c.needle;
  }
}

TEST(ReplaceAll, LeftToRightWithoutOverlapOrRescan) {
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAll("ab", "a", "aa"), "aab");  // inserted text is not searched again
  EXPECT_EQ(ReplaceAll("埃或", "；", ";"), "埃或");
  EXPECT_EQ(ReplaceAll("x\xB0", "\xB0\xA1", "y"),
            "x\xB0");  // too few bytes left: copied as they are
  EXPECT_EQ(ReplaceAll("", "a", "b"), "");
  EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
}

TEST(Conversion, RoundTripAndInvalidInput) {
  const std::string utf8 = "\xE4\xBD\xA0\xE5\xA5\xBD [x]";  // 你好 [x]
  EXPECT_EQ(Utf8ToLocal(utf8), "你好 [x]");
  EXPECT_EQ(LocalToUtf8("你好 [x]"), utf8);
  // One bad byte anywhere: nothing at all.
  EXPECT_EQ(Utf8ToLocal("abc\xFF"
                        "def"),
            "");
  EXPECT_EQ(Utf8ToLocal("\xE4\xBD"), "");  // cut in the middle of a character
  EXPECT_EQ(LocalToUtf8("ab\xD6"), "");    // lone lead byte
  // Characters GBK lacks still convert through GB18030.
  EXPECT_EQ(LocalToUtf8(Utf8ToLocal("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));
}

// What iconv itself makes of the bytes; the empty text when it refuses them.
std::string Iconv(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  char* dst = out.data();
  std::size_t srcLeft = in.size(), dstLeft = out.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return ok ? out : std::string();
}

TEST(Conversion, EveryCharacterAsIconvConvertsIt) {
  std::string allCodes;
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(LocalToUtf8(code), Iconv("UTF-8", "GB18030", code)) << lead << " " << trail;
      if (!Iconv("UTF-8", "GB18030", code).empty()) allCodes += code;
    }
  }
  EXPECT_EQ(LocalToUtf8(allCodes), Iconv("UTF-8", "GB18030", allCodes));
  std::string allChars;
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8 = c < 0x800 ? std::string{static_cast<char>(0xC0 | c >> 6)}
                                 : std::string{static_cast<char>(0xE0 | c >> 12),
                                               static_cast<char>(0x80 | ((c >> 6) & 0x3F))};
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
    ASSERT_EQ(Utf8ToLocal(utf8), Iconv("GB18030", "UTF-8", utf8)) << static_cast<unsigned>(c);
    allChars += utf8;
  }
  EXPECT_EQ(Utf8ToLocal(allChars), Iconv("GB18030", "UTF-8", allChars));
  // Forms that only look like characters: an overlong slash, an encoded
  // surrogate half, a four-byte character cut short, in the middle of a text.
  for (const std::string bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF0\x9F\x98"}) {
    EXPECT_EQ(Utf8ToLocal("\xE4\xBD\xA0" + bad + "x"), "") << bad;
  }
}

// "\x95\x32\x82\x36" is one four-byte character; read two bytes at a time
// it would look like two characters, the second starting at its third byte.
TEST(KeptText, CutsJustAfterALineFeedOrElseAtACharacterStart) {
  const std::string four = "\x95\x32\x82\x36";
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::size_t keep;
    std::string kept;
  };
  const Case cases[] = {
      {"fits", {"ab\ncd"}, 5, "ab\ncd"},
      {"a whole line fits", {"one\ntwo\nthree\n"}, 10, "two\nthree\n"},
      {"the next line start", {"one\ntwo\nthree\n"}, 9, "three\n"},
      {"one line longer than the bound", {"abcdefgh\n"}, 4, "fgh\n"},
      {"after the last line feed", {"x\nabcdefgh"}, 4, "efgh"},
      {"two-byte characters", {"中中中中"}, 5, "中中"},
      {"four-byte characters", {four + four + four}, 7, four},
      {"mixed, from a line feed", {"ab\n" + four + "中" + four + "a"}, 8, "中" + four + "a"},
      // The walk starts at the last cut: from the text's start, 中 read as
      // x's neighbour would be cut in two.
      {"from an earlier cut", {"x中", "中"}, 3, "中"},
      {"a line feed that came pieces ago", {"ab\ncd", "ef", "gh"}, 5, "defgh"},
      {"a line feed that ends the piece", {"abc\nde", "fgh\n"}, 6, "defgh\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeptText kept(c.keep);
    std::string all, dropped;
    for (const std::string& piece : c.pieces) {
      all += piece;
      dropped += kept.Append(piece);
    }
    EXPECT_EQ(kept.str(), c.kept);
    EXPECT_EQ(dropped + kept.str(), all);
    if (c.pieces.size() == 1) {
      KeptText assigned(c.keep);
      assigned.Assign(all);
      EXPECT_EQ(assigned.str(), c.kept);
    }
  }
}

// An append looks at what it adds and at what leaves, never at the whole
// kept text or the whole line it lands on.
TEST(KeptText, AnAppendCostsWhatItAddsNotTheLengthOfItsLine) {
  const std::size_t keep = 100000;
  struct Case {
    const char* what;
    std::string piece;
    std::size_t pieces;
  };
  const Case cases[] = {
      {"one line without end", std::string(260, '*'), 4000},
      {"two-byte characters without end", "中文字符", 100000},
      {"short lines", "line of output\n", 40000},
      {"long lines", std::string(30000, 'x') + "\n", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeptText kept(keep);
    std::size_t appended = 0;
    for (std::size_t i = 0; i < c.pieces; ++i) {
      kept.Append(c.piece);
      appended += c.piece.size();
    }
    ASSERT_GT(appended, 3 * keep);
    EXPECT_LE(kept.size(), keep);
    EXPECT_LE(kept.examined(), 3 * appended);
  }
  // A line feed after a line longer than what is kept: that line leaves at
  // once, looked at no more than once more.
  KeptText kept(keep);
  for (int i = 0; i < 1000; ++i) kept.Append(std::string(1000, 'y'));
  const std::size_t before = kept.examined();
  kept.Append("\nnext");
  EXPECT_EQ(kept.str(), "next");
  EXPECT_LE(kept.examined() - before, keep + 10);
}

// Output as programs print it, cut anywhere between two reads.
TEST(Utf8StreamToLocal, EveryCutGivesTheWholeTextAndBrokenBytesBecomeOneReplacementEach) {
  const std::string fffd = "\x84\x31\xA4\x37";  // U+FFFD in GB18030
  struct Case {
    std::string utf8;
    std::string want;  // local code page
  } cases[] = {
      {"ab\xE4\xBD\xA0\xE5\xA5\xBD\n", "ab你好\n"},
      // Four bytes each: beyond GBK, whole in GB18030.
      {"\xF0\x9F\x98\x80\xF0\xA0\x80\x80\xE2\x80\xA2", "😀𠀀•"},
      // A lone continuation byte, a lead byte cut short by ASCII, a
      // surrogate, an overlong form, a byte that never starts a character.
      {"a\x80"
       "b",
       "a" + fffd + "b"},
      {"\xE4\xBDx", fffd + "x"},
      {"\xED\xA0\x80", fffd + fffd + fffd},
      {"\xC0\xAF", fffd + fffd},
      {"\xFF\xE4\xBD\xA0", fffd + "你"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    for (std::size_t cut1 = 0; cut1 <= c.utf8.size(); ++cut1) {
      for (std::size_t cut2 = cut1; cut2 <= c.utf8.size(); ++cut2) {
        Utf8StreamToLocal stream;
        std::string got = stream.Feed(c.utf8.substr(0, cut1));
        got += stream.Feed(c.utf8.substr(cut1, cut2 - cut1));
        got += stream.Feed(c.utf8.substr(cut2));
        got += stream.Finish();
        ASSERT_EQ(got, c.want) << cut1 << " " << cut2;
      }
    }
  }
}

TEST(Utf8StreamToLocal, AnUnfinishedCharacterWaitsForTheNextPieceOrTheEnd) {
  Utf8StreamToLocal stream;
  EXPECT_EQ(stream.Feed("x\xF0\x9F"), "x");
  EXPECT_EQ(stream.Feed("\x98"), "");
  EXPECT_EQ(stream.Feed("\x80y"), "😀y");
  EXPECT_EQ(stream.Feed("\xE4"), "");
  EXPECT_EQ(stream.Finish(), "\x84\x31\xA4\x37");
  EXPECT_EQ(stream.Finish(), "");
}

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The C library's GB18030 converter on Debian 12 rejects these characters,
// although GB18030 has codes for them. Once, the whole piece around one of
// them was lost.
constexpr char32_t kRejectedByTheConverter[] = {
    0xE78D, 0xE78E, 0xE78F, 0xE790, 0xE791, 0xE792, 0xE793, 0xE794, 0xE795, 0xE796, 0xE816, 0xE817,
    0xE818, 0xE81E, 0xE826, 0xE82B, 0xE82C, 0xE831, 0xE832, 0xE83B, 0xE843, 0xE854, 0xE855, 0xE864};

TEST(Utf8StreamToLocal, OnlyACharacterTheConverterRejectsBecomesAReplacement) {
  const std::string fffd = "\x84\x31\xA4\x37";
  for (char32_t c : kRejectedByTheConverter) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    Utf8StreamToLocal stream;
    std::string got = stream.Feed("AAAA" + Utf8Of(c) + "BBBB\n" + Utf8Of(U'中'));
    got += stream.Feed("CCCC\n");
    EXPECT_EQ(got, "AAAA" + fffd + "BBBB\n中CCCC\n");
  }
  // Every character of the first plane, between two others in one piece:
  // itself, or the replacement where the converter rejects it.
  std::string utf8;
  std::vector<char32_t> chars;
  for (char32_t c = 0x80; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    chars.push_back(c);
    utf8 += '|';
    utf8 += Utf8Of(c);
  }
  const std::string local = Utf8ToLocalReplacing(utf8 + "|");
  const std::string back = LocalToUtf8(local);
  ASSERT_FALSE(back.empty());
  std::size_t at = 0;
  std::vector<char32_t> replaced;
  for (char32_t c : chars) {
    ASSERT_EQ(back[at], '|') << static_cast<unsigned>(c);
    const std::string one = Utf8Of(c);
    if (back.compare(at + 1, one.size(), one) == 0) {
      at += 1 + one.size();
    } else {
      ASSERT_EQ(back.compare(at + 1, 3, "\xEF\xBF\xBD"), 0) << static_cast<unsigned>(c);
      replaced.push_back(c);
      at += 4;
    }
  }
  EXPECT_EQ(back.substr(at), "|");
  for (char32_t c : replaced)
    EXPECT_NE(std::find(std::begin(kRejectedByTheConverter), std::end(kRejectedByTheConverter), c),
              std::end(kRejectedByTheConverter))
        << static_cast<unsigned>(c);
}

TEST(LocalToUtf8OrAsIs, ConvertsAValidTextAndKeepsAnInvalidOne) {
  EXPECT_EQ(LocalToUtf8OrAsIs("你好😀"), "\xE4\xBD\xA0\xE5\xA5\xBD\xF0\x9F\x98\x80");
  EXPECT_EQ(LocalToUtf8OrAsIs("a\xD6"), "a\xD6");  // a lone lead byte
  EXPECT_EQ(LocalToUtf8OrAsIs(""), "");
}

TEST(UpToZero, EndsAtFirstZeroByte) {
  EXPECT_EQ(UpToZero(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(UpToZero("abc"), "abc");
}

}  // namespace
}  // namespace ux
