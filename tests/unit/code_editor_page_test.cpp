// The editor page object on the headless frame: what a load sends, the
// completion lists, the page's file address and its text.
#include "editor/code_editor_page.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/completion_lists.h"
#include "editor/page_link.h"
#include "platform/headless/script_frame.h"
#include "platform/text/files.h"
#include "platform/web/page_text.h"
#include "platform/web/web_frame.h"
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

// The texts the page object sends into a page, written out here byte for
// byte: a change to any of them is a change to every user's editor.
const Text kReadSnippet =
    "\trequire(['vs/editor/editor.main'], function () {\r\n"
    "\t\tdocument.getElementById(\"xmldoc\").innerText=vscode.getValue();\r\n"
    "\t});";
const Text kEmptyElementSnippet = "document.getElementById('xmldoc').innerText=''";
const Text kEmptyUnlessMarkedSnippet =
    "var e=document.getElementById('xmldoc');if(e.innerText!=='文档被修改')e.innerText=''";
const Text kWrapOnSnippet =
    "\trequire(['vs/editor/editor.main'], function () {\r\n\r\n"
    "\t\tvscode.updateOptions({\r\n\t\t\twordWrap: \"on\"\r\n\t\t\r\n\t\t});\r\n\r\n\t});";
const Text kWrapOffSnippet =
    "\trequire(['vs/editor/editor.main'], function () {\r\n\r\n"
    "\t\tvscode.updateOptions({\r\n\t\t\twordWrap: \"off\"\r\n\t\t\r\n\t\t});\r\n\r\n\t});";

// The set snippet around the quoted lines.
Text SetSnippet(const Text& lines) {
  return "   require(['vs/editor/editor.main'], function () {\r\n\r\n"
         "\t\tvscode.setValue(['" +
         lines + "'].join('\\n'));\r\n\r\n\r\n\t});";
}

// The completion provider's registration around the item literals.
Text Registration(const Text& items) {
  return "\t\t\tmonaco.languages.registerCompletionItemProvider('java', {\r\n"
         "\t\t\t\tprovideCompletionItems: function provideCompletionItems() {\r\n"
         "\t\t\t\t\tvar suggestions = [ " +
         items +
         " ];\r\n"
         "\t\t\t\t\treturn {\r\n"
         "\t\t\t\t\t\tsuggestions: suggestions\r\n"
         "\t\t\t\t\t};\r\n"
         "\t\t\t\t}\r\n"
         "\t\t\t});";
}

// The keyword completions, in registration order; the left editor has all
// but 类.
struct Item {
  Text label, insertText, documentation;
  bool left;
};
const Item kItems[20] = {
    {"zl_主类_public class", "主类{}", "主类_当中包含_方法_和_属性", true},
    {"zff_主方法_public static void main(String args[])", "主方法{}", "主方法_主函数_程序的主入口",
     true},
    {"dyff_调用方法_public static void 方法名()", "public static void 方法名()", "默认的调用方法",
     true},
    {"sc_输出_System.out.print(“”);", "输出();", "普通系统打印输出", true},
    {"schh_输出换行_System.out.println(“”);", "输出换行();", "换行系统打印输出", true},
    {"zsx_整数型_int", "整数型 ", "局部变量_方法里面", true},
    {"qjbl_全局变量_String", "全局变量 ", "类里面_方法外面", true},
    {"zjx_字节型_byte", "字节型 ", "变量", true},
    {"dzx_短整型_short", "短整型 ", "变量", true},
    {"czx_长整型_long", "长整型 ", "变量", true},
    {"djdfdx_单精度浮点型_float", "单精度浮点型 ", "变量", true},
    {"sjdfdx_双精度浮点型_double", "双精度浮点型 ", "变量", true},
    {"zfx_字符型_char", "字符型 ", "变量", true},
    {"bex_布尔型_boolean", "布尔型 ", "变量", true},
    {"jt_静态_static", "静态 ", "静态的_静态的只能调用静态的", true},
    {"xsc_修饰词-公共的_public", "修饰词", "关键词", true},
    {"l_类_class", "类", "关键词", false},
    {"wfhz_无返回值_void", "无返回值", "关键词", true},
    {"zhs_主函数_main", "主函数", "关键词", true},
    {"zjd_最终的_final", "最终", "关键词", true},
};

std::vector<Item> ItemsOf(bool leftEditor) {
  std::vector<Item> items;
  for (const Item& item : kItems)
    if (item.left || !leftEditor) items.push_back(item);
  return items;
}

// The items as the page's script holds them, joined in order.
Text ItemLiterals(const std::vector<Item>& items) {
  Text all;
  for (const Item& item : items) {
    all += all.empty() ? "{\r\n" : ",{\r\n";
    all += "label: '" + item.label + "',\r\n";
    all += "kind: monaco.languages.CompletionItemKind.Text,\r\n";
    all += "insertText: '" + item.insertText + "',\r\n";
    all += "documentation: '" + item.documentation + "'\r\n";
    all += "}";
  }
  return all;
}

// The text with its one occurrence of `from` replaced; fails when there is
// not exactly one.
Text WithOne(const Text& text, const Text& from, const Text& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, Text::npos) << from;
  if (at == Text::npos) return text;
  EXPECT_EQ(text.find(from, at + 1), Text::npos) << from;
  return text.substr(0, at) + to + text.substr(at + from.size());
}

// A frame that keeps every snippet run in it, and lets a test act as the
// page may between two of the program's calls: once after a script, once
// after an element's text was read.
class RecordingFrame : public ScriptFrame {
 public:
  void RunScript(const Text& script) override {
    scripts.push_back(script);
    ScriptFrame::RunScript(script);
    if (afterScript) std::exchange(afterScript, nullptr)(script);
  }
  std::optional<Text> ElementText(std::string_view id) override {
    std::optional<Text> text = ScriptFrame::ElementText(id);
    if (afterRead) std::exchange(afterRead, nullptr)();
    return text;
  }
  std::vector<Text> scripts;
  std::function<void(const Text&)> afterScript;
  std::function<void()> afterRead;
};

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
  ScriptFrame right_, left_;
  RecordingFrame lab_;
  CodeEditorPage lab_page_;
};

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

TEST(CompletionLists, TwentyItemsOnTheRightAndAllButTheClassKeywordOnTheLeft) {
  CodeEditorPage right, left;
  AddRightEditorCompletions(right);
  AddLeftEditorCompletions(left);
  EXPECT_EQ(right.completionItems, ItemLiterals(ItemsOf(false)));
  EXPECT_EQ(left.completionItems, ItemLiterals(ItemsOf(true)));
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
      // Outside the two-byte codes, next to line breaks.
      {"\xF0\x9F\x98\x80\n\xE4\xB8\xAD\r", "\x94\x39\xFC\x36\r\n中\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PageTextToLocal(c.utf8), c.want) << c.utf8;
}

TEST_F(EditorPageTest, LoadFillsLanguageContentAndItemsInOrder) {
  // Loaded back to back, as at start-up: every Load rewrites the one
  // filled copy, and each frame keeps the page filled for it.
  const Text source = Utf8ToLocal(ReadWholeFile(SourcePageTemplate().string()));
  const Text blank = WithOne(WithOne(source, "#语言类型", "java"), "#代码内容", "");
  CodeEditorPage right, left, lab;
  struct Case {
    CodeEditorPage& page;
    void (*add)(CodeEditorPage&);
    const char* window;
    const char* unit;
    ScriptFrame& frame;
    std::optional<std::vector<Item>> items;  // nullopt: the lab's page, no provider
  } cases[] = {
      {right, AddRightEditorCompletions, "RightEditorHost", "网页框", right_, ItemsOf(false)},
      {left, AddLeftEditorCompletions, "LeftEditorHost", "网页框", left_, ItemsOf(true)},
      {lab, nullptr, "LabHost", "网页框3", lab_, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    if (c.add) c.add(c.page);
    c.page.Load(c.window, c.unit);
    EXPECT_EQ(c.page.hostWindow, c.window);
    EXPECT_EQ(c.page.webFrame, c.unit);
    const Text want =
        c.items ? WithOne(blank, "//标记：关键词注册", Registration(ItemLiterals(*c.items)))
                : blank;
    EXPECT_EQ(c.frame.PageText(), want);
    EXPECT_EQ(Utf8ToLocal(FilledCopy()), want);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    EXPECT_TRUE(c.frame.ScriptErrors().empty()) << Errors(c.frame);
    EXPECT_EQ(c.frame.EditorText(), "");
    EXPECT_EQ(c.frame.EditorOption("language"), "java");
    const auto offered = c.frame.Suggestions();
    const std::vector<Item> items = c.items.value_or(std::vector<Item>{});
    ASSERT_EQ(offered.size(), items.size());
    for (std::size_t i = 0; i < offered.size(); ++i) {
      EXPECT_EQ(offered[i].language, "java");
      EXPECT_EQ(offered[i].label, items[i].label);
      EXPECT_EQ(offered[i].insertText, items[i].insertText);
      EXPECT_EQ(offered[i].documentation, items[i].documentation);
      EXPECT_EQ(offered[i].kind, 18);  // Monaco's CompletionItemKind.Text
    }
  }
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

TEST_F(EditorPageTest, EachOperationRunsItsExactSnippets) {
  const Text yun = "運";  // its second byte is a backslash
  CodeEditorPage& page = LoadedLab();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<Text> scripts;
  } cases[] = {
      {"read", [&] { page.GetText(); }, {kReadSnippet, kEmptyUnlessMarkedSnippet}},
      {"clear", [&] { page.Clear(); }, {SetSnippet("")}},
      {"append to the empty editor",
       [&] { page.AppendText("a\\b 'q'\r\n" + yun + "二"); },
       {kReadSnippet, kEmptyUnlessMarkedSnippet,
        SetSnippet("',\r\n'a\\\\b \\'q\\'',\r\n'" + yun + "二")}},
      {"append after a line",
       [&] { page.AppendText("三"); },
       {kReadSnippet, kEmptyUnlessMarkedSnippet,
        SetSnippet("',\r\n'a\\\\b \\'q\\'',\r\n'" + yun + "二',\r\n'三")}},
      // What Clear and AppendText leave, in one set.
      {"replace", [&] { page.ReplaceText("x"); }, {SetSnippet("',\r\n'x")}},
      {"wrap on", [&] { page.SetWordWrap(true); }, {kWrapOnSnippet}},
      {"wrap off", [&] { page.SetWordWrap(false); }, {kWrapOffSnippet}},
      {"take the mark",
       [&] {
         lab_.RunScript("document.getElementById('xmldoc').innerText='文档被修改'");
         lab_.scripts.clear();
         EXPECT_TRUE(page.TakeModifiedFlag());
       },
       {kEmptyElementSnippet}},
      {"no mark to take", [&] { EXPECT_FALSE(page.TakeModifiedFlag()); }, {}},
  };
  for (const Case& c : cases) {
    lab_.scripts.clear();
    c.act();
    EXPECT_EQ(lab_.scripts, c.scripts) << c.what;
  }
  EXPECT_TRUE(lab_.ScriptErrors().empty()) << Errors(lab_);
  EXPECT_EQ(page.GetText(), "\r\nx");
}

// A key the user types while the text is read: the text read holds it, or
// the mark stays and the next read does. Once, the mark was emptied with the
// read and the Java view stayed behind the source for good.
TEST_F(EditorPageTest, AChangeWhileTheTextIsReadIsNotLost) {
  CodeEditorPage& page = LoadedLab();
  lab_.TypeText("one");
  ASSERT_TRUE(page.TakeModifiedFlag());

  // Between the copy into the element and its read: read again.
  lab_.afterScript = [&](const Text&) { lab_.TypeText("two"); };
  EXPECT_EQ(page.GetText(), "two");
  EXPECT_FALSE(page.TakeModifiedFlag());

  // After the element was read: the mark stays for the next tick.
  lab_.afterRead = [&] { lab_.TypeText("three"); };
  EXPECT_EQ(page.GetText(), "two");
  EXPECT_TRUE(page.TakeModifiedFlag());
  EXPECT_EQ(page.GetText(), "three");
  EXPECT_FALSE(page.TakeModifiedFlag());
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

// What the installed page posts reaches the editor side: its editor is
// ready, and the watched element's text comes with each change, line breaks
// as CR LF, so that a read need not ask the page. A page gone takes both.
TEST_F(EditorPageTest, TheLinkHearsWhatThePagePosts) {
  EXPECT_FALSE(EditorReady(lab_));
  LoadedLab();
  ASSERT_TRUE(EditorReady(lab_));
  auto* link = dynamic_cast<EditorPageLink*>(lab_.pageListener());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->KnownText("xmldoc"), std::nullopt);
  EXPECT_FALSE(link->StillComing());

  lab_.TypeText("甲");
  EXPECT_EQ(link->KnownText("xmldoc"), "文档被修改");
  lab_.RunScript("document.getElementById('xmldoc').innerText='一\\n二 😀'");
  EXPECT_EQ(link->KnownText("xmldoc"), "一\r\n二 😀");
  lab_.RunScript("1");  // any script makes what was heard stale
  EXPECT_EQ(link->KnownText("xmldoc"), std::nullopt);
  EXPECT_EQ(link->KnownText("initial"), std::nullopt);  // not watched

  lab_.EndPageProcess();
  EXPECT_FALSE(EditorReady(lab_));
  EXPECT_FALSE(link->StillComing());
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
