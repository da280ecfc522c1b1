#include "platform/event_hold.h"

namespace ux {
namespace {
int g_holds = 0;  // GUI thread only
}

HoldEvents::HoldEvents() { ++g_holds; }
HoldEvents::~HoldEvents() { --g_holds; }
bool EventsHeld() { return g_holds > 0; }

}  // namespace ux
