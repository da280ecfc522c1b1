// Text read out of a web page, brought into the system. Both web frames (the
// WebKit one and the script stand-in of the tests) use it, so the editor
// bridge sees the same texts from either.
#pragma once

#include <string_view>

#include "platform/text/text.h"

namespace ux {

// The page's UTF-8 text as a text of the local code page, every line break
// (CR LF, lone CR, lone LF) as CR LF. A sequence that is not UTF-8 (such as a
// lone surrogate half) becomes "?" rather than costing the whole text.
Text PageTextToLocal(std::string_view utf8);

}  // namespace ux
