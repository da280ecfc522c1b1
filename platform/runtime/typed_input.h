// What the user types reaches a widget by two roads: key events, which a
// window holds back while earlier user events wait in the runtime's queue,
// and text an input method sends (it has taken its keys before any window
// saw them). Whatever is held back waits in this one line, in the order it
// came, so that neither road overtakes the other.
#pragma once

#include <functional>

namespace ux {

// Whether something typed earlier waits in the line: what comes now must
// wait behind it. Not while an item is being delivered: what that sets off
// (the text an input method makes of a key) belongs to it.
bool TypedInputWaiting();
// Puts a delivery at the end of the line. It returns false when it was held
// back once more; it then stays first in line.
void WaitInLine(std::function<bool()> deliver);
// Delivers what waits, in order, up to one that is held back once more.
// Whether anything still waits.
bool DeliverTypedInput();

}  // namespace ux
