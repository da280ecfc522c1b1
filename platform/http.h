// The HTTP client: one fresh GET at a time, synchronous. The caller runs on
// the GUI thread, so every request is bounded in time and size.
#pragma once

#include <cstddef>
#include <string>

#include "platform/text.h"

namespace ux {

struct HttpLimits {
  // Without a network the start-up fetches must give up within seconds:
  // 3 s is ample for a TCP handshake (and name lookup) on any working link.
  long connectTimeoutMs = 3000;
  // A whole notice page is a few kilobytes; 10 s covers a slow link and
  // still keeps the window responsive enough.
  long totalTimeoutMs = 10000;
  // A server that trickles (less than 1 byte per second for 5 s) is dropped
  // before the overall limit.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 5;
  // A body larger than this is refused as a whole, so a hostile server
  // cannot make us hold unbounded memory.
  std::size_t maxBodyBytes = 1u << 20;
  // Enough for http -> https and a moved page; a loop fails fast.
  long maxRedirects = 3;
};

// GET of the address, bypassing caches. Returns the body whatever the
// status of the answer; a failed request (no answer, a time-out, too many
// redirects, a body above the limit) returns no bytes. The address is a text
// of the local code page; it is turned into UTF-8 and percent-encoded here.
// Only http and https are followed.
std::string HttpGet(const Text& url, const HttpLimits& limits = HttpLimits{});

// The address as it goes on the wire: UTF-8, with blanks, controls and
// non-ASCII bytes percent-encoded. Empty when the text cannot be converted.
std::string WireAddress(const Text& url);

}  // namespace ux
