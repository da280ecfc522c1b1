// The text between two markers: a table of cases.
#include "translate/text_between.h"

#include <gtest/gtest.h>

namespace ux {
namespace {

struct Case {
  const char* text;
  const char* start;
  const char* end;
  std::size_t pos;
  bool fold;
  const char* want;
};

TEST(TextBetween, Cases) {
  const Case cases[] = {
      {"public class Hello{\r\n  x", "class ", "{", 0, false, "Hello"},
      {"public class Main {", "class ", "{", 0, false, "Main "},
      {"类 你好{", "类 ", "{", 0, false, "你好"},
      {"类 你好{", "类", "{", 0, false, " 你好"},
      {"no marker here{", "class ", "{", 0, false, ""},
      {"class A", "class ", "{", 0, false, ""},
      {"class {", "class ", "{", 0, false, ""},
      {"{ class A{", "class ", "{", 0, false, "A"},
      {"class class B{", "class ", "{", 0, false, "class B"},
      {"/* class 注释 */ public class A{", "class ", "{", 0, false, "注释 */ public class A"},
      {"Class A{", "class ", "{", 0, false, ""},
      {"Class A{", "class ", "{", 0, true, "A"},
      {"say \"hello\" now", "#引号", "#引号", 0, false, "hello"},
      {"class A{", "class ", "{", 2, false, ""},
      {"x class A{", "class ", "{", 3, false, "A"},
      {"x class A{", "class ", "{", 1, false, "A"},
      // The end marker is searched only where a character begins: 0x81 0x7B is one character.
      {"class A\x81{B{", "class ", "{", 0, false, "A\x81{B"},
      // The start marker found at the second byte of a character does not count.
      {"\xB0\xA3\xBB\xF2 x{", "；", "{", 0, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.start, c.end, c.pos, c.fold), c.want)
        << "text: " << c.text << " start: " << c.start;
  }
}

}  // namespace
}  // namespace ux
