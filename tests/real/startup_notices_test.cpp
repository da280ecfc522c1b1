// Start-up against a product site on 127.0.0.1: the notices reach their
// labels, the update panel follows the version rule, and the fallback comes
// only when the welcome notice is empty.
#include <ostream>
#include <string>
#include <vector>

#include "platform/process/opener.h"
#include "support/local_http_server.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

struct Case {
  const char* name;
  Answer welcome;
  Answer update;
  Text wantWelcome;  // empty: the fallback text and the network toast
  Text wantUpdate;
  bool panel;
};

// The program started against a site that gives these two pages.
class SiteTest : public SystemTest {
 protected:
  void Start(const Answer& welcome, const Answer& update) {
    server_ = std::make_unique<LocalHttpServer>(
        std::map<std::string, Answer>{{"/d/2", welcome}, {"/d/7", update}});
    ASSERT_TRUE(server_->running());
    setenv("UX_SITE_ADDRESS", server_->Address().c_str(), 1);
    StartProgram();
  }
  // The notice, or for the empty text the fallback and the network toast.
  void ExpectWelcome(const Text& notice) {
    if (notice.empty()) {
      EXPECT_EQ(ToastText(), "当 前 网 络 不 正 常");
      EXPECT_EQ(FindText(M("标签EX29").text(), "欢 迎 使 用 Ux Java"), 1u);
    } else {
      EXPECT_FALSE(ui().IsLoaded("ToastWindow"));
      EXPECT_EQ(M("标签EX29").text(), notice);
    }
  }
  std::unique_ptr<LocalHttpServer> server_;
};

class StartupNotices : public SiteTest, public ::testing::WithParamInterface<Case> {};

std::string Attr(const std::string& utf8Text) { return "<a title=\"" + utf8Text + "\">x</a>"; }

const Case kCases[] = {
    {"notice_and_a_newer_version", Page(200, Attr(Utf8(u8"[欢迎使用 新功能"))),
     Page(200, Attr(Utf8(u8"[V1.2.0 已发布]"))), "[欢迎使用 新功能", "V1.2.0 已发布", true},
    {"the_running_version", Page(200, Attr("[hi")), Page(200, Attr("[V1.1.0]")), "[hi", "V1.1.0",
     false},
    {"lower_case_v_is_another_version", Page(200, Attr("[hi")), Page(200, Attr("[v1.1.0]")), "[hi",
     "v1.1.0", true},
    {"brackets_only", Page(200, Attr("[hi")), Page(200, Attr("[]")), "[hi", "", false},
    {"error_status_with_a_body", Page(500, Attr("[still")), Page(404, "no"), "[still", "", false},
    {"no_bracket", Page(200, "<p>nothing</p>"), Page(200, ""), "", "", false},
    {"no_closing_quote_and_bracket", Page(200, "[open"), Page(200, ""), "", "", false},
    {"not_utf8", Page(200, "[bad\xFF\">"), Page(200, ""), "", "", false},
};

TEST_P(StartupNotices, ReachTheirLabels) {
  const Case& c = GetParam();
  Start(c.welcome, c.update);
  ExpectWelcome(c.wantWelcome);
  EXPECT_EQ(M("标签EX30").text(), c.wantUpdate);
  EXPECT_EQ(M("分组框EX3").shown(), c.panel);
}

INSTANTIATE_TEST_SUITE_P(Pages, StartupNotices, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The update panel's two buttons. 更新 fetches the update page again and
// opens the link between its bars; both hide the panel.
class UpdatePanel : public SystemTest {
 protected:
  void Start(const std::string& updatePage) {
    server_ = std::make_unique<LocalHttpServer>(std::map<std::string, Answer>{
        {"/d/2", Page(200, Attr("[hi"))}, {"/d/7", Page(200, updatePage)}});
    ASSERT_TRUE(server_->running());
    setenv("UX_SITE_ADDRESS", server_->Address().c_str(), 1);
    StartProgram();
    ASSERT_TRUE(M("分组框EX3").shown());
  }
  int UpdatePageRequests() {
    int n = 0;
    for (const std::string& head : server_->Requests()) n += head.rfind("GET /d/7 ", 0) == 0;
    return n;
  }
  std::unique_ptr<LocalHttpServer> server_;
};

struct UpdateCase {
  const char* name;
  std::string link;    // the download part of the update page
  const char* opened;  // nullptr: nothing is opened
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateButton : public UpdatePanel, public ::testing::WithParamInterface<UpdateCase> {};

const UpdateCase kUpdateCases[] = {
    {"web_address", "<a href=\"|http://dl.test/ux-1.2.zip\">", "http://dl.test/ux-1.2.zip"},
    {"bars_inside_are_removed", "<a href=\"|http://dl.test/|a|.zip\">", "http://dl.test/a.zip"},
    {"no_bar", "", nullptr},
    {"not_a_web_address", "<a href=\"|file:///etc/passwd\">", nullptr},
};

TEST_P(UpdateButton, OpensTheLinkOfAFreshFetchAndHidesThePanel) {
  const UpdateCase& c = GetParam();
  Start(Attr(Utf8(u8"[V1.2.0 已发布]")) + c.link);
  EXPECT_EQ(UpdatePageRequests(), 1);
  ui().UserEvent("MainWindow", "按钮EX23", EventKind::Click);
  EXPECT_EQ(UpdatePageRequests(), 2);
  EXPECT_FALSE(M("分组框EX3").shown());
  std::vector<std::string> want;
  if (c.opened) {
    want.push_back(c.opened);
    EXPECT_EQ(opener().Opened(1), want);
  }
  // Each start is a process of its own: a marker opened after the first
  // has arrived shows that nothing else was opened.
  OpenAddress("http://marker");
  want.push_back("http://marker");
  EXPECT_EQ(opener().Opened(want.size()), want);
}

INSTANTIATE_TEST_SUITE_P(Links, UpdateButton, ::testing::ValuesIn(kUpdateCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UpdatePanel, CancelOnlyHidesThePanel) {
  Start(Attr("[V2.0.0]") + "<a href=\"|http://dl.test/ux.zip\">");
  ui().UserEvent("MainWindow", "按钮EX28", EventKind::Press);
  EXPECT_FALSE(M("分组框EX3").shown());
  EXPECT_EQ(M("标签EX30").text(), "V2.0.0");
  EXPECT_EQ(UpdatePageRequests(), 1);
  OpenAddress("http://marker");
  EXPECT_EQ(opener().Opened(1), std::vector<std::string>{"http://marker"});
}

// A site that accepts and then says nothing, or says a byte a second: the
// start-up handler goes on after about 2 s for both pages together, with
// what it has, and so does the update button.
struct SlowCase {
  const char* name;
  Answer welcome;
  Answer update;
  Text wantWelcome;  // empty: the fallback text and the network toast
};

void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.name; }

class SlowSite : public SiteTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowSite, HoldsTheMainWindowBackAboutTwoSecondsAtMost) {
  const SlowCase& c = GetParam();
  const long start = NowMs();
  Start(c.welcome, c.update);
  const long took = NowMs() - start;
  EXPECT_TRUE(ui().W("MainWindow").shown());
  ExpectWelcome(c.wantWelcome);
  EXPECT_EQ(M("标签EX30").text(), "");

  // The button's time against the slow site, and in this run against one
  // that answers at once: the reference for how fast this machine is now.
  auto press = [&](const std::string& site) {
    setenv("UX_SITE_ADDRESS", site.c_str(), 1);
    M("分组框EX3").SetShown(true);
    const long pressed = NowMs();
    ui().UserEvent("MainWindow", "按钮EX23", EventKind::Click);
    EXPECT_FALSE(M("分组框EX3").shown());
    return NowMs() - pressed;
  };
  const long button = press(server_->Address());
  LocalHttpServer prompt({{"/d/7", Page(200, Attr("[hi"))}});
  ASSERT_TRUE(prompt.running());
  const long reference = press(prompt.Address());
  // About 2 s beyond the reference; far from the minute the site would
  // take, with room for a timer that fires late on a busy machine.
  const long allowed = reference * 2 + 2000 + 2000;
  EXPECT_LT(took, allowed) << "reference " << reference;
  EXPECT_LT(button, allowed) << "reference " << reference;
}

const SlowCase kSlowSites[] = {
    {"silent", Stalling(false), Stalling(false), ""},
    {"silent_after_the_head", Stalling(true), Stalling(true), ""},
    {"a_byte_a_second", Trickling(), Trickling(), ""},
    {"only_the_update_page_slow", Page(200, Attr("[hi")), Trickling(), "[hi"},
};

INSTANTIATE_TEST_SUITE_P(Sites, SlowSite, ::testing::ValuesIn(kSlowSites),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ux::testing
