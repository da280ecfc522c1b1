// ux-shell: the IDE's hidden command interpreter, in place of cmd.exe.
//
//   ux-shell [--status-fd N] [--parent PID]
//
// It reads its standard input one line at a time, one byte at a time, so
// that it never takes bytes beyond the end of the line it runs: the lines
// that follow a "java X" line stay in the pipe for the program to read.
// A CR before the LF is dropped. Each line is then run:
//   - "cd <folder>" changes the interpreter's own folder (see ChangeFolder);
//     "cd" alone prints the current folder;
//   - "exit" or "exit <number>" ends the interpreter with that exit code;
//   - an empty or blank line runs nothing;
//   - every other line runs as /bin/bash -c <line> (/bin/sh when there is no
//     bash), with standard input, output and error inherited, default signal
//     handling, and the interpreter waits for it to end before it reads on.
// It is the subreaper of what it runs: a process whose parent ended, even
// one in a session of its own, becomes its child, so whoever ends the
// interpreter finds everything it started among its descendants. It reaps
// those as they end, also while a command runs: a program that starts many
// short-lived processes leaves no pile of zombies.
// Nothing it started outlives the IDE: at the end of its input, when its
// parent (PID of --parent, else the one it started under) goes, or on
// SIGHUP, SIGTERM or SIGINT, it kills everything it started and ends.
// Bytes pass through unchanged: lines reach bash as they came, in the
// shell's locale (UTF-8: the IDE converts at its end of the pipes).
//
// What it writes to standard output, like cmd.exe on piped input, without
// a banner:
//
//   /work/app/temporary>javac Hello.java     prompt (folder and ">") and the echoed line
//   ...                                      what the command prints
//                                            one empty line (after a command, not
//   /work/app/temporary>                     after an empty line), the next prompt
//
// The prompt shows the folder's name as the file system spells it.
// At the end of its input it ends with exit code 0; ended by a signal, or
// by its parent going, with 128 plus the signal's number.
//
// With --status-fd N it reports to descriptor N, one record a line
// (platform/process/shell_reports.h):
//   "T\n"          it has taken the first byte of a line from its input,
//                  before it reads the rest of that line;
//   "D" line "\n"  it has finished the line (the command has ended, or
//                  after cd, exit or an empty line); the line's bytes
//                  without CR.
// So whoever writes its input can tell whether it waits at its prompt: a
// line that left the input pipe (beyond its first byte) is always
// reported taken. The descriptor is not passed on to commands. When it
// cannot be written any more, reports stop.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wordexp.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process/shell_reports.h"
#include "platform/process/shell_tree.h"
#include "platform/process/spawn.h"

extern char** environ;

namespace {

int g_statusFd = -1;
pid_t g_parent = -1;
// Ended children and the signals below arrive here, not as handlers: a
// wait for input or for a command also waits for them.
int g_signals = -1;
// The IDE gone (PR_SET_PDEATHSIG sends SIGHUP), or told to end.
constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGINT};
std::string g_folder;  // the current folder as the file system spells it

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Out(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }
void Err(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

void Report(std::string record) {
  if (g_statusFd < 0) return;
  record += ux::kShellReportEnd;
  if (!WriteAll(g_statusFd, record)) g_statusFd = -1;
}
void ReportTaken() { Report(std::string(1, ux::kShellReportTaken)); }
void ReportDone(const std::string& line) { Report(ux::kShellReportFinished + line); }

[[noreturn]] void EndEverything(int code) {
  ux::KillDescendants(getpid());
  _exit(code);
}

// Reaps every child that has ended, adopted ones included; true when
// command is among them (its wait status then in status).
bool Reap(pid_t command, int& status) {
  bool ended = false;
  int s = 0;
  pid_t r;
  while ((r = waitpid(-1, &s, WNOHANG)) > 0) {
    if (r != command) continue;
    ended = true;
    status = s;
  }
  return ended;
}

// Takes the signals that arrived; one that ends everything does so here.
void TakeSignals() {
  signalfd_siginfo info{};
  while (read(g_signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    for (int end : kEndSignals)
      if (static_cast<int>(info.ssi_signo) == end) EndEverything(128 + end);
  }
}

// Waits until fd can be read (or has ended), or, with fd -1, until a
// signal came. Takes the signals and reaps meanwhile.
void Wait(int fd) {
  pollfd fds[2] = {{g_signals, POLLIN, 0}, {fd, POLLIN, 0}};
  const nfds_t count = fd < 0 ? 1 : 2;
  while (true) {
    if (poll(fds, count, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) {
      TakeSignals();
      if (fd < 0) return;
      int status = 0;
      Reap(-1, status);
    }
    if (fd >= 0 && fds[1].revents != 0) return;
  }
}

std::string CurrentFolder() {
  std::string buf(256, '\0');
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

void SetFolder(std::string folder) {
  if (folder.empty()) return;  // the folder was removed: keep its old name
  g_folder = std::move(folder);
  setenv("PWD", g_folder.c_str(), 1);
}

// One line of standard input without its LF (and the CR before it). False
// at the end of the input when no byte of a line was read.
bool ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  while (true) {
    char c = 0;
    if (g_signals >= 0) Wait(STDIN_FILENO);
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!any) return false;
      break;
    }
    if (!any) ReportTaken();
    any = true;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// When the (trimmed) line's first word is word, in any letter case: the
// rest of the line.
std::optional<std::string_view> AfterWord(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return std::nullopt;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return std::nullopt;
  }
  if (line.size() > word.size() && !IsBlank(line[word.size()])) return std::nullopt;
  return line.substr(word.size());
}

// The folder is one word of the POSIX shell: quotes, backslashes, "~" and
// $NAME work as in bash; command substitution and the characters
// | & ; < > ( ) { } outside quotes are refused.
void ChangeFolder(std::string_view rest) {
  rest = Trim(rest);
  if (rest.empty()) {
    Out(g_folder + "\n");
    return;
  }
  wordexp_t words{};
  const int r = wordexp(std::string(rest).c_str(), &words, WRDE_NOCMD);
  if (r != 0) {
    if (r == WRDE_NOSPACE) wordfree(&words);
    Err(r == WRDE_BADCHAR  ? "cd: only a folder may follow cd\n"
        : r == WRDE_CMDSUB ? "cd: no command substitution in a folder name\n"
        : r == WRDE_SYNTAX ? "cd: unmatched quote\n"
                           : "cd: cannot read the folder name\n");
    return;
  }
  if (const std::size_t count = words.we_wordc; count != 1) {
    wordfree(&words);
    Err(count == 0 ? "cd: no folder\n" : "cd: too many arguments\n");
    return;
  }
  const std::string target = words.we_wordv[0];
  wordfree(&words);

  if (chdir(target.c_str()) != 0) {
    Err("cd: " + target + ": " + std::strerror(errno) + "\n");
    return;
  }
  SetFolder(CurrentFolder());
}

bool IsExitCode(std::string_view rest) {
  rest = Trim(rest);
  if (rest.size() > 3) return false;
  for (char c : rest)
    if (c < '0' || c > '9') return false;
  return true;
}

void RunCommand(std::string line) {
  ux::SpawnAttributes attributes;
  const posix_spawnattr_t* attr = attributes.DefaultSignals() ? attributes.get() : nullptr;
  char name[] = "bash";
  char option[] = "-c";
  char* argv[] = {name, option, line.data(), nullptr};
  pid_t pid = 0;
  int r = posix_spawn(&pid, "/bin/bash", nullptr, attr, argv, environ);
  if (r == ENOENT) r = posix_spawn(&pid, "/bin/sh", nullptr, attr, argv, environ);
  if (r != 0) {
    Err(std::string("ux-shell: cannot start /bin/bash: ") + std::strerror(r) + "\n");
    return;
  }
  int status = 0;
  if (g_signals >= 0) {
    while (!Reap(pid, status)) Wait(-1);
    return;
  }
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Reap(-1, status);
}

// "--name N" or "--name=N", N a number from 0 to limit.
bool NumberOption(int argc, char** argv, int& i, std::string_view name, long limit, long& number) {
  std::string_view a = argv[i];
  std::string value;
  if (a == name && i + 1 < argc) {
    value = argv[++i];
  } else if (a.starts_with(name) && a.substr(name.size(), 1) == "=") {
    value = a.substr(name.size() + 1);
  } else {
    return false;
  }
  char* end = nullptr;
  number = std::strtol(value.c_str(), &end, 10);
  return !value.empty() && *end == '\0' && number >= 0 && number <= limit;
}

bool ParseArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    long number = 0;
    int at = i;
    if (NumberOption(argc, argv, at, ux::kShellStatusOption, 1 << 20, number)) {
      g_statusFd = static_cast<int>(number);
    } else if (at = i; NumberOption(argc, argv, at, ux::kShellParentOption, 1L << 22, number) &&
                       number > 0) {
      g_parent = static_cast<pid_t>(number);
    } else {
      return false;
    }
    i = at;
  }
  return true;
}

// Signals come through g_signals from now on; the parent's end is one of
// them. False when they cannot: then they act as by default.
bool WatchSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  for (int end : kEndSignals) sigaddset(&set, end);
  if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0) return false;
  g_signals = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (g_signals < 0) {
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // messages (strerror) in the shell's language and code page
  if (!ParseArguments(argc, argv)) {
    Err("usage: ux-shell [--status-fd N] [--parent PID]\n");
    return 2;
  }
  // The status descriptor is the interpreter's own: commands do not get it.
  if (g_statusFd >= 0 && fcntl(g_statusFd, F_SETFD, FD_CLOEXEC) != 0) g_statusFd = -1;
  // A reader that went away must not end the interpreter; commands start
  // with default signal handling (DefaultSignals).
  signal(SIGPIPE, SIG_IGN);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (g_parent < 0) g_parent = getppid();
  WatchSignals();
  prctl(PR_SET_PDEATHSIG, SIGHUP);
  // A parent that went before the line above sent nothing.
  if (getppid() != g_parent) EndEverything(128 + SIGHUP);
  SetFolder(CurrentFolder());

  std::string line;
  while (true) {
    Out(g_folder + ">");
    if (!ReadLine(line)) break;
    Out(line + "\n");
    const std::string_view command = Trim(line);
    if (command.empty()) {
      ReportDone(line);
      continue;
    }
    if (auto rest = AfterWord(command, "exit"); rest && IsExitCode(*rest)) {
      ReportDone(line);
      return std::atoi(std::string(Trim(*rest)).c_str()) & 0xFF;
    }
    if (auto rest = AfterWord(command, "cd"))
      ChangeFolder(*rest);
    else
      RunCommand(line);
    ReportDone(line);
    Out("\n");
  }
  EndEverything(0);
}
