/*
 * Fetches pages of the product site, cuts the notice and download pieces out of their text, and
 * builds link addresses on SiteAddress and DownloadServerAddress. All three notice readers share
 * TakePiece, each with its own marker and its own removals.
 */
#include "ide/notice_text.h"

#include "platform/net/http.h"
#include "platform/text/settings.h"

namespace ux {
namespace {

constexpr std::string_view kPieceEnd = "\">";
constexpr std::string_view kRunningVersion = "V1.1.0";

Text RemoveAll(std::string_view text, std::string_view what) { return ReplaceAll(text, what, ""); }

}  // namespace

// Takes the first text fetched for a one-path list.
Text FetchPageText(std::string_view path) { return FetchPageTexts({path})[0]; }

std::vector<Text> FetchPageTexts(const std::vector<std::string_view>& paths) {
  std::vector<Text> urls;
  for (std::string_view path : paths) urls.push_back(SiteAddress() + Text(path));
  std::vector<Text> texts;
  // Each body is converted from UTF-8 to the local code page, then cut at its first zero byte.
  for (const std::string& body : HttpGetAll(urls)) texts.push_back(UpToZero(Utf8ToLocal(body)));
  return texts;
}

Text TakePiece(std::string_view text, std::string_view marker) {
  const std::size_t start = FindText(text, marker);
  // FindText positions count from 1, and 0 means not found. With the marker missing, the end
  // search starts at 1 only to stay a valid call, and its result is discarded.
  const std::size_t end = FindText(text, kPieceEnd, start == 0 ? 1 : start);
  if (start == 0 || end == 0) return {};
  // For a="[hi"> the start is 4 and the end is 7, so substr(3, 3) yields "[hi".
  return Text(text.substr(start - 1, end - start));
}

Text WelcomeNotice(std::string_view pageText) { return TakePiece(pageText, "["); }

Text UpdateNotice(std::string_view pageText) {
  // The brackets are stripped after cutting, so "[V1.2.0]" becomes "V1.2.0".
  return RemoveAll(RemoveAll(TakePiece(pageText, "["), "["), "]");
}

Text DownloadAddress(std::string_view pageText) { return RemoveAll(TakePiece(pageText, "|"), "|"); }

bool ShowsUpdatePanel(std::string_view updateNotice) {
  // An empty notice never shows the panel; otherwise any text lacking "V1.1.0" shows it.
  return !updateNotice.empty() && !ContainsText(updateNotice, kRunningVersion);
}

Text FetchDownloadAddress() { return DownloadAddress(FetchPageText(kUpdatePagePath)); }

Text FallbackWelcomeText() {
  return "欢 迎 使 用 Ux Java\r\n详 细 教 程 可 访 问 官 方 网 站\r\n" + SiteAddress();
}

Text SiteHomeAddress() { return SiteAddress(); }
Text TutorialAddress() { return SiteAddress() + "/d/1"; }
Text TutorialDocsAddress() { return SiteAddress() + "/d/3"; }
Text ChatAreaAddress() { return SiteAddress() + "/d/5"; }
Text BugLogAddress() { return SiteAddress() + "/d/6"; }
Text StoreAddress() { return SiteAddress() + "/?forum-4.htm"; }
Text LabAddress() { return SiteAddress() + "/?forum-5.htm"; }
// Forward slashes: this is a URL, not a path of the file system.
Text JdkArchiveAddress() { return DownloadServerAddress() + "/JDK/JDK.zip"; }

}  // namespace ux
