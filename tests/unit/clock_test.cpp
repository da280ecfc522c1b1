// The clock's date and time text.
#include "ide/clock.h"

#include <gtest/gtest.h>

namespace ux {
namespace {

// Trailing zero parts are dropped, but a zero before a nonzero part stays: {9,0,0} gives "9时",
// while {9,0,7} keeps "0分" because seconds follow.
TEST(DateTimeText, DropsZeroPartsFromTheRight) {
  struct Case {
    int h, m, s;
    const char* want;
  } cases[] = {
      {9, 5, 7, "2021年3月3日9时5分7秒"}, {9, 0, 7, "2021年3月3日9时0分7秒"},
      {9, 5, 0, "2021年3月3日9时5分"},    {9, 0, 0, "2021年3月3日9时"},
      {0, 0, 0, "2021年3月3日"},          {0, 0, 1, "2021年3月3日0时0分1秒"},
      {0, 30, 0, "2021年3月3日0时30分"},  {23, 59, 59, "2021年3月3日23时59分59秒"},
  };
  for (const auto& c : cases) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 2 here is March.
    t.tm_year = 2021 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = c.h;
    t.tm_min = c.m;
    t.tm_sec = c.s;
    // The streamed time names the failing case.
    EXPECT_EQ(DateTimeText(t), c.want) << c.h << ":" << c.m << ":" << c.s;
  }
}

}  // namespace
}  // namespace ux
