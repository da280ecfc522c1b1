// The clock's text on the main window: today's date and time, shortened.
#pragma once

#include <ctime>

#include "platform/text/text.h"

namespace ux {

// The date, then the time of day shortened from the right: a zero second is
// left out, then a zero minute, then a zero hour (midnight shows the date
// alone). Numbers without leading zeros, e.g. 2021年3月3日9时5分7秒.
Text DateTimeText(const std::tm& t);

// The clock label's text: "Time：" and the date-time text of now.
Text ClockText();

}  // namespace ux
