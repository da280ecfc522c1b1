// ux-shell on its own: it reaps what it adopts while a command still runs,
// and nothing it started outlives the process it belongs to, however that
// goes, or the end of its input, or a signal that ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/processes.h"

namespace ux {
namespace {

using namespace std::chrono_literals;
using testing::Alive;
using testing::LiveStartedBy;
using testing::ProcessInfo;
using testing::ReadProcess;

constexpr const char* kShell = UX_APP_DIR "/ux-shell";

// Polls until done() holds; false after the deadline (generous: the
// machine may be loaded).
bool PollFor(const std::function<bool()>& done, std::chrono::seconds deadline = 60s) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

// /bin/sh -c script, with its standard input on a pipe the test writes and
// its output thrown away. The script's "$0" is ux-shell. (sh gives a
// command it starts with & no standard input of its own: the script passes
// its own on through descriptor 3.)
class Started {
 public:
  explicit Started(const std::string& script) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    input_ = ends[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string s = script;
    char sh[] = "sh";
    char c[] = "-c";
    std::string shell = kShell;
    char* argv[] = {sh, c, s.data(), shell.data(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
  }
  ~Started() {
    CloseInput();
    for (const ProcessInfo& p : LiveStartedBy(pid_)) kill(p.pid, SIGKILL);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  pid_t pid() const { return pid_; }
  bool Send(const std::string& line) {
    return write(input_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  // The ux-shell process (the script's own after exec, or one below it),
  // once there is one.
  pid_t Shell() const {
    ProcessInfo self;
    if (ReadProcess(pid_, self) && self.name == "ux-shell") return pid_;
    for (const ProcessInfo& p : LiveStartedBy(pid_))
      if (p.name == "ux-shell") return p.pid;
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

std::vector<pid_t> Pids(const std::vector<ProcessInfo>& processes) {
  std::vector<pid_t> pids;
  for (const ProcessInfo& p : processes) pids.push_back(p.pid);
  return pids;
}

bool NoneAlive(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids)
    if (Alive(pid)) return false;
  return true;
}

// What a failed test would leave running (one that left the session is
// no longer below anything the test started).
void KillLeftovers(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids)
    if (Alive(pid)) kill(pid, SIGKILL);
}

// A program that loops and has a child, one that left the session, and a
// second line that never runs. What the shell started: the loop, its child
// and the one in a session of its own.
constexpr const char* kBusyTree =
    "sh -c 'setsid sleep 600 & sleep 601 & while :; do sleep 0.05; done'\n"
    "echo never\n";

std::vector<pid_t> WaitForBusyTree(Started& s, pid_t& shell) {
  std::vector<ProcessInfo> tree;
  EXPECT_TRUE(PollFor([&] {
    shell = s.Shell();
    if (shell < 0) return false;
    tree = LiveStartedBy(shell);
    int sleeps = 0;
    for (const ProcessInfo& p : tree) sleeps += p.name == "sleep";
    return sleeps >= 2;
  }));
  std::vector<pid_t> pids = Pids(tree);
  pids.push_back(shell);
  return pids;
}

struct Ending {
  const char* name;
  // How the shell starts under the script ("$0" is ux-shell).
  const char* script;
  std::function<void(Started&, pid_t shell)> end;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class ShellEndTest : public ::testing::TestWithParam<Ending> {};

TEST_P(ShellEndTest, NothingItStartedIsLeft) {
  const Ending& e = GetParam();
  Started s(e.script);
  ASSERT_GT(s.pid(), 0);
  ASSERT_TRUE(s.Send(kBusyTree));
  pid_t shell = -1;
  const std::vector<pid_t> tree = WaitForBusyTree(s, shell);
  ASSERT_GT(shell, 0);
  e.end(s, shell);
  EXPECT_TRUE(PollFor([&] { return NoneAlive(tree); }))
      << LiveStartedBy(shell).size() << " left below the shell";
  KillLeftovers(tree);
}

const Ending kEndings[] = {
    // The process it belongs to killed: it cannot clean up after itself.
    {"parent_killed", "exec 3<&0; \"$0\" --parent $$ <&3 3<&- & wait",
     [](Started& s, pid_t) { kill(s.pid(), SIGKILL); }},
    // Without --parent: the parent it started under.
    {"parent_killed_unnamed", "exec 3<&0; \"$0\" <&3 3<&- & wait", [](Started& s, pid_t) { kill(s.pid(), SIGKILL); }},
    // It ends by itself, here on a signal it handles.
    {"parent_ends", "trap 'exit 0' USR1; exec 3<&0; \"$0\" --parent $$ <&3 3<&- &\n"
     "while :; do sleep 0.1; done",
     [](Started& s, pid_t) { kill(s.pid(), SIGUSR1); }},
    {"terminated", "exec \"$0\"", [](Started&, pid_t shell) { kill(shell, SIGTERM); }},
    {"hung_up", "exec \"$0\"", [](Started&, pid_t shell) { kill(shell, SIGHUP); }},
    {"interrupted", "exec \"$0\"", [](Started&, pid_t shell) { kill(shell, SIGINT); }},
};

INSTANTIATE_TEST_SUITE_P(Endings, ShellEndTest, ::testing::ValuesIn(kEndings),
                         [](const auto& p) { return std::string(p.param.name); });

// At the end of its input the shell ends what it left running in the
// background, in its session or out of it.
TEST(ShellEndOfInputTest, EndsWhatRunsInTheBackground) {
  Started s("exec \"$0\"");
  ASSERT_TRUE(s.Send("setsid sleep 600 & sleep 601 &\n"));
  pid_t shell = -1;
  const std::vector<pid_t> tree = WaitForBusyTree(s, shell);
  ASSERT_GT(shell, 0);
  s.CloseInput();
  EXPECT_TRUE(PollFor([&] { return NoneAlive(tree); }));
  KillLeftovers(tree);
  int status = 0;
  ASSERT_EQ(waitpid(s.pid(), &status, 0), s.pid());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A program that starts many short-lived processes that leave it (each
// adopted by the shell): while it still runs, they are reaped as they end.
TEST(ShellReapTest, NoPileOfZombiesWhileALongCommandRuns) {
  const std::string marker =
      std::filesystem::temp_directory_path() / ("ux-reap-" + std::to_string(getpid()));
  std::remove(marker.c_str());
  Started s("exec \"$0\"");
  ASSERT_TRUE(s.Send("for i in $(seq 200); do (true &); done; touch '" + marker +
                     "'; sleep 600\n"));
  ASSERT_TRUE(PollFor([&] { return std::filesystem::exists(marker); }));
  const pid_t shell = s.Shell();
  ASSERT_GT(shell, 0);
  auto zombies = [&] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      ProcessInfo info;
      if (ReadProcess(std::stoi(name), info) && info.parent == shell && info.state == 'Z') ++n;
    }
    return n;
  };
  int left = 0;
  EXPECT_TRUE(PollFor([&] { return (left = zombies()) == 0; })) << left << " zombies";
  // The long command still runs.
  bool sleeping = false;
  for (const ProcessInfo& p : LiveStartedBy(shell)) sleeping |= p.name == "sleep";
  EXPECT_TRUE(sleeping);
  std::remove(marker.c_str());
}

}  // namespace
}  // namespace ux
