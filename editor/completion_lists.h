// The keyword completions the left and right editors offer. The right
// editor has all of them; the left one the same without the item for "类".
#pragma once

#include <array>
#include <string_view>

namespace ux {

class CodeEditorPage;

struct CompletionItem {
  std::string_view label;
  std::string_view insertText;
  std::string_view documentation;
  bool inLeftList;
};

// In registration order.
extern const std::array<CompletionItem, 20> kKeywordCompletions;

// Adds the right editor's 20 items, in order.
void AddRightEditorCompletions(CodeEditorPage& page);
// Adds the left editor's 19 items, in order.
void AddLeftEditorCompletions(CodeEditorPage& page);

}  // namespace ux
