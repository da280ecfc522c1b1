// The text between two markers, as the handlers use it to read a project's
// class name and the notice pages.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text/text.h"

namespace ux {

// The text between the first start marker (searched from startPos, 1-based;
// 0 means the first byte) and the next end marker after it, or the empty
// text when either is missing. "#引号" in a marker stands for a double quote.
Text TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                 std::size_t startPos = 0, bool ignoreCase = false);

}  // namespace ux
