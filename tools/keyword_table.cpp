// Prints the keyword table of the rewrite as a Markdown table in UTF-8, for
// the Chinese README (tools/keyword_table.py puts it there and checks it).
// It reads the table the program itself uses, so the two cannot differ.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/text.h"
#include "translate/rewrite.h"

namespace {

std::size_t TrailingBlanks(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}

// A code span inside a table cell: a bar would end the cell, so it is
// escaped (tables read "\|" as a bar, inside code spans too).
std::string Cell(std::string_view utf8) {
  std::string out = "`";
  for (char c : utf8) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out + "`";
}

bool HasFullwidth(std::string_view utf8) {
  // U+FF01 to U+FF5E: EF BC 81..BF, EF BD 80..9E.
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto a = static_cast<unsigned char>(utf8[i]);
    const auto b = static_cast<unsigned char>(utf8[i + 1]);
    if (a == 0xEF && (b == 0xBC || b == 0xBD)) return true;
  }
  return false;
}

// The literals of the system are in the local code page; the table goes out
// in UTF-8.
std::string U(std::string_view local) { return ux::LocalToUtf8(local); }

// What a beginner cannot see in the keyword: blanks at its end, and whether
// its punctuation is half-width or full-width. Both texts in UTF-8.
std::string Note(std::string_view source, std::string_view replacement) {
  std::string note;
  auto add = [&](const std::string& part) { note += (note.empty() ? "" : U("；")) + part; };
  if (const std::size_t n = TrailingBlanks(source); n > 0)
    add(U("后面必须跟 ") + std::to_string(n) + U(" 个空格"));
  if (source.find_first_of("({") != std::string_view::npos)
    add(U("半角（英文）括号，紧跟在关键字后面，中间不留空格"));
  if (HasFullwidth(source)) add(U("全角（中文）标点"));
  if (const std::size_t n = TrailingBlanks(replacement); n > 1)
    add(U("结果末尾有 ") + std::to_string(n) + U(" 个空格"));
  return note;
}

}  // namespace

int main() {
  std::fputs(U("| 序号 | 中文关键字 | 变成的 Java | 说明 |\n").c_str(), stdout);
  std::fputs("|---:|---|---|---|\n", stdout);
  int number = 0;
  for (const auto& e : ux::kRewriteTable) {
    const std::string source = U(e.source);
    const std::string row = "| " + std::to_string(++number) + " | " + Cell(source) + " | " +
                            Cell(e.replacement) + " | " + Note(source, e.replacement) + " |\n";
    std::fputs(row.c_str(), stdout);
  }
  return 0;
}
