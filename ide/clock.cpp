/*
 * Formats a std::tm as the clock's date-time text and prefixes it with "Time：" for the status
 * label.
 */
#include "ide/clock.h"

#include <string>

#include "platform/runtime/window_model.h"

namespace ux {

Text DateTimeText(const std::tm& t) {
  auto n = [](int v) { return std::to_string(v); };
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  Text s = n(t.tm_year + 1900) + "年" + n(t.tm_mon + 1) + "月" + n(t.tm_mday) + "日";
  if (t.tm_sec != 0) return s + n(t.tm_hour) + "时" + n(t.tm_min) + "分" + n(t.tm_sec) + "秒";
  if (t.tm_min != 0) return s + n(t.tm_hour) + "时" + n(t.tm_min) + "分";
  if (t.tm_hour != 0) return s + n(t.tm_hour) + "时";
  return s;
}

Text ClockText() { return "Time：" + DateTimeText(Ui().LocalTime()); }

}  // namespace ux
