// The notice pages fetched end to end from a small HTTP server on 127.0.0.1
// that the tests start and stop, and the desktop opener run on a recording
// script in place of xdg-open.
//
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ide/notice_text.h"
#include "support/local_http_server.h"
#include "platform/net/http.h"
#include "platform/process/opener.h"

namespace ux {
namespace {

using namespace ux::testing;  // NOLINT: the test server and its helpers

bool HasHeader(const std::string& head, std::string_view line) {
  std::string lower;
  for (char c : head) lower += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  std::string want = "\r\n";
  for (char c : line) want += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  return lower.find(want + "\r\n") != std::string::npos;
}

const std::string kWelcomeBody =
    Utf8(u8"<html><p><a title=\"[欢迎使用 Ux Java 中文编程\">首页</a></p></html>");
const Text kWelcomeNotice = "[欢迎使用 Ux Java 中文编程";

class NoticePages : public ::testing::Test {
 protected:
  NoticePages()
      : server_({
            {"/d/2", Page(200, kWelcomeBody)},
            {"/d/7", Page(200, Utf8(u8"<a title=\"[新版本 V1.2.0]\">更新</a>"
                                    u8"<a href=\"|http://dl.test/ux.zip\">下载</a>"))},
            {"/none", Page(200, Utf8(u8"<a title=\"欢迎使用\">首页</a>"))},
            {"/unclosed", Page(200, Utf8(u8"<a title=\"[欢迎使用\" >首页</a>"))},
            {"/invalid", Page(200, kWelcomeBody + "\xFF")},
            {"/error", Page(500, kWelcomeBody)},
            {"/missing-is-404", Page(404, kWelcomeBody)},
            {"/zero-before", Page(200, std::string("x\0", 2) + kWelcomeBody)},
            {"/zero-after", Page(200, kWelcomeBody + std::string("\0[tail\">", 8))},
            {"/moved", Redirect("/d/2")},
            {"/chain1", Redirect("/chain2")},
            {"/chain2", Redirect("/chain3")},
            {"/chain3", Redirect("/d/2")},
            {"/loop", Redirect("/loop")},
            {"/to-file", Redirect("file:///etc/passwd")},
            {"/big", Page(200, kWelcomeBody + std::string(HttpLimits{}.maxBodyBytes, 'a'))},
            {"/big-unsized", Unsized(kWelcomeBody + std::string(HttpLimits{}.maxBodyBytes, 'a'))},
            {"/large", Page(200, kWelcomeBody + std::string(2u << 20, 'a'))},
            {"/unsized", Unsized(kWelcomeBody)},
            {"/stall", Stalling(false)},
            {"/trickle", Stalling(true)},
        }),
        site_("UX_SITE_ADDRESS", server_.Address()),
        // The machine's proxy settings must not divert requests to 127.0.0.1.
        noProxy_("no_proxy", "127.0.0.1") {}

  LocalHttpServer server_;
  ScopedEnv site_;
  ScopedEnv noProxy_;
};

TEST_F(NoticePages, WelcomePieceOfEachKindOfAnswer) {
  ASSERT_TRUE(server_.running());
  struct Case {
    const char* path;
    Text want;
  } cases[] = {
      {"/d/2", kWelcomeNotice},
      {"/none", ""},               // no bracket
      {"/unclosed", ""},           // no quote and angle after it
      {"/invalid", ""},            // one byte that is not UTF-8
      {"/error", kWelcomeNotice},  // the status is not looked at
      {"/missing-is-404", kWelcomeNotice},
      {"/zero-before", ""},  // the page ends at its first zero byte
      {"/zero-after", kWelcomeNotice},
      {"/moved", kWelcomeNotice},
      {"/chain1", kWelcomeNotice},  // three redirects are followed
      {"/loop", ""},
      {"/to-file", ""},            // a redirect never leaves http
      {"/big", ""},                // above the body limit
      {"/large", kWelcomeNotice},  // a page of a few megabytes is read
      {"/big-unsized", ""},
      {"/unsized", kWelcomeNotice},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WelcomeNotice(FetchPageText(c.path)), c.want) << c.path;
  }
}

TEST_F(NoticePages, StartUpNoticesAndDownloadLink) {
  const std::vector<Text> pages = FetchPageTexts({kWelcomePagePath, kUpdatePagePath});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(WelcomeNotice(pages[0]), kWelcomeNotice);
  const Text update = UpdateNotice(pages[1]);
  EXPECT_EQ(update, "新版本 V1.2.0");
  EXPECT_TRUE(ShowsUpdatePanel(update));
  const Text download = FetchDownloadAddress();
  EXPECT_EQ(download, "http://dl.test/ux.zip");
  EXPECT_TRUE(IsWebAddress(download));
}

TEST_F(NoticePages, EveryRequestAsksForAFreshAnswer) {
  HttpGet(server_.Address() + "/d/2");
  HttpGet(server_.Address() + "/moved");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);  // the redirect's target too
  for (const auto& head : requests) {
    EXPECT_EQ(head.rfind("GET ", 0), 0u) << head;
    EXPECT_TRUE(HasHeader(head, "Cache-Control: no-cache")) << head;
    EXPECT_TRUE(HasHeader(head, "Pragma: no-cache")) << head;
  }
}

TEST_F(NoticePages, AddressIsSentAsEncodedUtf8) {
  HttpGet(server_.Address() + "/中文 页?q=\"x\"");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /%E4%B8%AD%E6%96%87%20%E9%A1%B5?q=%22x%22 HTTP/1.1\r\n", 0), 0u)
      << requests[0];
}

TEST_F(NoticePages, SilentServerIsGivenUpOnByTheLimits) {
  // Either stall lasts 20 s; each limit below ends the request long before.
  HttpLimits overall;
  overall.totalTimeoutMs = 500;
  HttpLimits lowSpeed;
  lowSpeed.totalTimeoutMs = 60000;
  lowSpeed.lowSpeedSeconds = 1;
  for (const auto& [path, limits] :
       {std::pair{"/stall", overall}, std::pair{"/trickle", lowSpeed}}) {
    const long start = NowMs();
    EXPECT_EQ(HttpGet(server_.Address() + path, limits), "") << path;
    EXPECT_LT(NowMs() - start, 8000) << path;
  }
}

TEST(NoticeServerDown, EmptyAtOnce) {
  int port = 0;
  // Bound but not listening: connections are refused, and no other test
  // can take the port meanwhile.
  Fd idle(BoundSocket(&port));
  ASSERT_GE(idle.get(), 0);
  ScopedEnv site("UX_SITE_ADDRESS", "http://127.0.0.1:" + std::to_string(port));
  ScopedEnv noProxy("no_proxy", "127.0.0.1");
  const long start = NowMs();
  EXPECT_EQ(FetchPageTexts({kWelcomePagePath, kUpdatePagePath}), (std::vector<Text>{"", ""}));
  EXPECT_EQ(FetchDownloadAddress(), "");
  // A refusal is not waited out like a silent network.
  EXPECT_LT(NowMs() - start, HttpLimits{}.connectTimeoutMs);
}

// A temporary folder with a script that stands in for xdg-open. Each run
// records its arguments, its pid and its open descriptors, then waits for
// the test's release (at most 10 s) before it ends.
class OpenerScript : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ux-opener-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const std::string script = dir_ + "/opener";
    const std::string text =
        "#!/bin/sh\n"
        "d='" +
        dir_ +
        "'\n"
        "printf '%s\\n' \"$1\" >> \"$d/log\"\n"
        "printf '%s' \"$#\" > \"$d/argc\"\n"
        "printf '%s' \"$1\" > \"$d/arg\"\n"
        "ls /proc/$$/fd > \"$d/fds\"\n"
        "readlink /proc/$$/fd/0 > \"$d/stdin\"\n"
        "printf '%s' $$ > \"$d/pid.tmp\" && mv \"$d/pid.tmp\" \"$d/pid\"\n"
        "i=0\n"
        "while [ ! -e \"$d/release\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
        ": > \"$d/done\"\n";
    ASSERT_TRUE(WriteFile(script, text));
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    opener_.emplace("UX_OPENER", script);
  }
  void TearDown() override {
    opener_.reset();
    // Let any script still waiting end at once, then clear the folder.
    WriteFile(dir_ + "/release", "");
    WaitFor("done");
    for (const char* f :
         {"opener", "log", "argc", "arg", "fds", "stdin", "pid", "pid.tmp", "release", "done"})
      unlink((dir_ + "/" + f).c_str());
    rmdir(dir_.c_str());
  }

  static bool WriteFile(const std::string& path, const std::string& text) {
    Fd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    return fd.get() >= 0 &&
           write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  std::string Read(const char* name) const {
    Fd fd(open((dir_ + "/" + name).c_str(), O_RDONLY | O_CLOEXEC));
    std::string out;
    char buf[4096];
    ssize_t n = 0;
    while (fd.get() >= 0 && (n = read(fd.get(), buf, sizeof buf)) > 0)
      out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  bool Exists(const char* name) const { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }
  bool WaitFor(const char* name) const {
    for (int i = 0; i < 500 && !Exists(name); ++i) SleepMs(20);
    return Exists(name);
  }
  // One run of the script, released at once; the recorded argument.
  std::string RunReleased(void (*open)(const Text&), const Text& argument) {
    unlink((dir_ + "/pid").c_str());
    WriteFile(dir_ + "/release", "");
    open(argument);
    if (!WaitFor("pid")) return "<no run>";
    return Read("arg");
  }

  std::string dir_;
  std::optional<ScopedEnv> opener_;
};

TEST_F(OpenerScript, ReturnsAtOnceAndLeavesNothingBehind) {
  // A descriptor the IDE holds open (as the shell's pipes) without
  // close-on-exec must not reach the browser.
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(dup2(p[0], 100), 100);
  ASSERT_EQ(dup2(p[1], 101), 101);
  close(p[0]);
  close(p[1]);

  OpenAddress("http://h/x");
  // The script waits for the release: had the call waited for it, it
  // would have ended by now.
  EXPECT_FALSE(Exists("done"));
  close(100);
  close(101);
  ASSERT_TRUE(WaitFor("pid"));
  WriteFile(dir_ + "/release", "");
  ASSERT_TRUE(WaitFor("done"));

  EXPECT_EQ(Read("argc"), "1");
  EXPECT_EQ(Read("arg"), "http://h/x");
  EXPECT_EQ(Read("stdin"), "/dev/null\n");
  const std::string fds = "\n" + Read("fds");
  EXPECT_EQ(fds.find("\n100\n"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("\n101\n"), std::string::npos) << fds;

  // Reaped without anyone waiting for it: no zombie stays.
  const std::string proc = "/proc/" + Read("pid");
  for (int i = 0; i < 500 && access(proc.c_str(), F_OK) == 0; ++i) SleepMs(20);
  EXPECT_NE(access(proc.c_str(), F_OK), 0) << proc << " was not reaped";
}

TEST_F(OpenerScript, ArgumentArrivesWholeAndUninterpreted) {
  struct Case {
    void (*open)(const Text&);
    Text given;
    std::string arrives;
  } cases[] = {
      {OpenAddress, "http://h/a b", "http://h/a b"},
      {OpenAddress, "http://h/?a='1'&b=\"2\";rm -rf x;$(touch y)`z`|w>v",
       "http://h/?a='1'&b=\"2\";rm -rf x;$(touch y)`z`|w>v"},
      {OpenAddress, "--help", "--help"},
      {OpenAddress, "http://h/中文", Utf8(u8"http://h/中文")},
      {OpenFolder, "/tmp/my projects/工程 1", Utf8(u8"/tmp/my projects/工程 1")},
      {OpenFolder, "-x", "./-x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunReleased(c.open, c.given), c.arrives) << c.given;
    EXPECT_EQ(Read("argc"), "1") << c.given;
  }
  EXPECT_FALSE(Exists("y"));
}

TEST_F(OpenerScript, EmptyAddressOrFolderMakesNoRequest) {
  WriteFile(dir_ + "/release", "");
  OpenAddress("");
  OpenFolder("");
  OpenAddress("after");
  ASSERT_TRUE(WaitFor("pid"));
  EXPECT_EQ(Read("log"), "after\n");
}

}  // namespace
}  // namespace ux
