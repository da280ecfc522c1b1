/*
 * Fetches one or several addresses with libcurl's multi interface, so that all transfers run side
 * by side under one overall deadline. Each address gets a Request holding its easy handle, header
 * list, body sink and wire address. The handle keeps pointers to the address string, the headers
 * and the sink, so these must stay in place for as long as it lives. HttpGetAll prepares and adds
 * each handle, polls until none is running or the deadline passes, then keeps the body of each
 * transfer libcurl reports finished without error, at its address's index. HttpGet is HttpGetAll
 * on a single address.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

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
  // The body never exceeds cap, so the subtraction cannot wrap; refusing a chunk makes libcurl
  // fail the transfer, so the request is not marked ok and gives no body.
  if (n > sink->cap - sink->body.size()) return 0;  // aborts the transfer
  sink->body.append(data, n);
  return n;
}

bool NeedsEscape(unsigned char c) {
  // Escapes spaces, controls, DEL, every byte from 0x80 up and the six listed characters; % is
  // kept, so escapes already in the text survive.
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
  // A zero byte would end the address early in libcurl's C string, so the whole address is
  // refused.
  if (url.find('\0') != Text::npos) return {};
  const std::string utf8 = LocalToUtf8(url);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

namespace {

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// One request on its way, with what its handle points at.
struct Request {
  EasyHandle handle;
  HeaderList headers;
  Sink sink;
  std::string wire;
  // added records that the handle joined the multi handle, so only those are removed from it; ok
  // is set only by a finished message with CURLE_OK.
  bool added = false;
  bool ok = false;
};

bool Prepare(Request& r, const Text& url, const HttpLimits& limits) {
  r.wire = WireAddress(url);
  // A request that fails here is never added, so its body stays empty.
  if (r.wire.empty()) return false;
  r.handle.reset(curl_easy_init());
  if (!r.handle) return false;

  // Fresh from the server: no cache on the way may answer for it.
  for (const char* line : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
    curl_slist* longer = curl_slist_append(r.headers.get(), line);
    if (longer == nullptr) return false;
    (void)r.headers.release();
    r.headers.reset(longer);
  }

  r.sink.cap = limits.maxBodyBytes;
  CURL* e = r.handle.get();
  curl_easy_setopt(e, CURLOPT_URL, r.wire.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers.get());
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
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r.sink);
  return true;
}

}  // namespace

std::string HttpGet(const Text& url, const HttpLimits& limits) {
  // bodies is sized to the address count, so it holds exactly one entry here.
  return std::move(HttpGetAll({url}, limits)[0]);
}

std::vector<std::string> HttpGetAll(const std::vector<Text>& urls, const HttpLimits& limits) {
  std::vector<std::string> bodies(urls.size());
  InitCurlOnce();
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  // Without a multi handle every body comes back empty, one per address.
  if (!multi) return bodies;
  CURLM* m = multi.get();
  std::vector<std::unique_ptr<Request>> requests;
  for (const Text& url : urls) {
    // Each Request sits behind a unique_ptr so that growing the vector does not move the sink and
    // the wire string that the handle points at.
    requests.push_back(std::make_unique<Request>());
    Request& r = *requests.back();
    r.added = Prepare(r, url, limits) && curl_multi_add_handle(m, r.handle.get()) == CURLM_OK;
  }

  // Side by side, under one clock: the handles' own time-outs end them, and
  // this deadline ends the wait even if one of them does not.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.totalTimeoutMs);
  int running = 0;
  CURLMcode step = curl_multi_perform(m, &running);
  // The loop ends when no transfer is still running, when the multi interface reports an error, or
  // when the shared deadline passes.
  while (step == CURLM_OK && running > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    // Waits at most 100 ms at a time so the deadline is checked often: with 250 ms left, the waits
    // are 100, 100 and then about 50.
    curl_multi_poll(m, nullptr, 0, static_cast<int>(std::min<long long>(left, 100)), nullptr);
    step = curl_multi_perform(m, &running);
  }

  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
    // Other messages, and transfers that ended in an error or a time-out, leave their request not
    // ok.
    if (msg->msg != CURLMSG_DONE || msg->data.result != CURLE_OK) continue;
    for (auto& r : requests)
      if (r->handle.get() == msg->easy_handle) r->ok = true;
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    Request& r = *requests[i];
    // Each added handle leaves the multi handle here, before requests goes out of scope and frees
    // the easy handles, and before the multi handle itself is cleaned up.
    if (r.added) curl_multi_remove_handle(m, r.handle.get());
    if (r.ok) bodies[i] = std::move(r.sink.body);
  }
  return bodies;
}

}  // namespace ux
