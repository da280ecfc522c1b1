/*
 * Loads libux-web.so once and fills a static table with its three entry points. It first reuses a
 * copy already linked in, and otherwise looks in the running program's own folder. A missing
 * library or symbol is printed to stderr and ends the program. g_module is set only after every
 * symbol is found, so WebLoaded never reports a half-filled table.
 */
#include "platform/gtk/web_module.h"

#include <dlfcn.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ux::gtkview {
namespace {

constexpr char kModule[] = "libux-web.so";

const WebModule* g_module = nullptr;

void* Open() {
  // A program linked with the module (the tests) has it already.
  if (void* handle = dlopen(kModule, RTLD_NOW | RTLD_NOLOAD)) return handle;
  gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  // When /proc/self/exe cannot be read, the folder is ".", giving "./libux-web.so".
  gchar* folder = program ? g_path_get_dirname(program) : g_strdup(".");
  const std::string path = std::string(folder) + "/" + kModule;
  g_free(folder);
  g_free(program);
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <typename F>
void Find(void* handle, const char* name, F*& into) {
  into = reinterpret_cast<F*>(dlsym(handle, name));
  if (!into) {
    std::fprintf(stderr, "ux-java: %s lacks %s\n", kModule, name);
    std::exit(1);
  }
}

}  // namespace

const WebModule& Web() {
  if (g_module) return *g_module;
  void* handle = Open();
  if (!handle) {
    std::fprintf(stderr, "ux-java: cannot load the editors' web frames: %s\n", dlerror());
    std::exit(1);
  }
  static WebModule module;
  Find(handle, "ux_web_new_frame", module.newFrame);
  Find(handle, "ux_web_warm_frame", module.warmFrame);
  Find(handle, "ux_web_drop_warm_frames", module.dropWarmFrames);
  g_module = &module;
  return module;
}

bool WebLoaded() { return g_module != nullptr; }

}  // namespace ux::gtkview
