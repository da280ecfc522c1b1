#include "platform/process/opener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/text/files.h"
#include "platform/process/spawn.h"

extern char** environ;

namespace ux {
namespace {

// Tests put a recording script in place of the desktop's opener.
const char* OpenerProgram() {
  const char* v = std::getenv("UX_OPENER");
  return (v != nullptr && *v != '\0') ? v : "xdg-open";
}

// Starts the opener on one argument and returns at once. The child reads
// nothing (stdin is /dev/null), inherits no descriptor beyond stdout and
// stderr (the shell's pipes must not stay open in a browser), starts with
// default signal handling and its own session, so it outlives the IDE.
void Launch(const std::string& argument) {
  SpawnActions actions;
  SpawnAttributes attributes;
  if (!actions.ok() || !attributes.ok()) return;
  if (posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0) != 0) return;
  if (posix_spawn_file_actions_addclosefrom_np(actions.get(), 3) != 0) return;

  if (!attributes.DefaultSignals(POSIX_SPAWN_SETSID)) return;

  const std::string program = OpenerProgram();
  std::string arg = argument;
  char* argv[] = {const_cast<char*>(program.c_str()), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv, environ) != 0)
    return;

  // Reaped on the side so no zombie is left and the caller does not wait.
  // Without a thread the child stays a zombie until the IDE ends; harmless.
  try {
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
  }
}

// Bytes the desktop understands: UTF-8 when the text converts, else as is.
std::string DesktopBytes(const Text& text) {
  std::string utf8 = LocalToUtf8(text);
  return utf8.empty() ? text : utf8;
}

}  // namespace

void OpenAddress(const Text& address) {
  if (address.empty()) return;
  Launch(DesktopBytes(address));
}

void OpenWebAddress(const Text& address) {
  if (IsWebAddress(address)) OpenAddress(address);
}

void OpenFolder(const Text& folder) {
  if (folder.empty()) return;
  std::string path = FileSystemPath(folder);
  // A relative name that starts with "-" would read as an option.
  if (path[0] == '-') path.insert(0, "./");
  Launch(path);
}

bool IsWebAddress(const Text& address) {
  std::string_view a = address;
  std::size_t rest = 0;
  auto startsWith = [&](std::string_view scheme) {
    if (a.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      char c = a[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != scheme[i]) return false;
    }
    rest = scheme.size();
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  if (rest >= a.size() || a[rest] == '/') return false;  // no host
  for (char ch : a) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace ux
