// The toast: its time, a second message, Esc and where it opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "ide/system_handlers.h"
#include "ide/toast.h"
#include "platform/runtime/handlers.h"
#include "platform/headless/headless_platform.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

constexpr const char* kToast = "ToastWindow";

// The system's own forms and handlers on the virtual clock.
class ToastTest : public ::testing::Test {
 protected:
  ToastTest() {
    RegisterSystemHandlers(handlers);
    runtime = std::make_unique<Runtime>(platform, SystemForms(), handlers);
  }

  VirtualLoop& clock() { return platform.clock(); }
  bool Open() const { return runtime->IsLoaded(kToast); }
  Text Message() { return runtime->U(kToast, "标签EX2").text(); }
  int ToastWindows() const {
    int n = 0;
    for (const auto& name : runtime->LoadedWindows()) n += name == kToast;
    return n;
  }

  HandlerTable handlers;
  HeadlessPlatform platform;
  std::unique_ptr<Runtime> runtime;
};

TEST_F(ToastTest, ClosesTwoSecondsAfterItOpened) {
  ShowToast("保 存 成 功 !");
  ASSERT_TRUE(Open());
  EXPECT_TRUE(runtime->W(kToast).shown());
  EXPECT_EQ(Message(), "保 存 成 功 !");
  clock().AdvanceBy(1999);
  EXPECT_TRUE(Open());
  clock().AdvanceBy(1);
  EXPECT_FALSE(Open());
  // Gone for good: nothing ticks or reopens afterwards.
  clock().AdvanceBy(10000);
  EXPECT_FALSE(Open());
}

TEST_F(ToastTest, ASecondMessageReplacesTheTextButDoesNotProlongTheToast) {
  ShowToast("哒哒哒~转换成功啦");
  clock().At(1500, [] { ShowToast("当 前 网 络 不 正 常"); });
  clock().AdvanceBy(1500);
  EXPECT_EQ(Message(), "当 前 网 络 不 正 常");
  EXPECT_EQ(ToastWindows(), 1);
  clock().AdvanceBy(499);
  EXPECT_TRUE(Open());
  clock().AdvanceBy(1);
  EXPECT_FALSE(Open());
}

TEST_F(ToastTest, AMessageRightAfterTheClosingTickOpensAFreshToast) {
  ShowToast("first");
  // The tick at 2000 runs before an action due at the same moment.
  clock().At(2000, [this] {
    EXPECT_FALSE(Open());
    ShowToast("second");
  });
  clock().AdvanceBy(2000);
  ASSERT_TRUE(Open());
  EXPECT_EQ(Message(), "second");
  clock().AdvanceBy(1999);
  EXPECT_TRUE(Open());
  clock().AdvanceBy(1);
  EXPECT_FALSE(Open());
}

TEST_F(ToastTest, EscClosesIt) {
  ShowToast("必填项不能为空哒~");
  runtime->UserKey(kToast, "", 27, 0);
  EXPECT_FALSE(Open());
}

TEST_F(ToastTest, OpensCentredOnTheScreen) {
  runtime.reset();
  platform.screen_ = {200, 100, 1280, 1024};
  runtime = std::make_unique<Runtime>(platform, SystemForms(), handlers);
  ShowToast("x");
  const Window& w = runtime->W(kToast);
  EXPECT_EQ(w.width(), 288);
  EXPECT_EQ(w.height(), 50);
  EXPECT_EQ(w.left(), 200 + (1280 - 288) / 2);
  EXPECT_EQ(w.top(), 100 + (1024 - 50) / 2);
}

// A message given while the tick's closing is still pending, within the same
// event: the toast's form with its tick bound to a handler that closes the
// toast and then shows another message, as a handler of another part would.
TEST(ToastPendingCloseTest, AMessageWhileTheClosingIsPendingOpensAFreshToast) {
  WindowForm toast = ToastWindowForm();
  for (auto& u : toast.units)
    for (auto& b : u.events)
      if (b.handler == "OnToastTimer") b.handler = "TickThenShow";
  FormCatalog forms;
  forms.Add(toast);

  std::vector<std::string> seen;
  int ticks = 0;
  HandlerTable handlers;
  handlers.Add("TickThenShow", Handler([&](const EventArgs&) {
                 OnToastTimer();
                 if (++ticks > 1) return true;  // only the first toast says more
                 seen.push_back("after the request, loaded=" +
                                std::to_string(Ui().IsLoaded(kToast)));
                 ShowToast("again");
                 return true;
               }));
  HeadlessPlatform platform;
  Runtime runtime(platform, forms, handlers);

  ShowToast("first");
  platform.clock().AdvanceBy(2000);
  // The request only marks the toast; the new message finishes it and opens
  // the window anew, with a fresh count.
  EXPECT_EQ(seen, (std::vector<std::string>{"after the request, loaded=1"}));
  ASSERT_TRUE(runtime.IsLoaded(kToast));
  EXPECT_EQ(runtime.U(kToast, "标签EX2").text(), "again");
  EXPECT_EQ(runtime.LoadedWindows().size(), 1u);
  platform.clock().AdvanceBy(1999);
  EXPECT_TRUE(runtime.IsLoaded(kToast));
  platform.clock().AdvanceBy(1);
  EXPECT_FALSE(runtime.IsLoaded(kToast));
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace ux
