// The notices and links of the product web site, without any window: the
// pages are fetched, the pieces of text the IDE shows are cut out of them,
// and the addresses of the links are put together here. The handlers only
// move the results into their units.
#pragma once

#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace ux {

// Paths of the two notice pages on the product web site.
inline constexpr std::string_view kWelcomePagePath = "/d/2";
inline constexpr std::string_view kUpdatePagePath = "/d/7";

// The page at the site's address followed by the path, as a text of the
// local code page up to its first zero byte. Empty when the page cannot be
// had or its body is not UTF-8 from end to end; the status is not looked at.
Text FetchPageText(std::string_view path);
// The same for several pages, fetched side by side: together they take no
// longer than one page may (about 2 s). In the order of the paths.
std::vector<Text> FetchPageTexts(const std::vector<std::string_view>& paths);

// The piece of the text that begins with the marker and ends right before
// the first double quote followed by ">" at or after it (the close of an
// HTML attribute). Empty when the marker or that end is missing. Searches
// step over two-byte characters as a whole.
Text TakePiece(std::string_view text, std::string_view marker);

// From a welcome page: the piece that begins with "[", bracket included.
Text WelcomeNotice(std::string_view pageText);
// From an update page: the piece that begins with "[", every "[" and then
// every "]" removed.
Text UpdateNotice(std::string_view pageText);
// From an update page: the piece that begins with "|", every "|" removed.
Text DownloadAddress(std::string_view pageText);
// The update panel shows when the update notice is not empty and does not
// name the running version (upper-case V, exactly).
bool ShowsUpdatePanel(std::string_view updateNotice);

// The download address, fetched from the site.
Text FetchDownloadAddress();

// What the welcome label shows when no notice came.
Text FallbackWelcomeText();

// Addresses of the links.
Text SiteHomeAddress();
Text TutorialAddress();
Text TutorialDocsAddress();
Text ChatAreaAddress();
Text BugLogAddress();
Text StoreAddress();
Text LabAddress();
Text JdkArchiveAddress();

}  // namespace ux
