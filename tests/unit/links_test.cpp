// The seven links of the home page and the left strip: each hands its one
// address to the opener and leaves the windows as they are.
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

using LinksTest = SystemTest;

TEST_F(LinksTest, EachLinkOpensItsAddress) {
  StartProgram();
  clock().AdvanceBy(2000);  // the start-up's network toast closes
  ScopedEnv site("UX_SITE_ADDRESS", "http://site.test");
  ScopedEnv download("UX_DOWNLOAD_ADDRESS", "http://dl.test");
  struct Case {
    const char* unit;
    EventKind event;
    const char* address;
  } cases[] = {
      {"标签EX14", EventKind::Press, "http://site.test/d/1"},
      {"标签EX8", EventKind::Press, "http://site.test/d/3"},
      {"标签EX9", EventKind::Press, "http://site.test/d/5"},
      {"标签EX35", EventKind::Press, "http://site.test/d/6"},
      {"按钮EX13", EventKind::Click, "http://site.test/?forum-4.htm"},
      {"按钮EX14", EventKind::Click, "http://site.test/?forum-5.htm"},
      {"标签EX11", EventKind::Press, "http://dl.test/JDK/JDK.zip"},
  };
  const std::vector<std::string> windows = ui().LoadedWindows();
  std::size_t opened = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    ui().UserEvent("MainWindow", c.unit, c.event);
    const std::vector<std::string> lines = opener().Opened(++opened);
    ASSERT_EQ(lines.size(), opened);
    EXPECT_EQ(lines.back(), c.address);
    EXPECT_EQ(M("选择夹EX1").currentPage(), 1);
    EXPECT_EQ(ui().LoadedWindows(), windows);
    EXPECT_EQ(ui().W("MainWindow").state(), WindowState::Normal);
  }
}

}  // namespace
}  // namespace ux::testing
