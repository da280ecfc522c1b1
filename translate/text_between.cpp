/*
 * Cuts out the text between two markers, treating FindText's results as 1-based positions where 0
 * means no match.
 */
#include "translate/text_between.h"

namespace ux {

Text TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                 std::size_t startPos, bool ignoreCase) {
  const Text start = ReplaceAll(startMarker, "#引号", "\"");
  const Text end = ReplaceAll(endMarker, "#引号", "\"");
  const std::size_t s = FindText(text, start, startPos, ignoreCase);
  if (s == 0) return {};
  const std::size_t p = s + start.size();
  const std::size_t e = FindText(text, end, p, ignoreCase);
  if (e == 0) return {};
  // p is 1-based, so p - 1 is the offset just past the start marker: a two-byte marker at 3 gives
  // p 5, offset 4, length e - 5.
  return Text(text.substr(p - 1, e - p));
}

}  // namespace ux
