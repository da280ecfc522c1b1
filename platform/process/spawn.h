// Owners of the attribute and file-action records of posix_spawn, for the
// places that start programs (the desktop opener, the hidden shell).
#pragma once

#include <signal.h>
#include <spawn.h>

namespace ux {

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
