// While a synchronous call spins the toolkit's main loop (a script run in a
// web page, a file dialog), events the user or a timer raise must not run a
// handler in the middle of the handler that waits. HoldEvents marks such a
// span; the window runtime queues what arrives meanwhile and delivers it
// once the hold ends.
#pragma once

namespace ux {

class HoldEvents {
 public:
  HoldEvents();
  ~HoldEvents();
  HoldEvents(const HoldEvents&) = delete;
  HoldEvents& operator=(const HoldEvents&) = delete;
};

bool EventsHeld();

// Called on the GUI thread each time the last hold ends (the runtime then
// delivers what it queued).
void SetEventHoldReleaseHook(void (*hook)());

}  // namespace ux
