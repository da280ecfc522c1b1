// The real main window, closed over a project with typed changes: the
// question comes up on the screen, a real click answers it, and the file's
// bytes and the window show what the answer did.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "editor/code_editor_page.h"
#include "editor/page_link.h"
#include "forms/forms.h"
#include "ide/close_question.h"
#include "ide/globals.h"
#include "ide/system_handlers.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/window_view_gtk.h"
#include "platform/runtime/window_model.h"
#include "platform/text/files.h"
#include "platform/web/web_frame.h"
#include "support/gtk_harness.h"

namespace ux {
namespace {

using namespace gtktest;

const Text kCreated = "类 Hello{\r\n    主方法{\r\n\r\n    }\r\n}";

struct CloseCase {
  const char* name;
  const char* answer;  // the question's button
  bool byWindowManager;
  bool stays;
  bool saved;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class GtkCloseQuestionTest : public ::testing::TestWithParam<CloseCase> {
 protected:
  void SetUp() override {
    if (!DisplayReady()) GTEST_SKIP() << "no X display (run under xvfb-run)";
    char pattern[] = "/tmp/ux-close-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_TRUE(LoadRealMainWindow(handlers_, platform_, runtime_));
    main_ = &runtime_->W("MainWindow");
    ASSERT_TRUE(Pump(
        [&] {
          WebFrame* left = FindWebFrame("LeftEditorHost", "网页框");
          return left && EditorReady(*left);
        },
        120000));
    // A new project, as the new-project dialog makes it.
    runtime_->Load("NewProjectDialog");
    runtime_->U("NewProjectDialog", "类名").SetText("Hello");
    runtime_->U("NewProjectDialog", "地址").SetText(folder_);
    runtime_->UserEvent("NewProjectDialog", "按钮_立即充值", EventKind::Click);
    path_ = folder_ + "/Hello.ux";
    // The click waits behind what the loop still has queued.
    ASSERT_TRUE(Pump([&] { return !runtime_->IsLoaded("NewProjectDialog"); }, 30000));
    ASSERT_EQ(ReadWholeFile(path_), kCreated);
    ASSERT_TRUE(Pump([&] { return !runtime_->IsLoaded("ToastWindow"); }, 10000));
  }

  void TearDown() override {
    if (answerer_.joinable()) answerer_.join();
    if (runtime_) {
      runtime_->Destroy("MainWindow");
      Pump([&] { return !runtime_->IsLoaded("MainWindow"); });
      runtime_.reset();
      platform_.reset();
      Settle(50);
    }
    if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
  }

  GtkWindow* Top() { return ViewOf(*main_)->Toplevel(); }

  // Types at the end of the left editor's text, with real keys.
  void TypeIntoTheLeftEditor(const std::string& keys) {
    Unit& box = main_->U("外形框1");
    const Point p{main_->left() + box.left() + box.width() / 2,
                  main_->top() + box.top() + box.height() / 2};
    ASSERT_TRUE(Xdo(MoveTo(p) + " click 1"));
    ASSERT_TRUE(Xdo("key ctrl+End"));
    ASSERT_TRUE(Xdo("type --delay 80 " + keys));
  }

  // Once the question shows, a real click on the answer: from the loop's
  // own wait, as the close runs inside it; the click comes from a thread of
  // its own, as a user's would.
  void AnswerWhenAsked(const char* answer) {
    answer_ = answer;
    g_timeout_add(100, &GtkCloseQuestionTest::LookForTheQuestion, this);
  }
  static gboolean LookForTheQuestion(gpointer self_) {
    auto* self = static_cast<GtkCloseQuestionTest*>(self_);
    Window* question = self->runtime_->FindWindow("CloseQuestionDialog");
    if (!question || !question->shown() ||
        !gtk_widget_get_mapped(GTK_WIDGET(ViewOf(*question)->Toplevel())))
      return G_SOURCE_CONTINUE;
    self->asked_ = self->runtime_->U("CloseQuestionDialog", "标签EX1").text();
    const std::string click = MoveTo(ModelCentre(question->U(self->answer_))) + " click 1";
    self->answerer_ = std::thread([click] { std::system(("xdotool " + click).c_str()); });
    return G_SOURCE_REMOVE;
  }

  std::unique_ptr<GtkPlatform> platform_;
  HandlerTable handlers_;
  std::unique_ptr<Runtime> runtime_;
  Window* main_ = nullptr;
  std::string folder_;
  Text path_;
  const char* answer_ = "";
  Text asked_;
  std::thread answerer_;
};

TEST_P(GtkCloseQuestionTest, TheAnswerDecidesTheFileAndTheWindow) {
  const CloseCase& c = GetParam();
  TypeIntoTheLeftEditor("uxyz");
  ASSERT_TRUE(Pump([&] { return g_leftEditor->GetText().find("uxyz") != Text::npos; }, 20000));
  const Text typed = g_leftEditor->GetText();

  AnswerWhenAsked(c.answer);
  if (c.byWindowManager) {
    gtk_window_close(Top());  // what the window manager's close sends
  } else {
    ASSERT_TRUE(Xdo(MoveTo(ModelCentre(main_->U("按钮EX17"))) + " click 1"));
  }
  ASSERT_TRUE(Pump([&] { return !asked_.empty() && !runtime_->IsLoaded("CloseQuestionDialog"); },
                   60000));
  EXPECT_EQ(asked_, "工 程 已 修 改 , 是 否 保 存 ?");
  EXPECT_TRUE(Pump([&] { return runtime_->IsLoaded("MainWindow") == c.stays; }, 10000));
  Settle(300);
  EXPECT_EQ(runtime_->IsLoaded("MainWindow"), c.stays);
  const Text bytes = ReadWholeFile(path_);
  if (c.saved) {
    // What the editor held, but for the empty line the open put before it.
    EXPECT_NE(bytes.find("uxyz"), Text::npos) << bytes;
    EXPECT_TRUE(SameProjectSource(typed, bytes)) << bytes;
  } else {
    EXPECT_EQ(bytes, kCreated);
  }
}

const CloseCase kCases[] = {
    {"save_and_close", "按钮EX1", false, false, true},
    {"close_without_saving", "按钮EX2", false, false, false},
    {"stay", "按钮EX3", false, true, false},
    {"save_and_close_from_the_window_manager", "按钮EX1", true, false, true},
};

INSTANTIATE_TEST_SUITE_P(Answers, GtkCloseQuestionTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ux
