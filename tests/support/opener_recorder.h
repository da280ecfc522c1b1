// Stands in for the desktop's opener while it lives: UX_OPENER points at a
// script that writes the one argument it is started with as a line of its
// log, so no test starts a browser or a file manager, and each can check
// what would have been opened.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text/files.h"
#include "support/scoped_env.h"

namespace ux::testing {

class OpenerRecorder {
 public:
  // The script and its log go into the folder, which must exist.
  explicit OpenerRecorder(const std::string& folder)
      : script_(folder + "/opener.sh"),
        log_(folder + "/opened.log"),
        env_("UX_OPENER", Install()) {}

  // The arguments the opener was started with, once there are n of them
  // (or after five seconds). Each start is a process of its own, so only
  // requests made one after another, each awaited, come in a known order.
  std::vector<std::string> Opened(std::size_t n) const {
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
      lines = Lines();
      if (lines.size() >= n) break;
      usleep(10 * 1000);
    }
    return lines;
  }

  // Everything opened so far: the log as it stands.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string log = ReadWholeFile(log_);
    std::size_t from = 0, end = 0;
    while ((end = log.find('\n', from)) != std::string::npos) {
      lines.push_back(log.substr(from, end - from));
      from = end + 1;
    }
    return lines;
  }

 private:
  std::string Install() const {
    WriteWholeFile(script_, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_ + "'\n");
    chmod(script_.c_str(), 0755);
    return script_;
  }

  std::string script_, log_;
  ScopedEnv env_;
};

}  // namespace ux::testing
