// Hands an address or a folder to the desktop's default handler (xdg-open):
// the user's web browser or file manager. Fire and forget: the caller never
// waits for the handler and never learns whether it worked.
#pragma once

#include "platform/text/text.h"

namespace ux {

// Opens the address with its default handler. An empty address makes no
// request. The address goes to the handler as one argument, unchanged apart
// from its conversion to UTF-8; nothing interprets it on the way.
void OpenAddress(const Text& address);

// Opens the address only when it is a web address (IsWebAddress below): an
// address built from a setting or taken from a page never reaches the
// handler as an option, a local file or a script.
void OpenWebAddress(const Text& address);

// Opens the folder in the desktop's file manager, the same way.
void OpenFolder(const Text& folder);

// True only for an http:// or https:// address (the scheme in any case)
// with a host part and without blanks or control characters. Addresses that
// come from a fetched page are opened only when they pass this.
bool IsWebAddress(const Text& address);

}  // namespace ux
