// A script in place of the desktop's opener (UX_OPENER) that writes each
// address or folder it is given as one line of a log.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace ux::testing {

class OpenerRecorder {
 public:
  explicit OpenerRecorder(const std::string& folder)
      : script_(folder + "/opener.sh"), log_(folder + "/opened.log") {
    WriteWholeFile(script_, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_ + "'\n");
    chmod(script_.c_str(), 0755);
    setenv("UX_OPENER", script_.c_str(), 1);
  }
  ~OpenerRecorder() { unsetenv("UX_OPENER"); }
  OpenerRecorder(const OpenerRecorder&) = delete;
  OpenerRecorder& operator=(const OpenerRecorder&) = delete;

  // The lines written so far, once there are n of them (or after 5 s).
  std::vector<std::string> Opened(std::size_t n) const {
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
      lines.clear();
      const std::string log = ReadWholeFile(log_);
      std::size_t from = 0, end = 0;
      while ((end = log.find('\n', from)) != std::string::npos) {
        lines.push_back(log.substr(from, end - from));
        from = end + 1;
      }
      if (lines.size() >= n) break;
      usleep(10 * 1000);
    }
    return lines;
  }

 private:
  std::string script_, log_;
};

}  // namespace ux::testing
