// The few addresses and folders an installation may change. Each has a
// default and is read from the environment, so tests can point the program
// at local servers and folders.
#pragma once

#include "platform/text/text.h"

namespace ux {

// The product web site: a plain HTTP address without a closing slash
// (UX_SITE_ADDRESS).
Text SiteAddress();
// The download server of the JDK archive (UX_DOWNLOAD_ADDRESS).
Text DownloadServerAddress();
// The folder the hidden shell starts in (UX_SHELL_FOLDER).
Text ShellStartFolder();

}  // namespace ux
