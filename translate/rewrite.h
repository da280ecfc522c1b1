// The keyword rewrite: the table of Chinese keywords and their Java text,
// and the single pass that turns a source into Java.
#pragma once

#include <array>
#include <string_view>

#include "platform/text/text.h"

namespace ux {

struct RewriteEntry {
  std::string_view source;       // Chinese keyword, begins with a two-byte character
  std::string_view replacement;  // plain ASCII Java text
};

// The keyword table, applied in this order.
extern const std::array<RewriteEntry, 30> kRewriteTable;

// The Chinese-keyword text rewritten into Java: the output of the 30 entries
// of kRewriteTable, each replacing every occurrence over the whole text in
// turn. Done in one pass (see rewrite.cpp for why that is the same).
Text RewriteToJava(std::string_view source);

// The same result, computed entry after entry. The reference for tests and
// benchmarks.
Text RewriteToJavaEntryByEntry(std::string_view source);

}  // namespace ux
