// The notice pages' texts: pieces between markers, the update panel's rule,
// download and web addresses, and the links.
#include "ide/notice_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/net/http.h"
#include "platform/process/opener.h"
#include "support/scoped_env.h"

namespace ux {
namespace {

// Each case gives the piece starting at the first marker that is a whole character and running up
// to, not including, the first quote-and-angle end at or after it; the marker stays in the piece,
// and a missing marker or a missing end after it gives an empty text.
TEST(TakePiece, FromMarkerToQuoteAngle) {
  struct Case {
    const char* name;
    std::string text;
    const char* marker;
    Text want;
  } cases[] = {
      {"welcome notice, bracket kept", "<a title=\"[欢迎使用\">x</a>", "[", "[欢迎使用"},
      {"no start marker", "<a title=\"欢迎使用\">x</a>", "[", ""},
      {"no end after the marker", "<a title=\"[欢迎使用\" >x</a>", "[", ""},
      {"end only before the marker", "<a title=\"x\">[欢迎使用", "[", ""},
      {"first end at or after the marker", "\"><p a=\"[one\"><b c=\"[two\">", "[", "[one"},
      {"empty text", "", "[", ""},
      {"marker right before the end", "[\">", "[", "["},
      {"bar marker", "<a href=\"|http://h/x.zip\">", "|", "|http://h/x.zip"},
      // 0x81 0x5B is one GBK character whose second byte spells "[".
      {"bracket as second byte not found", "\x81[欢迎\">", "[", ""},
      {"bracket after a two-byte character", "\x81[x[欢迎\">", "[", "[欢迎"},
      // The end's quote cannot hide inside a character: 0x81 takes the next byte.
      {"quote as second byte of a pair", "[a\x81\">b\">", "[", "[a\x81\">b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TakePiece(c.text, c.marker), c.want) << c.name;
  }
}

// Each case pairs a page with the notice UpdateNotice cleans out of it, and with whether
// ShowsUpdatePanel shows the panel for that notice.
TEST(UpdateNotice, CleaningAndPanelRule) {
  struct Case {
    const char* name;
    std::string page;
    Text notice;
    bool shown;
  } cases[] = {
      {"running version", "<a title=\"[新版本 V1.1.0]\">", "新版本 V1.1.0", false},
      {"lower-case v counts as another", "<a title=\"[新版本 v1.1.0]\">", "新版本 v1.1.0", true},
      {"another version", "<a title=\"[新版本 V1.2.0]\">", "新版本 V1.2.0", true},
      {"brackets only", "<a title=\"[[]][]\">", "", false},
      {"no notice", "<p>nothing</p>", "", false},
      {"every bracket removed", "[a]b[c]d\">", "abcd", true},
      // Second bytes of two-byte characters are neither brackets nor a V.
      {"bracket inside a character stays", "[新\x81]版]\">", "新\x81]版", true},
      {"version inside a character is not found", "[\x81V1.1.0\">", "\x81V1.1.0", true},
  };
  // The panel rule is given the cleaned notice, not the page, so a notice that bracket removal
  // empties ("brackets only") hides the panel just as a page without a notice does.
  for (const auto& c : cases) {
    const Text notice = UpdateNotice(c.page);
    EXPECT_EQ(notice, c.notice) << c.name;
    EXPECT_EQ(ShowsUpdatePanel(notice), c.shown) << c.name;
  }
}

TEST(DownloadAddress, BarsRemovedWholeCharactersOnly) {
  const std::string page =
      "<a title=\"[新版本 V1.2.0]\">更新</a><a href=\"|http://h/a|b.zip\">下载</a>";
  EXPECT_EQ(DownloadAddress(page), "http://h/ab.zip");
  EXPECT_EQ(UpdateNotice(page), "新版本 V1.2.0");
  // An href without a bar marker yields no address.
  EXPECT_EQ(DownloadAddress("<a href=\"http://h/x.zip\">"), "");
  // 0x81 0x7C is one character: its "|" is neither a start nor removed.
  EXPECT_EQ(DownloadAddress("\x81|x|y\x81|z\">"), "y\x81|z");
}

// The cases show that the scheme is compared without regard to case and must be followed by "//"
// and a non-empty host; a leading character, a space or a line break anywhere refuses the address.
TEST(IsWebAddress, OnlyHttpAndHttpsWithAHost) {
  struct Case {
    const char* address;
    bool want;
  } cases[] = {
      {"http://www.example.com/x.zip", true},
      {"https://h", true},
      {"HTTP://H/A", true},
      {"hTtPs://h/?a=1&b=2", true},
      {"http://h/中文", true},
      {"", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"http:/h", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"ftp://h/x", false},
      {" http://x", false},
      {"http://x y", false},
      {"http://x\n--help", false},
      {"httpx://h", false},
      {"-http://h", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsWebAddress(c.address), c.want) << c.address;
  }
}

// Plain characters pass unchanged and so does an existing "%20", so it is not encoded twice; a
// space, quotes and angles become percent escapes, and a two-byte character becomes the escapes of
// its UTF-8 bytes.
TEST(WireAddress, Utf8AndPercentEncoding) {
  struct Case {
    const char* local;
    const char* wire;
  } cases[] = {
      {"http://h/d/2", "http://h/d/2"},
      {"http://h/?forum-4.htm", "http://h/?forum-4.htm"},
      {"http://h/a b", "http://h/a%20b"},
      {"http://h/中", "http://h/%E4%B8%AD"},
      {"http://h/a%20b", "http://h/a%20b"},
      {"http://h/\"<x>\"", "http://h/%22%3Cx%3E%22"},
      {"http://h/\x81", ""},  // a lone lead byte is no text
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WireAddress(c.local), c.wire) << c.local;
  }
  // The length of 10 ends the string just after the NUL, so "x" is dropped: nine bytes of address
  // plus an embedded NUL, which must also give an empty result.
  EXPECT_EQ(WireAddress(std::string("http://h/\0x", 10)), "");
}

using ux::testing::ScopedEnv;

// Both base addresses come from the environment for this test's scope, and the cases are built
// inside that scope, so each link is its base plus a fixed path.
TEST(Links, AddressesOnTheSiteAndTheDownloadServer) {
  ScopedEnv site("UX_SITE_ADDRESS", "http://site.test");
  ScopedEnv download("UX_DOWNLOAD_ADDRESS", "http://dl.test");
  struct Case {
    Text got;
    const char* want;
  } cases[] = {
      {SiteHomeAddress(), "http://site.test"},
      {TutorialAddress(), "http://site.test/d/1"},
      {TutorialDocsAddress(), "http://site.test/d/3"},
      {ChatAreaAddress(), "http://site.test/d/5"},
      {BugLogAddress(), "http://site.test/d/6"},
      {StoreAddress(), "http://site.test/?forum-4.htm"},
      {LabAddress(), "http://site.test/?forum-5.htm"},
      {JdkArchiveAddress(), "http://dl.test/JDK/JDK.zip"},
  };
  // Beyond its exact text, each link must pass the IsWebAddress rule checked above.
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, c.want);
    EXPECT_TRUE(IsWebAddress(c.got)) << c.got;
  }
  // Two CRLF-separated lines, then the site address taken from the environment.
  EXPECT_EQ(FallbackWelcomeText(),
            "欢 迎 使 用 Ux Java\r\n详 细 教 程 可 访 问 官 方 网 站\r\nhttp://site.test");
}

}  // namespace
}  // namespace ux
