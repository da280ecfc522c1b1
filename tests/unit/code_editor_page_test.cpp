#include "editor/code_editor_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "editor/completion_lists.h"
#include "editor/page_snippets.h"
#include "platform/files.h"
#include "platform/headless/page_text.h"
#include "platform/headless/script_frame.h"
#include "platform/web_frame.h"
#include "support/frame_directory.h"

namespace ux {
namespace {

namespace fs = std::filesystem;

// The page template of the installation, next to this test's sources.
fs::path SourcePageTemplate() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "code" /
         "code.html";
}

using TestDirectory = ux::testing::FrameDirectory;

// A program folder (its name has a blank and Chinese characters, as users'
// folders do) holding a copy of the page template, and three hosts whose
// frames run the real page scripts.
class EditorPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Literals are texts of the local code page; the file system wants UTF-8.
    std::string pattern = fs::temp_directory_path().string() + LocalToUtf8("/ux 编辑器 XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::create_directory(folder_ / "code");
    fs::copy_file(SourcePageTemplate(), folder_ / "code" / "code.html");
    SetProgramFolder(Utf8ToLocal(folder_.string()));
    directory_.Add("RightEditorHost", "网页框", &right_);
    directory_.Add("LeftEditorHost", "网页框", &left_);
    directory_.Add("LabHost", "网页框3", &lab_);
    SetWebFrameDirectory(&directory_);
  }
  void TearDown() override {
    SetWebFrameDirectory(nullptr);
    SetProgramFolder("");
    fs::remove_all(folder_);
  }

  // The lab editor, loaded and empty.
  CodeEditorPage& LoadedLab() {
    lab_page_.Load("LabHost", "网页框3");
    EXPECT_TRUE(lab_.HasEditor()) << Errors(lab_);
    return lab_page_;
  }

  static std::string Errors(const ScriptFrame& frame) {
    std::string all;
    for (const std::string& e : frame.ScriptErrors()) all += e + "\n";
    return all;
  }

  std::string FilledCopy() {
    return ReadWholeFile(Utf8ToLocal((folder_ / "code" / "code_temp.html").string()));
  }

  fs::path folder_;
  TestDirectory directory_;
  ScriptFrame right_, left_, lab_;
  CodeEditorPage lab_page_;
};

TEST(PageSnippets, AreTheExactTexts) {
  EXPECT_EQ(page::kReadSnippet.size(), 121u);
  EXPECT_EQ(page::kSetTemplate.size(), 109u);
  EXPECT_EQ(page::kRegistrationTemplate.size(), 237u);
  EXPECT_EQ(page::kWordWrapOnSnippet.size(), 115u);
  EXPECT_EQ(page::kWordWrapOffSnippet.size(), 116u);
  EXPECT_EQ(page::kEmptyElementSnippet, "document.getElementById('xmldoc').innerText=''");
  EXPECT_EQ(page::kSetTemplate.substr(0, 4), "   r");
  EXPECT_NE(page::kSetTemplate.find(".join('\\n')"), std::string_view::npos);
  EXPECT_NE(page::kReadSnippet.find("getElementById(\"xmldoc\")"), std::string_view::npos);
  EXPECT_EQ(page::kModifiedMark, "\xCE\xC4\xB5\xB5\xB1\xBB\xD0\xDE\xB8\xC4");  // 文档被修改 in GBK
}

TEST(CodeEditorPageItems, AreJoinedObjectLiteralsInOrder) {
  CodeEditorPage page;
  page.AddCompletionItem("a_甲", "甲 ", "说明");
  page.AddCompletionItem("b", "乙", "");
  EXPECT_EQ(page.completionItems,
            "{\r\nlabel: 'a_甲',\r\nkind: monaco.languages.CompletionItemKind.Text,\r\n"
            "insertText: '甲 ',\r\ndocumentation: '说明'\r\n}"
            ",{\r\nlabel: 'b',\r\nkind: monaco.languages.CompletionItemKind.Text,\r\n"
            "insertText: '乙',\r\ndocumentation: ''\r\n}");

  CodeEditorPage copy = page.Copy();
  copy.AddCompletionItem("c", "c", "c");
  EXPECT_EQ(page.completionItems.find("'c'"), std::string::npos);  // the copy has its own list
  page.Destroy();
  EXPECT_TRUE(page.completionItems.empty());
}

TEST(CompletionLists, RightHasAllLeftLacksOnlyTheClassKeyword) {
  CodeEditorPage right, left;
  AddRightEditorCompletions(right);
  AddLeftEditorCompletions(left);
  EXPECT_NE(right.completionItems.find("label: 'l_类_class'"), std::string::npos);
  EXPECT_EQ(left.completionItems.find("label: 'l_类_class'"), std::string::npos);
  EXPECT_EQ(
      ReplaceAll(right.completionItems,
                 ",{\r\nlabel: 'l_类_class',\r\nkind: monaco.languages.CompletionItemKind.Text,"
                 "\r\ninsertText: '类',\r\ndocumentation: '关键词'\r\n}",
                 ""),
      left.completionItems);
}

TEST(CompletionLists, TextsFitUnescapedIntoTheScript) {
  int left = 0;
  for (std::size_t i = 0; i < kKeywordCompletions.size(); ++i) {
    const CompletionItem& item = kKeywordCompletions[i];
    left += item.inLeftList;
    for (std::string_view t : {item.label, item.insertText, item.documentation}) {
      EXPECT_EQ(t.find_first_of("'\\\r\n"), std::string_view::npos) << t;
      EXPECT_FALSE(t.empty()) << i;
      EXPECT_NE(t.front(), ' ') << t;
    }
    // The type keywords and 静态 bring the blank the keyword rewrite needs.
    const bool endsWithBlank = item.insertText.back() == ' ';
    EXPECT_EQ(endsWithBlank, i >= 5 && i <= 14) << item.label;
    EXPECT_NE(item.label.back(), ' ');
    EXPECT_NE(item.documentation.back(), ' ');
  }
  EXPECT_EQ(left, 19);
  EXPECT_EQ(kKeywordCompletions[16].label, "l_类_class");
  EXPECT_FALSE(kKeywordCompletions[16].inLeftList);
  EXPECT_EQ(kKeywordCompletions[3].label, "sc_输出_System.out.print(“”);");
}

TEST(FileUrl, EncodesBlanksAndChineseAndKeepsThreeSlashes) {
  EXPECT_EQ(FileUrl("/a b/中/code_temp.html"), "file:///a%20b/%E4%B8%AD/code_temp.html");
  EXPECT_EQ(FileUrl("/x/#1%"), "file:///x/%231%25");
}

TEST(PageText, LineBreaksBecomeCrLfAndBadSequencesOneMark) {
  struct Case {
    std::string utf8;
    Text want;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"\xE4\xB8\xAD", "中"},
      {"a\xED\xA0\x80"
       "b",
       "a?b"},  // a lone surrogate half
      {"a\xFF"
       "b",
       "a?b"},
      {"a\xE4\xB8", "a??"},  // cut short
      {"\xC0\xAF", "?"},     // overlong
  };
  for (const Case& c : cases) EXPECT_EQ(PageTextToLocal(c.utf8), c.want) << c.utf8;
}

TEST_F(EditorPageTest, LoadFillsLanguageContentAndItemsInOrder) {
  CodeEditorPage right;
  AddRightEditorCompletions(right);
  right.Load("RightEditorHost", "网页框");
  EXPECT_EQ(right.hostWindow, "RightEditorHost");
  EXPECT_EQ(right.webFrame, "网页框");

  const Text page = right_.PageText();
  EXPECT_EQ(Utf8ToLocal(FilledCopy()), page);
  EXPECT_NE(page.find("language: 'java'"), std::string::npos);
  EXPECT_NE(page.find("<textarea id=\"initial\"></textarea>"), std::string::npos);
  EXPECT_EQ(page.find("#语言类型"), std::string::npos);
  EXPECT_EQ(page.find("#代码内容"), std::string::npos);
  EXPECT_EQ(page.find(page::kRegistrationMarker), std::string::npos);
  const Text registration =
      ReplaceAll(page::kRegistrationTemplate, page::kItemsPlaceholder, right.completionItems);
  EXPECT_NE(page.find(registration), std::string::npos);
  EXPECT_NE(page.find("[ {\r\nlabel: 'zl_主类_public class'"), std::string::npos);

  ASSERT_TRUE(right_.ScriptErrors().empty()) << Errors(right_);
  const auto offered = right_.Suggestions();
  ASSERT_EQ(offered.size(), 20u);
  for (std::size_t i = 0; i < offered.size(); ++i) {
    EXPECT_EQ(offered[i].language, "java");
    EXPECT_EQ(offered[i].label, kKeywordCompletions[i].label);
    EXPECT_EQ(offered[i].insertText, kKeywordCompletions[i].insertText);
    EXPECT_EQ(offered[i].documentation, kKeywordCompletions[i].documentation);
    EXPECT_EQ(offered[i].kind, 18);  // Monaco's CompletionItemKind.Text
  }
  EXPECT_EQ(right_.EditorText(), "");
  EXPECT_EQ(right_.EditorOption("language"), "java");
}

TEST_F(EditorPageTest, LoadTakesLanguageAndContentButRegistersForJava) {
  CodeEditorPage page;
  page.AddCompletionItem("x", "y", "z");
  page.Load("LabHost", "网页框3", "javascript", "第一行");
  EXPECT_EQ(lab_.EditorOption("language"), "javascript");
  EXPECT_EQ(lab_.EditorText(), "第一行");
  ASSERT_EQ(lab_.Suggestions().size(), 1u);
  EXPECT_EQ(lab_.Suggestions()[0].language, "java");
}

TEST_F(EditorPageTest, EachEditorGetsThePageFilledForIt) {
  // Loaded back to back, as at start-up: every Load rewrites the one filled copy.
  CodeEditorPage right, left, lab;
  AddRightEditorCompletions(right);
  right.Load("RightEditorHost", "网页框");
  AddLeftEditorCompletions(left);
  left.Load("LeftEditorHost", "网页框");
  lab.Load("LabHost", "网页框3");

  EXPECT_EQ(right_.Suggestions().size(), 20u);
  const auto leftOffers = left_.Suggestions();
  EXPECT_EQ(leftOffers.size(), 19u);
  for (const auto& s : leftOffers) EXPECT_NE(s.label, "l_类_class");
  EXPECT_TRUE(lab_.Suggestions().empty());
  EXPECT_NE(lab_.PageText().find(page::kRegistrationMarker), std::string::npos);
  EXPECT_EQ(lab_.PageText().find("registerCompletionItemProvider"), std::string::npos);
  for (const ScriptFrame* f : {&right_, &left_, &lab_}) {
    EXPECT_TRUE(f->ScriptErrors().empty()) << Errors(*f);
  }
}

TEST_F(EditorPageTest, FrameIsPointedAtTheFilledCopyByAFileUrl) {
  LoadedLab();
  EXPECT_EQ(lab_.Url().substr(0, 8), "file:///");
  EXPECT_EQ(lab_.Url().find(' '), std::string::npos);
  EXPECT_EQ(lab_.Url(), FileUrl(Utf8ToLocal((folder_ / "code" / "code_temp.html").string())));
}

TEST_F(EditorPageTest, AppendAfterClearLeavesAnEmptyFirstLine) {
  CodeEditorPage& page = LoadedLab();
  page.Clear();
  page.AppendText("123321132321321");
  EXPECT_EQ(lab_.EditorText(), "\n123321132321321");
  EXPECT_EQ(page.GetText(), "\r\n123321132321321");

  page.AppendText("下一行");
  EXPECT_EQ(page.GetText(), "\r\n123321132321321\r\n下一行");
  page.ReplaceText("新的");
  EXPECT_EQ(page.GetText(), "\r\n新的");
}

TEST_F(EditorPageTest, AppendedTextArrivesUnchanged) {
  const Text yun = "運";  // its second byte is a backslash
  ASSERT_EQ(yun.size(), 2u);
  ASSERT_EQ(yun[1], '\\');
  struct Case {
    Text text;
    Text inEditor;  // after the empty first line
  } cases[] = {
      {"a\\b", "a\\b"},
      {"ends with \\", "ends with \\"},
      {"it's", "it's"},
      {"\\'", "\\'"},
      {"say \"hi\"", "say \"hi\""},
      {yun + "'" + yun, yun + "'" + yun},
      {"行一\r\n行二", "行一\n行二"},
      {"lone\rcr", "lone\rcr"},
      {"lone\nlf", "lone\nlf"},
      {"a\r\r\nb\n\r", "a\r\nb\n\r"},
      {"#插入文本", "#插入文本"},
      {"</script>", "</script>"},
  };
  CodeEditorPage& page = LoadedLab();
  for (const Case& c : cases) {
    page.Clear();
    page.AppendText(c.text);
    EXPECT_EQ(lab_.EditorText(), "\n" + c.inEditor) << c.text;
    // ReplaceText does in one set what Clear and AppendText do, mark included.
    page.TakeModifiedFlag();
    page.ReplaceText(c.text);
    EXPECT_EQ(lab_.EditorText(), "\n" + c.inEditor) << c.text;
    EXPECT_TRUE(page.TakeModifiedFlag()) << c.text;
  }
  EXPECT_TRUE(lab_.ScriptErrors().empty()) << Errors(lab_);
}

TEST_F(EditorPageTest, ReadBackGivesCrLfForEveryLineBreak) {
  CodeEditorPage& page = LoadedLab();
  lab_.TypeText("一\n二\rthree\r\n");
  EXPECT_EQ(page.GetText(), "一\r\n二\r\nthree\r\n");
}

TEST_F(EditorPageTest, ModifiedMark) {
  CodeEditorPage& page = LoadedLab();
  EXPECT_FALSE(page.TakeModifiedFlag());

  lab_.TypeText("类 A{");
  EXPECT_TRUE(page.TakeModifiedFlag());
  EXPECT_FALSE(page.TakeModifiedFlag());  // taken

  lab_.TypeText("类 B{");
  EXPECT_EQ(page.GetText(), "类 B{");
  EXPECT_FALSE(page.TakeModifiedFlag());  // the read took the mark away
  EXPECT_EQ(lab_.ElementText("xmldoc"), "");

  page.Clear();
  EXPECT_TRUE(page.TakeModifiedFlag());
  page.AppendText("x");  // reads, then sets: the set marks again
  EXPECT_TRUE(page.TakeModifiedFlag());
}

TEST_F(EditorPageTest, OnlyTheExactMarkIsTaken) {
  CodeEditorPage& page = LoadedLab();
  for (const Text& other : {Text("文档被修改了"), Text(" 文档被修改"), Text("文档"), Text("x")}) {
    lab_.RunScript("document.getElementById('xmldoc').innerText='" + other + "'");
    EXPECT_FALSE(page.TakeModifiedFlag()) << other;
    EXPECT_EQ(lab_.ElementText("xmldoc"), other);
  }
}

TEST_F(EditorPageTest, WordWrap) {
  CodeEditorPage& page = LoadedLab();
  page.SetWordWrap(true);
  EXPECT_EQ(lab_.EditorOption("wordWrap"), "on");
  page.SetWordWrap(false);
  EXPECT_EQ(lab_.EditorOption("wordWrap"), "off");
  EXPECT_FALSE(page.TakeModifiedFlag());  // an option is no change of content
}

TEST_F(EditorPageTest, CharactersOutsideGbk) {
  CodeEditorPage& page = LoadedLab();
  // An emoji has no GBK code: it comes back as its four GB18030 bytes, not
  // as the page's UTF-8 bytes, and turns into the same character again.
  lab_.TypeText(Utf8ToLocal("a\xF0\x9F\x98\x80"));
  const Text back = page.GetText();
  EXPECT_EQ(back, "a\x94\x39\xFC\x36");
  EXPECT_EQ(LocalToUtf8(back), "a\xF0\x9F\x98\x80");
  // A lone surrogate half has no code in any code page: it becomes "?" and
  // the rest of the text stays.
  lab_.RunScript("vscode.setValue('a\\uD800b')");
  EXPECT_EQ(page.GetText(), "a?b");
}

TEST_F(EditorPageTest, BeforeThePageNothingHappens) {
  // Bound to a frame that has no page yet.
  CodeEditorPage page;
  page.hostWindow = "LabHost";
  page.webFrame = "网页框3";
  EXPECT_EQ(page.GetText(), "");
  EXPECT_FALSE(page.TakeModifiedFlag());
  page.AppendText("x");
  page.SetWordWrap(true);
  EXPECT_EQ(lab_.ElementText("xmldoc"), std::nullopt);

  // Not bound at all: no frame answers.
  CodeEditorPage unbound;
  EXPECT_EQ(unbound.GetText(), "");
  EXPECT_FALSE(unbound.TakeModifiedFlag());
  unbound.Clear();
  unbound.Load("NoSuchWindow", "网页框");
  EXPECT_EQ(unbound.GetText(), "");
}

TEST_F(EditorPageTest, MissingTemplateGivesAnEmptyPage) {
  fs::remove(folder_ / "code" / "code.html");
  CodeEditorPage page;
  AddRightEditorCompletions(page);
  page.Load("RightEditorHost", "网页框");
  EXPECT_TRUE(fs::exists(folder_ / "code" / "code_temp.html"));
  EXPECT_EQ(FilledCopy(), "");
  EXPECT_EQ(right_.PageText(), "");
  page.AppendText("x");
  EXPECT_EQ(page.GetText(), "");
  EXPECT_FALSE(page.TakeModifiedFlag());
  EXPECT_FALSE(right_.HasEditor());
}

// A template without the loader: the page exists, its script fails, and the
// snippets find no editor. GetText still reads whatever the element holds.
TEST_F(EditorPageTest, PageWhoseEditorNeverLoads) {
  WriteWholeFile(
      Utf8ToLocal((folder_ / "code" / "code.html").string()),
      "<html><body><div id=\"xmldoc\">old</div><script>require(['vs/editor/editor.main'],"
      " function(){});</script></body></html>");
  CodeEditorPage page;
  page.Load("LabHost", "网页框3");
  EXPECT_FALSE(lab_.ScriptErrors().empty());  // require is not defined
  page.AppendText("x");
  EXPECT_FALSE(lab_.HasEditor());
  EXPECT_EQ(page.GetText(), "");  // AppendText's read emptied "old"
}

}  // namespace
}  // namespace ux
