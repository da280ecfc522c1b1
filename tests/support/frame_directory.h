// A web-frame directory for tests: frames registered by window and unit.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/web/web_frame.h"

namespace ux::testing {

class FrameDirectory : public WebFrameDirectory {
 public:
  WebFrame* FindWebFrame(std::string_view window, std::string_view unit) override {
    auto it = frames_.find({std::string(window), std::string(unit)});
    return it == frames_.end() ? nullptr : it->second;
  }
  void Add(const Text& window, const Text& unit, WebFrame* frame) {
    frames_[{window, unit}] = frame;
  }

 private:
  std::map<std::pair<std::string, std::string>, WebFrame*> frames_;
};

}  // namespace ux::testing
