// Owners for the places that start programs (the desktop opener, the
// hidden shell): the attribute and file-action records of posix_spawn, and
// the descriptors of the pipes a child is given.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <utility>

namespace ux {

// A file descriptor, closed when its owner ends.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&a_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&a_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &a_; }

 private:
  posix_spawn_file_actions_t a_{};
  bool ok_ = false;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = posix_spawnattr_init(&a_) == 0; }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&a_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  posix_spawnattr_t* get() { return &a_; }

  // The child starts with no signal blocked and every signal at its default
  // action, plus the given flags (for example POSIX_SPAWN_SETSID).
  bool DefaultSignals(short extraFlags = 0) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    return ok_ && posix_spawnattr_setsigmask(&a_, &none) == 0 &&
           posix_spawnattr_setsigdefault(&a_, &all) == 0 &&
           posix_spawnattr_setflags(&a_, static_cast<short>(POSIX_SPAWN_SETSIGMASK |
                                                            POSIX_SPAWN_SETSIGDEF | extraFlags)) ==
               0;
  }

 private:
  posix_spawnattr_t a_{};
  bool ok_ = false;
};

}  // namespace ux
