/*
 * Keeps one process-wide directory; while none is set, or null was set, every lookup finds no
 * frame.
 */
#include "platform/web/web_frame.h"

namespace ux {
namespace {
WebFrameDirectory* g_directory = nullptr;
}  // namespace

void SetWebFrameDirectory(WebFrameDirectory* directory) { g_directory = directory; }

WebFrame* FindWebFrame(std::string_view window, std::string_view unit) {
  return g_directory ? g_directory->FindWebFrame(window, unit) : nullptr;
}

}  // namespace ux
