// The editor bridge on the real page: WebKit frames showing code.html with
// Monaco, under Xvfb.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/code_editor_page.h"
#include "editor/completion_lists.h"
#include "editor/page_link.h"
#include "platform/gtk/web_frame_gtk.h"
#include "platform/runtime/event_hold.h"
#include "platform/text/files.h"
#include "support/frame_directory.h"
#include "support/processes.h"

namespace ux {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Turns the main loop until done() holds or the time is up.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) return true;
    g_usleep(10 * 1000);
  }
  return done();
}

// A frame in a shown window of its own, answering for one host and unit.
struct Host {
  explicit Host(std::string_view webProcess = {})
      : frame(webProcess), window(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    gtk_container_add(GTK_CONTAINER(window), frame.widget());
    gtk_widget_show_all(window);
  }
  ~Host() { gtk_widget_destroy(window); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  WebFrameGtk frame;
  GtkWidget* window;
};

using Directory = ux::testing::FrameDirectory;
using ux::testing::PageProcesses;

// The frames whose page process ended, in the order they said so.
std::vector<WebFrame*> g_ended;

// The value of a script expression, read back through a hidden element.
Text Probe(WebFrame& frame, const Text& expression) {
  frame.RunScript(
      "(function(){var p=document.getElementById('uxprobe');"
      "if(!p){p=document.createElement('div');p.id='uxprobe';p.style.display='none';"
      "p.style.whiteSpace='pre';document.body.appendChild(p);}"
      "p.innerText=String(" +
      expression + ");})()");
  return frame.ElementText("uxprobe").value_or("<no probe>");
}

// A program folder whose name has a blank and Chinese characters, holding
// the page template and the editor files of the installation.
class RealEditorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gtk_ok_ = gtk_init_check(nullptr, nullptr); }

  void SetUp() override {
    if (!gtk_ok_) GTEST_SKIP() << "no display: run under xvfb-run";
    std::string pattern = fs::temp_directory_path().string() + LocalToUtf8("/ux 网页 XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::create_directory(folder_ / "code");
    fs::copy_file(fs::path(UX_SOURCE_DIR) / "data" / "code" / "code.html",
                  folder_ / "code" / "code.html");
    fs::path monaco = fs::path(UX_APP_DIR) / "code" / "vs";
    if (!fs::exists(monaco)) monaco = fs::path(UX_SOURCE_DIR) / "node_modules/monaco-editor/min/vs";
    fs::create_directory_symlink(monaco, folder_ / "code" / "vs");
    SetProgramFolder(Utf8ToLocal(folder_.string()));
    SetWebFrameDirectory(&directory_);
  }
  void TearDown() override {
    if (!gtk_ok_) return;
    SetWebFrameDirectory(nullptr);
    SetProgramFolder("");
    fs::remove_all(folder_);
  }

  Host& AddHost(const Text& window, const Text& unit, std::string_view webProcess = {}) {
    hosts_.push_back(std::make_unique<Host>(webProcess));
    WebFrameGtk* frame = &hosts_.back()->frame;
    directory_.Add(window, unit, frame);
    frame->SetPageEndedListener([frame] { g_ended.push_back(frame); });
    return *hosts_.back();
  }

  static bool Ready(Host& host) {
    return WaitFor([&] { return EditorReady(host.frame); }, std::chrono::seconds(120));
  }

  // The lab editor, loaded and ready.
  CodeEditorPage& ReadyLab() {
    Host& host = AddHost("LabHost", "网页框3");
    lab_.Load("LabHost", "网页框3");
    EXPECT_TRUE(Ready(host));
    lab_frame_ = &host.frame;
    return lab_;
  }

  // The labels the suggest widget shows after typing `typed` and asking for
  // suggestions; empty when it shows none within a few seconds.
  static Text SuggestLabels(WebFrame& frame, const Text& typed) {
    frame.RunScript("vscode.setValue('" + typed +
                    "');vscode.focus();vscode.setPosition({lineNumber:1,column:" +
                    std::to_string(typed.size() + 1) +
                    "});vscode.trigger('test','editor.action.triggerSuggest',{});");
    const Text rows =
        "Array.prototype.map.call(document.querySelectorAll('.suggest-widget.visible "
        ".monaco-list-row'),function(r){return r.getAttribute('aria-label');}).join('|')";
    // The list fills in steps: wait until it has stood still for a while.
    Text labels, before;
    int still = 0;
    WaitFor(
        [&] {
          before = std::exchange(labels, Probe(frame, rows));
          still = (!labels.empty() && labels == before) ? still + 1 : 0;
          return still >= 20;
        },
        std::chrono::seconds(5));
    return labels;
  }

  static bool gtk_ok_;
  fs::path folder_;
  Directory directory_;
  std::vector<std::unique_ptr<Host>> hosts_;
  CodeEditorPage lab_;
  WebFrameGtk* lab_frame_ = nullptr;
};

bool RealEditorTest::gtk_ok_ = false;

TEST_F(RealEditorTest, FrameStartsBlankSilentAndTakesNoDrops) {
  Host& host = AddHost("LabHost", "网页框3");
  EXPECT_EQ(host.frame.ElementText("xmldoc"), std::nullopt);
  EXPECT_FALSE(EditorReady(host.frame));
  EXPECT_EQ(gtk_drag_dest_get_target_list(host.frame.widget()), nullptr);
  // A dialog would stop the page until answered. Watched from outside the
  // page, so that a dialog fails the test instead of hanging it.
  host.frame.RunScript(
      "setTimeout(function(){alert('x');confirm('y');prompt('z');document.title='after';},0)");
  WebKitWebView* view = WEBKIT_WEB_VIEW(host.frame.widget());
  EXPECT_TRUE(WaitFor(
      [&] {
        const char* title = webkit_web_view_get_title(view);
        return title && std::string(title) == "after";
      },
      std::chrono::seconds(10)));
}

TEST_F(RealEditorTest, PageLoadsWithItsEditor) {
  CodeEditorPage& page = ReadyLab();
  EXPECT_EQ(Probe(*lab_frame_, "location.href"), FileUrl(ProgramFolder() + "/code/code_temp.html"));
  EXPECT_EQ(Probe(*lab_frame_, "typeof monaco.languages.registerCompletionItemProvider"),
            "function");
  EXPECT_EQ(Probe(*lab_frame_, "vscode.getModel().getLanguageId()"), "java");
  EXPECT_EQ(page.GetText(), "");
  EXPECT_FALSE(page.TakeModifiedFlag());
}

TEST_F(RealEditorTest, TextsRoundTrip) {
  const Text yun = "運";  // second byte is a backslash
  struct Case {
    Text text;
    Text back;  // after the empty first line
  } cases[] = {
      {"类 你好{ 主方法{ 输出(\"中文\"); } }", "类 你好{ 主方法{ 输出(\"中文\"); } }"},
      {"it's \"quoted\"", "it's \"quoted\""},
      {"C:\\temp\\ \\\\ \\n \\'", "C:\\temp\\ \\\\ \\n \\'"},
      {yun + "'" + yun + "\\", yun + "'" + yun + "\\"},
      {"一\r\n二\r\n\r\n三", "一\r\n二\r\n\r\n三"},
      {"lone\rcr and lone\nlf", "lone\r\ncr and lone\r\nlf"},  // the editor breaks the line
      {"\t缩进", "\t缩进"},
  };
  CodeEditorPage& page = ReadyLab();
  for (const Case& c : cases) {
    page.Clear();
    page.AppendText(c.text);
    EXPECT_EQ(page.GetText(), "\r\n" + c.back) << c.text;
  }
  page.AppendText("末行");
  EXPECT_EQ(page.GetText(), "\r\n\t缩进\r\n末行");
  page.ReplaceText("x");
  EXPECT_EQ(page.GetText(), "\r\nx");
}

TEST_F(RealEditorTest, ModifiedMarkAndWordWrap) {
  CodeEditorPage& page = ReadyLab();
  page.AppendText("a");
  EXPECT_TRUE(page.TakeModifiedFlag());
  EXPECT_FALSE(page.TakeModifiedFlag());

  lab_frame_->RunScript(
      "vscode.setPosition(vscode.getModel().getFullModelRange().getEndPosition());"
      "vscode.trigger('keyboard','type',{text:'类'})");  // as typed
  EXPECT_TRUE(page.TakeModifiedFlag());
  lab_frame_->RunScript("vscode.trigger('keyboard','type',{text:'b'})");
  EXPECT_EQ(page.GetText(), "\r\na类b");
  EXPECT_FALSE(page.TakeModifiedFlag());  // the read took the mark

  lab_frame_->RunScript("document.getElementById('xmldoc').innerText='文档被修改了'");
  EXPECT_FALSE(page.TakeModifiedFlag());
  EXPECT_EQ(lab_frame_->ElementText("xmldoc"), "文档被修改了");

  page.SetWordWrap(true);
  EXPECT_EQ(Probe(*lab_frame_, "vscode.getOption(monaco.editor.EditorOption.wordWrap)"), "on");
  page.SetWordWrap(false);
  EXPECT_EQ(Probe(*lab_frame_, "vscode.getOption(monaco.editor.EditorOption.wordWrap)"), "off");
}

TEST_F(RealEditorTest, ElementHoldsAnyTextInOneNodeAndReadsItBackExactly) {
  CodeEditorPage& page = ReadyLab();
  Text text;
  for (int i = 0; i < 2000; ++i) text += "第" + std::to_string(i) + "行 'x' \\\r\n";
  text += "lone\rcr\r\n\r\n末";
  page.ReplaceText(text);
  lab_frame_->RunScript(Text(page::kReadSnippet));
  EXPECT_EQ(Probe(*lab_frame_, "document.getElementById('xmldoc').childNodes.length"), "1");
  // The editor broke the lone CR into a line of its own.
  const Text expected = "\r\n" + ReplaceAll(text, "lone\rcr", "lone\r\ncr");
  EXPECT_EQ(lab_frame_->ElementText("xmldoc"), expected);
  EXPECT_EQ(page.GetText(), expected);
  EXPECT_EQ(lab_frame_->ElementText("xmldoc"), "");
}

// Milliseconds since the epoch, as the page's Date.now() counts them.
long long EpochMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The frame answers from what it last read while the page reports no
// change; a change the page makes on its own, with no script of the
// program's behind it, must still reach the next take of the mark.
class MarkTest : public RealEditorTest {
 protected:
  // Has the page set a value of its own after a delay and takes the mark
  // that many times before; each must say no. Takes that a busy machine
  // made only after the change prove nothing either way: the round is
  // tried again with a longer delay. The value set, or "" on a failure.
  std::string ChangeAfterTakes(CodeEditorPage& page, const std::string& value, int takes) {
    for (int attempt = 0, delay = 1000; delay <= 64000; ++attempt, delay *= 2) {
      const std::string v = value + std::to_string(attempt);
      lab_frame_->RunScript(
          "window.changedAt=0;setTimeout(function(){window.changedAt=Date.now();"
          "vscode.setValue('" +
          v + "');}," + std::to_string(delay) + ")");
      bool marked = false;
      for (int i = 0; i < takes; ++i) marked = page.TakeModifiedFlag() || marked;
      const long long takesEnded = EpochMs();
      if (!marked) return v;
      // A mark is right only once the page has changed.
      long long changedAt = 0;
      WaitFor(
          [&] {
            changedAt = std::atoll(Probe(*lab_frame_, "window.changedAt").c_str());
            return changedAt != 0;
          },
          std::chrono::milliseconds(delay) + std::chrono::seconds(10));
      if (changedAt == 0 || changedAt > takesEnded) {
        ADD_FAILURE() << "a mark before the page changed, attempt " << attempt;
        return "";
      }
      WaitFor([&] { return !page.TakeModifiedFlag(); }, std::chrono::seconds(10));
    }
    ADD_FAILURE() << "the takes never came before the page's change";
    return "";
  }
};

TEST_F(MarkTest, MarkSetByThePageAloneIsTaken) {
  CodeEditorPage& page = ReadyLab();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_NE(ChangeAfterTakes(page, "t" + std::to_string(round) + "_", 2), "");
    EXPECT_TRUE(WaitFor([&] { return page.TakeModifiedFlag(); }, std::chrono::seconds(70)));
    EXPECT_FALSE(page.TakeModifiedFlag());
  }
  const std::string value = ChangeAfterTakes(page, "read", 1);
  ASSERT_NE(value, "");
  EXPECT_TRUE(WaitFor([&] { return page.GetText() == value; }, std::chrono::seconds(70)));
  EXPECT_FALSE(page.TakeModifiedFlag());  // the read took it
}

TEST_F(RealEditorTest, CharactersOutsideGbk) {
  CodeEditorPage& page = ReadyLab();
  // Typed: an emoji comes back in its four GB18030 bytes.
  lab_frame_->RunScript(
      "vscode.setValue('');vscode.trigger('keyboard','type',{text:'a\\uD83D\\uDE00'})");
  const Text back = page.GetText();
  EXPECT_EQ(back, "a\x94\x39\xFC\x36");
  // A lone surrogate half has no code anywhere; the rest of the text stays.
  lab_frame_->RunScript("vscode.setValue('x\\uD800y')");
  EXPECT_EQ(page.GetText(), "x?y");
}

// Loaded back to back without turning the loop, as at start-up: each Load
// rewrites the one filled copy before the frame before has shown it. The
// right and lab pages share a web process, as in the forms. With views made
// ahead, each frame takes the one of its process, and what the pages show
// is the same.
class EachEditorTest : public RealEditorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EachEditorTest, ShowsThePageFilledForIt) {
  const bool warmed = GetParam();
  const std::vector<pid_t> before = PageProcesses();
  if (warmed) {
    // Not in the order the frames come: each must take a view of its own process.
    for (const char* process : {"", "viewer", "viewer"}) WarmWebFrame(process);
    // Their pages' processes (two: right and lab share one) start while
    // the loop turns.
    ASSERT_TRUE(WaitFor([&] { return PageProcesses().size() >= before.size() + 2; },
                        std::chrono::seconds(30)));
    ASSERT_EQ(WarmWebFrames(), 3u);
  }
  Host& right = AddHost("RightEditorHost", "网页框", "viewer");
  Host& left = AddHost("LeftEditorHost", "网页框");
  // The left frame took the view of its own process, not the second
  // shared one.
  EXPECT_EQ(WarmWebFrames(), warmed ? 1u : 0u);
  Host& lab = AddHost("LabHost", "网页框3", "viewer");
  EXPECT_EQ(WarmWebFrames(), 0u);
  CodeEditorPage rightPage, leftPage, labPage;
  AddRightEditorCompletions(rightPage);
  rightPage.Load("RightEditorHost", "网页框");
  AddLeftEditorCompletions(leftPage);
  leftPage.Load("LeftEditorHost", "网页框");
  labPage.Load("LabHost", "网页框3");
  ASSERT_TRUE(Ready(right));
  ASSERT_TRUE(Ready(left));
  ASSERT_TRUE(Ready(lab));
  std::vector<pid_t> started;
  for (pid_t pid : PageProcesses())
    if (std::find(before.begin(), before.end(), pid) == before.end()) started.push_back(pid);
  EXPECT_EQ(started.size(), 2u);

  const Text html = "document.documentElement.outerHTML";
  EXPECT_NE(Probe(right.frame, html).find("label: 'l_类_class'"), std::string::npos);
  EXPECT_EQ(Probe(left.frame, html).find("label: 'l_类_class'"), std::string::npos);
  EXPECT_NE(Probe(left.frame, html).find("label: 'zl_主类_public class'"), std::string::npos);
  EXPECT_NE(Probe(lab.frame, html).find("//标记：关键词注册"), std::string::npos);
  EXPECT_EQ(Probe(lab.frame, html).find("registerCompletionItemProvider"), std::string::npos);

  // What the suggest widget offers after "l": both lists hold "long".
  const Text rightOffers = SuggestLabels(right.frame, "l");
  EXPECT_NE(rightOffers.find("l_类_class"), std::string::npos) << rightOffers;
  EXPECT_NE(rightOffers.find("czx_长整型_long"), std::string::npos) << rightOffers;
  const Text leftOffers = SuggestLabels(left.frame, "l");
  EXPECT_NE(leftOffers.find("czx_长整型_long"), std::string::npos) << leftOffers;
  EXPECT_EQ(leftOffers.find("l_类_class"), std::string::npos) << leftOffers;
  EXPECT_EQ(SuggestLabels(lab.frame, "z").find("zl_主类"), std::string::npos);

  // Ending one of the two processes ends the right and lab pages together,
  // or the left one alone.
  ASSERT_EQ(started.size(), 2u);
  g_ended.clear();
  ASSERT_EQ(kill(started[0], SIGKILL), 0);
  auto ended = [](WebFrame& f) {
    return std::find(g_ended.begin(), g_ended.end(), &f) != g_ended.end();
  };
  const auto shared = [&] { return ended(right.frame) && ended(lab.frame); };
  const auto own = [&] { return ended(left.frame); };
  ASSERT_TRUE(WaitFor([&] { return shared() || own(); }, std::chrono::seconds(30)));
  if (own()) {
    EXPECT_FALSE(
        WaitFor([&] { return ended(right.frame) || ended(lab.frame); }, std::chrono::seconds(2)));
  } else {
    EXPECT_FALSE(WaitFor(own, std::chrono::seconds(2)));
  }
}

INSTANTIATE_TEST_SUITE_P(ViewsMadeAhead, EachEditorTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Warmed" : "Cold";
                         });

TEST_F(RealEditorTest, ScriptRunStartedDuringAnotherKeepsBothResults) {
  CodeEditorPage& page = ReadyLab();
  page.AppendText("outer");
  struct Nested {
    WebFrameGtk* frame;
    std::optional<Text> text;
    bool held = false;
  } nested{lab_frame_, std::nullopt};
  // Runs inside the wait of the outer call below.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* n = static_cast<Nested*>(data);
        n->held = EventsHeld();
        n->frame->RunScript("document.title='nested'");
        n->text = n->frame->ElementText("xmldoc");
        return G_SOURCE_REMOVE;
      },
      &nested);
  EXPECT_EQ(page.GetText(), "\r\nouter");
  WaitFor([&] { return nested.text.has_value(); }, std::chrono::seconds(5));
  EXPECT_TRUE(nested.held);
  ASSERT_TRUE(nested.text.has_value());
  EXPECT_EQ(Probe(*lab_frame_, "document.title"), "nested");
}

// Scripts are sent without waiting for each; the page runs them in the
// order they came, and a read sees what all of them did.
TEST_F(RealEditorTest, ScriptsRunInTheOrderSentAndAReadSeesThemAll) {
  CodeEditorPage& page = ReadyLab();
  lab_frame_->RunScript("window.uxOrder=[];");
  Text expected;
  for (int i = 0; i < 50; ++i) {
    // Each waits a little in the page, so a later one could overtake it if
    // the order were not kept.
    lab_frame_->RunScript("var t=Date.now();while(Date.now()-t<" + std::to_string(i % 3) +
                          "){}window.uxOrder.push(" + std::to_string(i) + ");");
    expected += (i ? "," : "") + std::to_string(i);
  }
  page.ReplaceText("last");
  // The mark the set left is there at once for the next take.
  EXPECT_TRUE(page.TakeModifiedFlag());
  EXPECT_EQ(Probe(*lab_frame_, "window.uxOrder.join(',')"), expected);
  EXPECT_EQ(page.GetText(), "\r\nlast");
  EXPECT_FALSE(page.TakeModifiedFlag());
}

// A text put in the moment the page is asked for (an example opened as soon
// as the main window shows) waits for the editor instead of getting lost;
// a page without an editor keeps nobody waiting.
TEST_F(RealEditorTest, TextPutInBeforeTheEditorIsThereReachesIt) {
  AddHost("LabHost", "网页框3");
  lab_.Load("LabHost", "网页框3");
  lab_.AppendText("早");
  EXPECT_EQ(lab_.GetText(), "\r\n早");

  fs::remove(folder_ / "code" / "code.html");
  Host& plain = AddHost("RightEditorHost", "网页框");
  CodeEditorPage page;
  page.Load("RightEditorHost", "网页框");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(page.GetText(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(EditorReady(plain.frame));
}

std::uint64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// Killed from outside, as a crash or the kernel's out-of-memory killer
// would: each frame says so once and loads nothing by itself; loaded again,
// it comes back with the page it had (not with what the one filled copy
// holds by then), empty, and answering scripts.
TEST_F(RealEditorTest, APageWhoseProcessEndedIsLoadedAgainAndAnswers) {
  Host& right = AddHost("RightEditorHost", "网页框");
  CodeEditorPage rightPage;
  AddRightEditorCompletions(rightPage);
  rightPage.Load("RightEditorHost", "网页框");
  CodeEditorPage& lab = ReadyLab();
  ASSERT_TRUE(Ready(right));
  lab.AppendText("lost");
  rightPage.AppendText("lost too");
  ASSERT_TRUE(WriteWholeFile(ProgramFolder() + "/code/code_temp.html", "<p>another page</p>"));
  g_ended.clear();

  const std::vector<pid_t> pids = PageProcesses();
  ASSERT_FALSE(pids.empty());
  for (pid_t pid : pids) ASSERT_EQ(kill(pid, SIGKILL), 0);
  auto ended = [&](WebFrame* f) { return std::count(g_ended.begin(), g_ended.end(), f); };
  EXPECT_TRUE(
      WaitFor([&] { return ended(lab_frame_) && ended(&right.frame); }, std::chrono::seconds(30)));
  EXPECT_EQ(ended(lab_frame_), 1);
  EXPECT_EQ(ended(&right.frame), 1);
  EXPECT_FALSE(EditorReady(*lab_frame_));
  EXPECT_FALSE(EditorReady(right.frame));

  ASSERT_TRUE(lab_frame_->Reload(NowMs()));
  ASSERT_TRUE(right.frame.Reload(NowMs()));
  ASSERT_TRUE(Ready(right));
  ASSERT_TRUE(WaitFor([&] { return EditorReady(*lab_frame_); }, std::chrono::seconds(120)));

  EXPECT_EQ(lab.GetText(), "");
  lab.AppendText("again");
  EXPECT_EQ(lab.GetText(), "\r\nagain");
  EXPECT_EQ(rightPage.GetText(), "");
  EXPECT_EQ(Probe(*lab_frame_, "location.href"), FileUrl(ProgramFolder() + "/code/code_temp.html"));
  EXPECT_NE(Probe(right.frame, "document.documentElement.outerHTML").find("label: 'l_类_class'"),
            std::string::npos);
}

// A read waiting for a script when the page's process ends still returns.
TEST_F(RealEditorTest, AScriptRunningWhenThePageProcessEndsReturns) {
  CodeEditorPage& lab = ReadyLab();
  g_ended.clear();
  g_timeout_add(
      500,
      [](gpointer) -> gboolean {
        for (pid_t pid : PageProcesses()) kill(pid, SIGKILL);
        return G_SOURCE_REMOVE;
      },
      nullptr);
  lab_frame_->RunScript("for(;;){}");
  lab_frame_->ElementText("xmldoc");
  EXPECT_EQ(g_ended, std::vector<WebFrame*>{lab_frame_});
  ASSERT_TRUE(lab_frame_->Reload(NowMs()));
  EXPECT_TRUE(WaitFor([&] { return EditorReady(*lab_frame_); }, std::chrono::seconds(120)));
  lab.AppendText("after");
  EXPECT_EQ(lab.GetText(), "\r\nafter");
}

TEST_F(RealEditorTest, MissingTemplateGivesAnEmptyPage) {
  fs::remove(folder_ / "code" / "code.html");
  Host& host = AddHost("LabHost", "网页框3");
  CodeEditorPage page;
  page.Load("LabHost", "网页框3");
  WaitFor([&] { return Probe(host.frame, "location.href").find("code_temp") != Text::npos; },
          std::chrono::seconds(10));
  page.AppendText("x");
  EXPECT_EQ(page.GetText(), "");
  EXPECT_FALSE(page.TakeModifiedFlag());
  EXPECT_FALSE(EditorReady(host.frame));
}

}  // namespace
}  // namespace ux
