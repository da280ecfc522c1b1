// A small HTTP server on 127.0.0.1 for tests: canned answers by path, every
// request head kept. It stops when destroyed, and by itself after a minute.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/scoped_env.h"

namespace ux::testing {

inline std::string Utf8(std::u8string_view s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

inline long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

inline void SleepMs(int ms) { poll(nullptr, 0, ms); }

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Binds a TCP socket to an ephemeral port of 127.0.0.1.
inline int BoundSocket(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

struct Answer {
  int status = 200;
  std::string body;
  std::string headers;          // extra header lines, each ending in CR LF
  bool sized = true;            // send Content-Length; else the body ends at close
  bool stallBefore = false;     // read the request, then answer nothing
  bool stallAfterHead = false;  // send the head and a few bytes, then nothing
  int trickleMs = 0;            // send the body one byte per this many ms
};

inline Answer Page(int status, std::string body) {
  Answer a;
  a.status = status;
  a.body = std::move(body);
  return a;
}
inline Answer Redirect(const std::string& to) {
  Answer a = Page(302, "");
  a.headers = "Location: " + to + "\r\n";
  return a;
}
inline Answer Unsized(std::string body) {
  Answer a = Page(200, std::move(body));
  a.sized = false;
  return a;
}
inline Answer Stalling(bool afterHead) {
  Answer a = Page(200, "[stalled\">");
  (afterHead ? a.stallAfterHead : a.stallBefore) = true;
  return a;
}
// A whole notice page, one byte a second: it would take a minute.
inline Answer Trickling() {
  Answer a = Page(200, "[slow\">" + std::string(60, ' '));
  a.trickleMs = 1000;
  return a;
}

// Each connection on a thread of its own; canned answers by path; every
// request head is kept. It stops when destroyed, and by itself after a
// minute at most.
class LocalHttpServer {
 public:
  explicit LocalHttpServer(std::map<std::string, Answer> routes)
      : routes_(std::move(routes)), listen_(BoundSocket(&port_)) {
    if (listen_.get() >= 0 && listen(listen_.get(), 16) == 0)
      thread_ = std::thread([this] { Serve(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (auto& t : connections_) t.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool running() const { return thread_.joinable(); }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  static constexpr long kLifetimeMs = 60000;

  bool Stopping() const { return stop_ || NowMs() - started_ > kLifetimeMs; }

  void Serve() {
    while (!Stopping()) {
      pollfd p{listen_.get(), POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int conn = accept4(listen_.get(), nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      connections_.emplace_back([this, conn] {
        Fd owned(conn);
        Handle(owned.get());
      });
    }
  }

  void Handle(int fd) {
    std::string head;
    const long deadline = NowMs() + 3000;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 &&
           NowMs() < deadline && !Stopping()) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      head.append(buf, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(head);
    }
    const std::size_t sp1 = head.find(' ');
    const std::size_t sp2 = head.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos || sp2 == std::string::npos
                                 ? std::string()
                                 : head.substr(sp1 + 1, sp2 - sp1 - 1);
    auto it = routes_.find(path);
    const Answer a = it != routes_.end() ? it->second : Page(404, "missing");
    if (a.stallBefore) return Stall();
    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " X\r\n" + a.headers;
    if (a.sized) out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (a.stallAfterHead) {
      out += a.body.substr(0, 4);
      Send(fd, out);
      return Stall();
    }
    if (a.trickleMs > 0) {
      Send(fd, out);
      for (char c : a.body) {
        for (long until = NowMs() + a.trickleMs; NowMs() < until; SleepMs(20))
          if (Stopping()) return;
        Send(fd, std::string_view(&c, 1));
      }
      return;
    }
    out += a.body;
    Send(fd, out);
  }

  // Holds the connection open without a word until the test ends.
  void Stall() const {
    const long until = NowMs() + 20000;
    while (!Stopping() && NowMs() < until) SleepMs(20);
  }

  // The client may hang up early (a refused body): no SIGPIPE.
  static void Send(int fd, std::string_view data) {
    while (!data.empty()) {
      ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  std::map<std::string, Answer> routes_;
  int port_ = 0;
  Fd listen_;
  std::atomic<bool> stop_{false};
  const long started_ = NowMs();
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;  // only the serving thread adds to it
  std::thread thread_;
};


}  // namespace ux::testing
