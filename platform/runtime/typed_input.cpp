#include "platform/runtime/typed_input.h"

#include <deque>
#include <utility>

namespace ux {
namespace {
// GUI thread only.
std::deque<std::function<bool()>> g_line;
bool g_delivering = false;
}  // namespace

bool TypedInputWaiting() { return !g_line.empty() && !g_delivering; }

void WaitInLine(std::function<bool()> deliver) { g_line.push_back(std::move(deliver)); }

bool DeliverTypedInput() {
  while (!g_line.empty()) {
    // Moved out first: a delivery may put more in line.
    std::function<bool()> deliver = std::move(g_line.front());
    g_line.pop_front();
    g_delivering = true;
    const bool delivered = deliver();
    g_delivering = false;
    if (!delivered) {
      g_line.push_front(std::move(deliver));
      break;
    }
  }
  return !g_line.empty();
}

}  // namespace ux
