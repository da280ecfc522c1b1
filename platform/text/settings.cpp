/*
 * Each setting comes from its environment variable, or from the built-in default when that
 * variable is unset or empty.
 */
#include "platform/text/settings.h"

#include <cstdlib>

namespace ux {
namespace {

Text FromEnvironment(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  Text local = Utf8ToLocal(v);
  // Bytes that are not valid UTF-8 convert to the empty text, so they are kept as given.
  return local.empty() ? Text(v) : local;
}

}  // namespace

Text SiteAddress() { return FromEnvironment("UX_SITE_ADDRESS", "http://www.uxjava.cn"); }

Text DownloadServerAddress() {
  return FromEnvironment("UX_DOWNLOAD_ADDRESS", "http://download.uxjava.cn");
}

Text ShellStartFolder() { return FromEnvironment("UX_SHELL_FOLDER", "/usr/bin"); }

}  // namespace ux
