/*
 * Performs one blocking HTTP GET with libcurl. The address is first turned into UTF-8 and
 * percent-encoded, then an easy handle is set up with no-cache headers, protocol and redirect
 * limits, time and speed limits and a size cap, and the body is collected into a string. The
 * handle and the header list are owned by unique_ptr with libcurl's cleanup calls, so every early
 * return frees them. Any failure, including the size cap stopping the transfer, yields an empty
 * string.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <initializer_list>
#include <memory>
#include <mutex>

namespace ux {
namespace {

void InitCurlOnce() {
  static std::once_flag once;
  // Never cleaned up: the library stays usable until the process ends.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

struct Sink {
  std::string body;
  std::size_t cap;
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // The body never grows past cap, so the subtraction cannot wrap. Taking fewer bytes than offered
  // makes libcurl fail the transfer, so HttpGet returns nothing rather than a cut body: with cap 1
  // MiB and 10 bytes short of it held, a 16-byte chunk is refused.
  if (n > sink->cap - sink->body.size()) return 0;  // aborts the transfer
  sink->body.append(data, n);
  return n;
}

bool NeedsEscape(unsigned char c) {
  // Spaces, controls, DEL and every byte of a multi-byte UTF-8 character are escaped; % itself is
  // not, so an escape already in the address passes through unchanged.
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '`':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string WireAddress(const Text& url) {
  // A zero byte would end the address early once it is handed over as a C string, so the whole
  // address is refused.
  if (url.find('\0') != Text::npos) return {};
  const std::string utf8 = LocalToUtf8(url);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      // Each byte becomes two upper-case hex digits: a space, 0x20, gives %20.
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string HttpGet(const Text& url, const HttpLimits& limits) {
  const std::string wire = WireAddress(url);
  if (wire.empty()) return {};
  InitCurlOnce();
  EasyHandle h(curl_easy_init());
  if (!h) return {};

  // Fresh from the server: no cache on the way may answer for it.
  HeaderList headers;
  for (const char* line : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
    // On null the old list stays owned by headers and is freed on return; on success the old head
    // is part of the longer list, so it is released rather than freed before the new head is
    // taken.
    curl_slist* longer = curl_slist_append(headers.get(), line);
    if (longer == nullptr) return {};
    (void)headers.release();
    headers.reset(longer);
  }

  Sink sink{{}, limits.maxBodyBytes};
  CURL* e = h.get();
  curl_easy_setopt(e, CURLOPT_URL, wire.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_USERAGENT, "UxJava");
  // A page served over plain http must not lead us to a local file or any
  // other protocol.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  // No signals: other threads of the program must not see SIGALRM/SIGPIPE.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &sink);

  if (curl_easy_perform(e) != CURLE_OK) return {};
  return std::move(sink.body);
}

}  // namespace ux
