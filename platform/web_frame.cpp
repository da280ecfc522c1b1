/*
 * Holds the process-wide frame directory and page-reload hook; lookups and reload reports do
 * nothing while their pointer is null.
 */
#include "platform/web_frame.h"

namespace ux {
namespace {
WebFrameDirectory* g_directory = nullptr;
void (*g_pageReloadedHook)(WebFrame&) = nullptr;
}  // namespace

void SetWebFrameDirectory(WebFrameDirectory* directory) { g_directory = directory; }

WebFrame* FindWebFrame(std::string_view window, std::string_view unit) {
  return g_directory ? g_directory->FindWebFrame(window, unit) : nullptr;
}

// A later call replaces the hook, and null turns reports off.
void SetPageReloadedHook(void (*hook)(WebFrame& frame)) { g_pageReloadedHook = hook; }

void ReportPageReloaded(WebFrame& frame) {
  if (g_pageReloadedHook) g_pageReloadedHook(frame);
}

}  // namespace ux
