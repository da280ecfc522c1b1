// The web links of the home page, the left strip and the start dialog open
// only web addresses, whatever the site and download settings hold.
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/opener_recorder.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

class WebLinksTest : public SystemTest {
 protected:
  // Every link once, with both settings holding `setting`.
  void PressEveryLink(const char* setting) {
    setenv("UX_SITE_ADDRESS", setting, 1);
    setenv("UX_DOWNLOAD_ADDRESS", setting, 1);
    const struct {
      const char* unit;
      EventKind event;
    } links[] = {
        {"标签EX14", EventKind::Press}, {"标签EX8", EventKind::Press},
        {"标签EX9", EventKind::Press},  {"标签EX35", EventKind::Press},
        {"按钮EX13", EventKind::Click}, {"按钮EX14", EventKind::Click},
        {"标签EX11", EventKind::Press},
    };
    for (const auto& l : links) ui().UserEvent("MainWindow", l.unit, l.event);
    // The start dialog's first entry opens the site itself.
    clock().At(10, [&] {
      EventArgs first;
      first.item = 1;
      ui().UserEvent("StartDialog", "列表框EX1", EventKind::ItemChosen, first);
      if (ui().IsLoaded("StartDialog")) ui().UserEvent("StartDialog", "按钮EX17", EventKind::Click);
    });
    ui().UserEvent("MainWindow", "按钮EX4", EventKind::Press);
  }
};

TEST_F(WebLinksTest, OnlyWebAddressesReachTheOpener) {
  OpenerRecorder opener(folder_);
  StartProgram();
  for (const char* setting :
       {"--help", "file:///etc", "javascript:alert(1)//", " http://x", "/usr/bin/xterm"})
    PressEveryLink(setting);
  PressEveryLink("http://127.0.0.1:9");
  std::vector<std::string> want = {
      "http://127.0.0.1:9/d/1",          "http://127.0.0.1:9/d/3",
      "http://127.0.0.1:9/d/5",          "http://127.0.0.1:9/d/6",
      "http://127.0.0.1:9/?forum-4.htm", "http://127.0.0.1:9/?forum-5.htm",
      "http://127.0.0.1:9/JDK/JDK.zip",  "http://127.0.0.1:9",
  };
  std::vector<std::string> opened = opener.Opened(want.size());
  // Each opener runs on its own; their lines may come in any order.
  std::sort(want.begin(), want.end());
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, want);
}

}  // namespace
}  // namespace ux::testing
