/*
 * Counts live HoldEvents; EventsHeld is true while any exists, and destroying the last one calls
 * the registered release hook.
 */
#include "platform/runtime/event_hold.h"

namespace ux {
namespace {
int g_holds = 0;  // GUI thread only
void (*g_releaseHook)() = nullptr;
}  // namespace

HoldEvents::HoldEvents() { ++g_holds; }
HoldEvents::~HoldEvents() {
  if (--g_holds == 0 && g_releaseHook) g_releaseHook();
}
void SetEventHoldReleaseHook(void (*hook)()) { g_releaseHook = hook; }
bool EventsHeld() { return g_holds > 0; }

}  // namespace ux
