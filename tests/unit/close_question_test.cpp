// The main window's close over a project: at once when nothing would be
// lost, else the question, and what each answer does to the file and the
// window, by the close button and by the window manager's close.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "ide/close_question.h"
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

const Text kSource = "类 Hello{\r\n    主方法{\r\n    }\r\n}";

class CloseQuestionTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    StartProgram();
    clock().AdvanceBy(2000);  // the network toast of the start-up goes
    path_ = folder_ + "/engineering/Hello.ux";
    ASSERT_TRUE(WriteWholeFile(path_, kSource));
    platform_.fileDialogAnswers.push_back(path_);
    ui().UserEvent("MainWindow", "标签EX3", EventKind::Press);
    ASSERT_EQ(M("选择夹EX1").PageTitle(3), "Hello.ux");
  }

  // Presses the close button; at the question, presses the answer (a unit
  // of the question) if there is one. Whether the question came.
  bool Close(const char* answer, bool byWindowManager = false) {
    bool asked = false;
    clock().At(100, [&, answer] {
      if (!ui().IsLoaded("CloseQuestionDialog")) return;
      asked = true;
      EXPECT_FALSE(ui().W("MainWindow").enabled());
      EXPECT_EQ(ui().U("CloseQuestionDialog", "标签EX1").text(), "工 程 已 修 改 , 是 否 保 存 ?");
      ui().UserEvent("CloseQuestionDialog", answer, EventKind::Click);
    });
    if (byWindowManager)
      ui().UserClosedWindow("MainWindow");
    else
      ui().UserEvent("MainWindow", "按钮EX17", EventKind::Click);
    clock().AdvanceBy(200);
    return asked;
  }

  Text path_;
};

class NothingToLoseTest;

struct NothingToLose {
  const char* name;
  std::function<void(NothingToLoseTest&)> before;
};

class NothingToLoseTest : public CloseQuestionTest,
                          public ::testing::WithParamInterface<NothingToLose> {
 public:
  using CloseQuestionTest::clock;
  using CloseQuestionTest::folder_;
  using CloseQuestionTest::LeftFrame;
  using CloseQuestionTest::M;
  using CloseQuestionTest::ui;
};

TEST_P(NothingToLoseTest, ClosesAtOnce) {
  GetParam().before(*this);
  const Text bytes = ReadWholeFile(path_);
  EXPECT_FALSE(Close("按钮EX3"));
  EXPECT_FALSE(ui().IsLoaded("MainWindow"));
  EXPECT_EQ(ReadWholeFile(path_), bytes);
}

const NothingToLose kNothingToLose[] = {
    {"untouched", [](NothingToLoseTest&) {}},
    {"typed_then_typed_back",
     [](NothingToLoseTest& t) {
       t.LeftFrame().TypeText("类 Hello{}");
       t.clock().AdvanceBy(1000);
       t.LeftFrame().TypeText("\r\n" + kSource);
     }},
    {"typed_and_saved",
     [](NothingToLoseTest& t) {
       t.LeftFrame().TypeText("类 Hello{ 改 }");
       t.ui().UserEvent("MainWindow", "按钮EX7", EventKind::Press);
     }},
    {"an_example_over_the_typed_project",
     [](NothingToLoseTest& t) {
       t.LeftFrame().TypeText("类 Hello{ 改 }");
       const Text example = t.folder_ + "/Routine/我的第一个Java程序";
       ASSERT_TRUE(MakeDirectory(t.folder_ + "/Routine"));
       ASSERT_TRUE(MakeDirectory(example));
       ASSERT_TRUE(WriteWholeFile(example + "/我的第一个Java程序.ux", "类 HelloWorld{}"));
       t.ui().UserEvent("MainWindow", "标签EX5", EventKind::Press);
       ASSERT_EQ(t.M("选择夹EX1").PageTitle(3), "HelloWorld.ux");
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, NothingToLoseTest, ::testing::ValuesIn(kNothingToLose),
                         [](const auto& p) { return std::string(p.param.name); });

struct AnswerCase {
  const char* name;
  const char* answer;  // the unit of the question pressed
  bool byWindowManager;
  bool stays;
  bool saved;
};

class EachAnswerTest : public CloseQuestionTest,
                       public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(EachAnswerTest, FileAndWindowAfterwards) {
  const AnswerCase& c = GetParam();
  const Text typed = "类 Hello{ 改了 }";
  LeftFrame().TypeText(typed);
  ui().UserSelectedPage("MainWindow", "选择夹EX1", 1);  // the question saves from any page
  EXPECT_TRUE(Close(c.answer, c.byWindowManager));
  EXPECT_FALSE(ui().IsLoaded("CloseQuestionDialog"));
  EXPECT_EQ(ui().IsLoaded("MainWindow"), c.stays);
  EXPECT_EQ(ReadWholeFile(path_), c.saved ? typed : kSource);
  if (!c.stays) return;
  // Still open and usable, the window asks again.
  EXPECT_TRUE(ui().W("MainWindow").enabled());
  EXPECT_TRUE(Close("按钮EX2"));
  EXPECT_FALSE(ui().IsLoaded("MainWindow"));
  EXPECT_EQ(ReadWholeFile(path_), kSource);
}

const AnswerCase kAnswers[] = {
    {"save_and_close", "按钮EX1", false, false, true},
    {"close_without_saving", "按钮EX2", false, false, false},
    {"stay", "按钮EX3", false, true, false},
    {"the_questions_close_button", "按钮EX17", false, true, false},
    {"save_and_close_after_the_window_manager", "按钮EX1", true, false, true},
    {"close_without_saving_after_the_window_manager", "按钮EX2", true, false, false},
    {"stay_after_the_window_manager", "按钮EX3", true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, EachAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CloseQuestionTest, ASaveThatFailsKeepsTheWindowOpen) {
  LeftFrame().TypeText("类 Hello{ 改了 }");
  // The project's folder taken away: nothing can be written there.
  ASSERT_EQ(std::system(("rm -rf '" + folder_ + "/engineering'").c_str()), 0);
  EXPECT_TRUE(Close("按钮EX1"));
  EXPECT_TRUE(ui().IsLoaded("MainWindow"));
  EXPECT_EQ(ToastText(), "保 存 失 败 !");
}

// A signal that ends the program closes every window, the output window
// too, with no question over the typed changes, and the loop ends.
TEST_F(CloseQuestionTest, AnEndSignalClosesEveryWindowWithoutAsking) {
  LeftFrame().TypeText("类 Hello{ 改了 }");
  ui().Load("OutputWindow");
  ui().CloseAll();
  EXPECT_TRUE(ui().LoadedWindows().empty());
  EXPECT_EQ(ReadWholeFile(path_), kSource);
}

TEST(SameProjectSourceTest, OnlyTheOpensEmptyLineAndLineEndsAreNoChange) {
  struct Case {
    Text editor, saved;
    bool same;
  };
  const Case cases[] = {
      {"\r\n类 A{}", "类 A{}", true},
      {"类 A{}", "类 A{}", true},
      {"\r\n类 A{\r\n}", "类 A{\n}", true},
      {"\r\n\r\n类 A{}", "类 A{}", false},  // a blank line the user typed
      {"\r\n类 A{}", "\r\n类 A{}", true},
      {"类 A{} ", "类 A{}", false},
      {"", "类 A{}", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameProjectSource(c.editor, c.saved), c.same) << c.editor << " / " << c.saved;
}

}  // namespace
}  // namespace ux::testing
