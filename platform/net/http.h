// The HTTP client: fresh GETs, synchronous. The caller runs on the GUI
// thread, so every request is bounded in time and size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace ux {

struct HttpLimits {
  // The window waits for the answer: about 2 s is all a page (or all the
  // pages of one HttpGetAll) may take, whatever the server does.
  long totalTimeoutMs = 2000;
  long connectTimeoutMs = 2000;
  // Given a longer overall limit, a server that sends less than 1 byte a
  // second for 5 s is dropped before it.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 5;
  // A body larger than this is refused as a whole, so a hostile server
  // cannot make us hold unbounded memory. A notice page is a few kilobytes;
  // a whole forum page rarely passes 1 MB.
  std::size_t maxBodyBytes = 8u << 20;
  // Enough for http -> https and a moved page; a loop fails fast.
  long maxRedirects = 3;
};

// GET of the address, bypassing caches. Returns the body whatever the
// status of the answer; a failed request (no answer, a time-out, too many
// redirects, a body above the limit) returns no bytes. The address is a text
// of the local code page; it is turned into UTF-8 and percent-encoded here.
// Only http and https are followed.
std::string HttpGet(const Text& url, const HttpLimits& limits = HttpLimits{});

// The same for several addresses at once, side by side: all of them
// together take no longer than the time limit of one. The bodies come in the
// order of the addresses.
std::vector<std::string> HttpGetAll(const std::vector<Text>& urls,
                                    const HttpLimits& limits = HttpLimits{});

// The address as it goes on the wire: UTF-8, with blanks, controls and
// non-ASCII bytes percent-encoded. Empty when the text cannot be converted.
std::string WireAddress(const Text& url);

}  // namespace ux
