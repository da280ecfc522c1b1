// Texts the run and build send to the shell: quoting and class names.
#include "platform/process/shell_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ux {
namespace {

TEST(QuoteForShell, SingleQuotesAndEscapedQuotes) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"", "''"},
      {"abc", "'abc'"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"'", "''\\'''"},
      {"$HOME `id` $(id) \\ \" ; & | < > * ? ~", "'$HOME `id` $(id) \\ \" ; & | < > * ? ~'"},
      {"X; rm -rf ~ ;", "'X; rm -rf ~ ;'"},
      {"../../x", "'../../x'"},
      {"你好", "'你好'"},
      {"\x81\x5C", "'\x81\x5C'"},  // a GBK character whose second byte is a backslash
      {"a\nb", "'a'$'\\n''b'"},    // no line break reaches the line-reading shell
      {"a\r\n", "'a'$'\\r'''$'\\n'''"},
      {std::string("ab\0cd", 5), "'ab'"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteForShell(c.text), c.want) << c.text;
}

TEST(IsJavaClassName, AcceptsJavaIdentifiersIncludingChinese) {
  const char* good[] = {
      "Hello", "你好", "世界Hello_2", "中文类名", "_x", "x_",     "$", "$x1",  "a1",
      "Class", "Var",  "〇",          "Ａｂ",     "αβ", "Привет", "É", "がく",
  };
  for (const char* name : good) EXPECT_TRUE(IsJavaClassName(name)) << name;
  EXPECT_TRUE(IsJavaClassName(std::string(249, 'a')));  // "<name>.class" is 255 bytes
}

TEST(IsJavaClassName, RefusesEverythingElse) {
  const std::string bad[] = {
      "",
      "1abc",
      "X; rm -rf ~ ;",
      "../../x",
      "a/b",
      "a b",
      "a-b",
      "a.b",
      "'x'",
      "$(id)",
      "`id`",
      "x\n",
      "x\r",
      "-x",
      "~",
      std::string("ab\0c", 4),
      "class",
      "goto",
      "const",
      "true",
      "false",
      "null",
      "_",
      "var",
      "yield",
      "record",
      "sealed",
      "permits",
      "你 好",
      "你好；",  // fullwidth semicolon
      "你好。",
      "　你好",  // ideographic space
      "１a",     // fullwidth digit first
      "\xD6",    // a lone lead byte: not a GBK text
      "ab\xD6",
      std::string(250, 'a'),
  };
  for (const auto& name : bad) EXPECT_FALSE(IsJavaClassName(name)) << name;
}

}  // namespace
}  // namespace ux
