// The main window's timers while a modal window keeps it disabled: the tip
// chain, the translation and the toast that closes itself go on.
#include <ostream>
#include <string>

#include "support/system_fixture.h"

namespace ux::testing {
namespace {

class ModalTimersTest : public SystemTest {
 protected:
  // Started with the network toast open and a source typed but not yet
  // translated; tip 3 of the form is on show.
  void Start() {
    StartProgram();
    ASSERT_EQ(ToastText(), "当 前 网 络 不 正 常");
    LeftFrame().TypeText("类 A{}");
    ASSERT_EQ(RightFrame().EditorText(), "");
    ASSERT_EQ(FindText(M("标签EX31").text(), "温馨提示：按 F5"), 1u);
  }
  // What the timers did 3500 ms in: the first tip change (at 3000 ms), the
  // translation (every 1000 ms) and the toast's end (at 2000 ms).
  void ExpectTimersRan() {
    EXPECT_EQ(FindText(M("标签EX31").text(), "温馨提示：如果无法编写代码"), 1u);
    EXPECT_NE(RightFrame().EditorText(), "");
    EXPECT_FALSE(ui().IsLoaded("ToastWindow"));
  }
};

struct ModalCase {
  const char* name;
  const char* opener;  // pressed on the main window
  const char* window;  // closed by its button 按钮EX17
};

void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }

class EachModalWait : public ModalTimersTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(EachModalWait, TicksReachTheMainWindow) {
  const ModalCase& c = GetParam();
  Start();
  bool ran = false;
  clock().At(3500, [&] {
    EXPECT_FALSE(ui().W("MainWindow").enabled());
    ExpectTimersRan();
    ran = true;
    ui().UserEvent(c.window, "按钮EX17", EventKind::Click);
  });
  ui().UserEvent("MainWindow", c.opener, EventKind::Press);  // returns once the window is gone
  EXPECT_TRUE(ran);
  EXPECT_FALSE(ui().IsLoaded(c.window));
}

// A page that ends while a modal window waits comes back in that wait.
TEST_P(EachModalWait, APageEndedMeanwhileComesBack) {
  const ModalCase& c = GetParam();
  Start();
  bool ran = false;
  clock().At(3500, [&] {
    RightFrame().EndPageProcess();
    EXPECT_TRUE(RightFrame().HasEditor());
    EXPECT_EQ(ToastText(), "编 辑 器 出 错 , 已 重 新 载 入");
    ran = true;
    ui().UserEvent(c.window, "按钮EX17", EventKind::Click);
  });
  ui().UserEvent("MainWindow", c.opener, EventKind::Press);
  EXPECT_TRUE(ran);
}

const ModalCase kModalWaits[] = {
    {"start_dialog", "按钮EX4", "StartDialog"},
    {"package_window", "按钮EX9", "PackageManagerWindow"},
    {"shortcut_key_window", "标签EX17", "ShortcutKeysWindow"},
};

INSTANTIATE_TEST_SUITE_P(Windows, EachModalWait, ::testing::ValuesIn(kModalWaits),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ModalTimersTest, TicksReachTheMainWindowDuringThePackageListing) {
  Start();
  for (const char* sub : {"/语言库", "/语言库/a", "/语言库/b"}) MakeDirectory(folder_ + sub);
  ASSERT_TRUE(WriteWholeFile(folder_ + "/语言库/a/1.uxy", "x"));
  ASSERT_TRUE(WriteWholeFile(folder_ + "/语言库/b/2.uxy", "x"));
  // After the first subfolder the listing handles what is pending: time has
  // moved on meanwhile, as it does while a large folder is read.
  clock().Post([&] { clock().Sleep(3600); });
  std::size_t listed = 0;
  clock().At(3500, [&] {
    listed = ui().U("PackageManagerWindow", "列表框EX1").items().size();
    ExpectTimersRan();
  });
  clock().At(4000, [&] { ui().UserEvent("PackageManagerWindow", "按钮EX17", EventKind::Click); });
  ui().UserEvent("MainWindow", "按钮EX9", EventKind::Press);
  EXPECT_EQ(listed, 1u);  // between the two subfolders
  EXPECT_FALSE(ui().IsLoaded("PackageManagerWindow"));
}

}  // namespace
}  // namespace ux::testing
