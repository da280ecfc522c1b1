// The translation tick: typing rewritten at the next tick, the swap back,
// and editors loaded again.
#include "support/system_fixture.h"

namespace ux::testing {
namespace {

using TranslateDriverTest = SystemTest;

TEST_F(TranslateDriverTest, TypingIntoTheSourceIsRewrittenAtTheNextTick) {
  StartProgram();
  clock().AdvanceBy(1000);
  LeftFrame().TypeText("类 A{\n主方法{输出换行(1)；}\n}");
  clock().AdvanceBy(1000);
  EXPECT_EQ(RightFrame().EditorText(),
            "\npublic class A{\npublic static void main(String[] args){System.out.println(1);}\n}");
  // Typing into the target changes nothing until the source changes.
  RightFrame().TypeText("x");
  clock().AdvanceBy(3000);
  EXPECT_EQ(RightFrame().EditorText(), "x");
  LeftFrame().TypeText("真");
  clock().AdvanceBy(1000);
  EXPECT_EQ(RightFrame().EditorText(), "\ntrue");
}

TEST_F(TranslateDriverTest, SwapAfterARewriteWritesTheJavaBack) {
  StartProgram();
  clock().AdvanceBy(1000);
  LeftFrame().TypeText("类 A{}");
  clock().AdvanceBy(1000);
  ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
  EXPECT_EQ(g_sourceSide, "右边");
  EXPECT_EQ(ToastText(), "哒哒哒~转换成功啦");
  clock().AdvanceBy(1000);
  // The right editor's mark was set by the rewrite into it: its Java text
  // replaces the Chinese text, below two empty lines.
  EXPECT_EQ(LeftFrame().EditorText(), "\n\npublic class A{}");
  RightFrame().TypeText("类 B{}");
  clock().AdvanceBy(1000);
  EXPECT_EQ(LeftFrame().EditorText(), "\npublic class B{}");
  ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
  EXPECT_EQ(g_sourceSide, "左边");
}

TEST_F(TranslateDriverTest, AReadBeforeTheTickTakesTheChangeAway) {
  StartProgram();
  clock().AdvanceBy(1000);
  LeftFrame().TypeText("真");
  g_leftEditor->GetText();  // as a save would
  clock().AdvanceBy(1000);
  EXPECT_EQ(RightFrame().EditorText(), "");
  LeftFrame().TypeText("真真");
  clock().AdvanceBy(1000);
  EXPECT_EQ(RightFrame().EditorText(), "\ntruetrue");
}

// An editor whose page was loaded again comes back with what its page last
// reported; the other editor of the source gets the translation back at the
// next tick although the source has not changed, and a source loaded again
// keeps its text and its translation.
TEST_F(TranslateDriverTest, AnEditorLoadedAgainIsRefilledAtTheNextTick) {
  StartProgram();
  clock().AdvanceBy(1000);
  LeftFrame().TypeText("类 A{}");
  clock().AdvanceBy(1000);
  ASSERT_EQ(RightFrame().EditorText(), "\npublic class A{}");
  struct Side {
    ScriptFrame& source;
    ScriptFrame& target;
  };
  for (const Side& side : {Side{LeftFrame(), RightFrame()}, Side{RightFrame(), LeftFrame()}}) {
    SCOPED_TRACE(g_sourceSide);
    const Text translated = side.target.EditorText();
    side.target.TypeText("改过的译文");
    side.target.EndPageProcess();
    ASSERT_TRUE(side.target.HasEditor());
    EXPECT_EQ(side.target.EditorText(), "改过的译文");
    clock().AdvanceBy(1000);
    EXPECT_EQ(side.target.EditorText(), translated);

    const Text source = side.source.EditorText();
    side.source.EndPageProcess();
    clock().AdvanceBy(3000);
    EXPECT_EQ(side.source.EditorText(), source);
    EXPECT_EQ(side.target.EditorText(), translated);
    // Swapped, with the source in the right editor.
    side.source.TypeText(source);
    clock().AdvanceBy(1000);
    ui().UserEvent("MainWindow", "按钮EX10", EventKind::Press);
    clock().AdvanceBy(1000);
  }
  // Both at once, the target first: the target follows the source, which
  // has come back with its text.
  ASSERT_EQ(g_sourceSide, "左边");
  LeftFrame().TypeText("类 B{}");
  clock().AdvanceBy(1000);
  RightFrame().TypeText("");
  RightFrame().EndPageProcess();
  LeftFrame().EndPageProcess();
  clock().AdvanceBy(1000);
  EXPECT_EQ(LeftFrame().EditorText(), "类 B{}");
  EXPECT_EQ(RightFrame().EditorText(), "\npublic class B{}");
}

}  // namespace
}  // namespace ux::testing
