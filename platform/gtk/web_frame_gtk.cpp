#include "platform/gtk/web_frame_gtk.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/event_hold.h"
#include "platform/gtk/web_input_method.h"
#include "platform/headless/page_text.h"

namespace ux {
namespace {

// The channel through which the page tells the frame what changed.
constexpr char kPageChannel[] = "uxPage";

}  // namespace

struct WebFrameGtk::PageNews {
  // From the start of a load to its end, whether it worked or not; the
  // end of a load it replaced does not count.
  bool loading = false;
  std::string loadingAddress;
  bool editorReady = false;
  // Goes up with every change the page reports and every script run.
  unsigned changes = 0;
  // The number of the page's last report that carried a text.
  unsigned long reports = 0;
  // The number of the last report the page had sent when a script sent
  // since its load had run: what was read before then no longer holds.
  unsigned long awaitedReports = 0;
  // Scripts sent to this page whose answers have not come back. (Those
  // sent to a page before are not waited for: a page gone may never answer.)
  unsigned scriptsRunning = 0;
  unsigned pages = 0;
  // The elements the page reports the changes of, each with its text as
  // read since its last change (none when it has to be read again).
  std::map<std::string, std::optional<Text>, std::less<>> watched;

  void Changed() {
    ++changes;
    for (auto& entry : watched) entry.second.reset();
  }
  void NewPage() {
    editorReady = false;
    watched.clear();
    reports = 0;
    awaitedReports = 0;
    scriptsRunning = 0;
    ++pages;
    ++changes;
  }
};

// One script run. The callback and the waiting caller share it, so a run
// started while another waits (from a handler that ran inside the wait)
// keeps its own state, and either may finish first.
struct WebFrameGtk::ScriptRun {
  bool done = false;
  std::optional<std::string> value;
  std::shared_ptr<WebFrameGtk::PageNews> news;
  unsigned changesAtAnswer = 0;
  // The page it was sent to, and whether its value is the number of the
  // page's last report, to be waited for.
  unsigned page = 0;
  bool countsReports = false;
};

namespace {
using ScriptRun = WebFrameGtk::ScriptRun;

void OnScriptFinished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<ScriptRun>> run(static_cast<std::shared_ptr<ScriptRun>*>(data));
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (value) {
    if (jsc_value_is_string(value)) {
      gchar* text = jsc_value_to_string(value);
      (*run)->value.emplace(text ? text : "");
      g_free(text);
    }
    g_object_unref(value);
  } else if (error) {
    // Script errors are the page's business; they are not reported back.
    // A last value that is an object is reported as "Unsupported result
    // type" although the script ran.
    g_debug("web frame script: %s", error->message);
    g_error_free(error);
  }
  auto& news = *(*run)->news;
  (*run)->changesAtAnswer = news.changes;
  (*run)->done = true;
  if ((*run)->page != news.pages) return;
  --news.scriptsRunning;
  if ((*run)->countsReports && (*run)->value) {
    news.awaitedReports =
        std::max(news.awaitedReports, std::strtoul((*run)->value->c_str(), nullptr, 10));
  }
}

// Item k of a list the page sent, as a string; nullopt when it is none.
std::optional<std::string> StringAt(JSCValue* list, guint k) {
  JSCValue* item = jsc_value_object_get_property_at_index(list, k);
  std::optional<std::string> text;
  if (item && jsc_value_is_string(item)) {
    gchar* raw = jsc_value_to_string(item);
    text.emplace(raw ? raw : "");
    g_free(raw);
  }
  if (item) g_object_unref(item);
  return text;
}

void OnPageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* news = static_cast<WebFrameGtk::PageNews*>(data);
  JSCValue* message = webkit_javascript_result_get_js_value(result);
  if (jsc_value_is_array(message)) {
    // A change: "changed", the element's id, the report's number and the
    // element's new text.
    if (StringAt(message, 0) != "changed") return;
    news->Changed();
    const std::optional<std::string> id = StringAt(message, 1);
    JSCValue* number = jsc_value_object_get_property_at_index(message, 2);
    if (number && jsc_value_is_number(number))
      news->reports = static_cast<unsigned long>(jsc_value_to_double(number));
    if (number) g_object_unref(number);
    std::optional<std::string> text = StringAt(message, 3);
    auto known = id ? news->watched.find(*id) : news->watched.end();
    if (known != news->watched.end() && text) known->second = PageTextToLocal(*text);
    return;
  }
  if (!jsc_value_is_string(message)) return;
  gchar* raw = jsc_value_to_string(message);
  const std::string_view text = raw ? raw : "";
  if (text == "ready") {
    news->editorReady = true;
  } else if (text.substr(0, 6) == "watch ") {
    news->watched.try_emplace(std::string(text.substr(6)));
  } else if (text.substr(0, 8) == "changed ") {
    news->Changed();  // a change without its text: read it again when asked
  }
  g_free(raw);
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* news = static_cast<WebFrameGtk::PageNews*>(data);
  // What the page before said no longer holds.
  if (event == WEBKIT_LOAD_COMMITTED) news->NewPage();
  const char* uri = webkit_web_view_get_uri(view);
  if (event == WEBKIT_LOAD_FINISHED && uri && news->loadingAddress == uri) news->loading = false;
}

// The live views of each shared web process, to relate a new view to.
std::map<std::string, std::vector<WebKitWebView*>, std::less<>>& SharedProcesses() {
  static std::map<std::string, std::vector<WebKitWebView*>, std::less<>> processes;
  return processes;
}

WebKitWebView* NewView(std::string_view webProcess, WebKitUserContentManager* content) {
  WebKitWebView* related = nullptr;
  if (!webProcess.empty()) {
    auto it = SharedProcesses().find(webProcess);
    if (it != SharedProcesses().end() && !it->second.empty()) related = it->second.front();
  }
  // The pages are local files shown once each: no cache is worth its
  // memory. Composited drawing would run on a GL in software here, and a
  // frame drawn through GL lands at the wrong height as soon as its window
  // reaches past the shape box that clips it: a white band above the page
  // and its first lines hidden. Drawn in software, the page stands where its
  // window is.
  static WebKitSettings* const settings = [] {
    webkit_web_context_set_cache_model(webkit_web_context_get_default(),
                                       WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    WebKitSettings* s = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return s;
  }();
  // Each view keeps its own content manager, so each hears only its page.
  GObject* view =
      related ? static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings,
                                                   "user-content-manager", content, "related-view",
                                                   related, nullptr))
              : static_cast<GObject*>(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings,
                                                   "user-content-manager", content, nullptr));
  if (!webProcess.empty())
    SharedProcesses()[std::string(webProcess)].push_back(WEBKIT_WEB_VIEW(view));
  return WEBKIT_WEB_VIEW(view);
}

void ForgetView(WebKitWebView* view) {
  auto& processes = SharedProcesses();
  for (auto it = processes.begin(); it != processes.end();) {
    std::erase(it->second, view);
    it = it->second.empty() ? processes.erase(it) : std::next(it);
  }
}

// The views made ahead, each with its web process name, in the order made.
std::vector<std::pair<std::string, WebKitWebView*>>& WarmViews() {
  static std::vector<std::pair<std::string, WebKitWebView*>> views;
  return views;
}

// A new view with a content manager of its own, owned by the caller.
WebKitWebView* OwnedView(std::string_view webProcess) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitWebView* view = NewView(webProcess, content);
  g_object_unref(content);  // the view holds it
  g_object_ref_sink(view);
  UseInputMethodOutsideView(view);
  return view;
}

// The view made ahead for that web process, or else a new one.
WebKitWebView* FrameView(std::string_view webProcess) {
  auto& warm = WarmViews();
  auto it =
      std::find_if(warm.begin(), warm.end(), [&](const auto& w) { return w.first == webProcess; });
  if (it == warm.end()) return OwnedView(webProcess);
  WebKitWebView* view = it->second;
  warm.erase(it);
  return view;
}

gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer) {
  return TRUE;  // handled: the frame is silent
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  return TRUE;  // no menu
}

// A JavaScript string literal for an id.
std::string ScriptString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 0x0F];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

WebFrameGtk::WebFrameGtk(std::string_view webProcess)
    : view_(FrameView(webProcess)), news_(std::make_shared<PageNews>()) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  webkit_user_content_manager_register_script_message_handler(content, kPageChannel);
  g_signal_connect(content, (std::string("script-message-received::") + kPageChannel).c_str(),
                   G_CALLBACK(OnPageMessage), news_.get());
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), news_.get());
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
  g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnPageProcessEnded), this);
  gtk_drag_dest_unset(GTK_WIDGET(view_));
  pageAddress_ = "about:blank";
  LoadPage();
}

WebFrameGtk::~WebFrameGtk() {
  ForgetView(view_);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_),
                                       news_.get());
  g_signal_handlers_disconnect_by_data(view_, news_.get());
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(GTK_WIDGET(view_));
  g_object_unref(view_);
  if (pageBytes_) g_bytes_unref(pageBytes_);
}

GtkWidget* WebFrameGtk::widget() const { return GTK_WIDGET(view_); }

void WebFrameGtk::Navigate(const Text& url) {
  news_->NewPage();
  std::string address = LocalToUtf8(url);
  if (address.empty()) address = url;
  gchar* path = g_str_has_prefix(address.c_str(), "file:")
                    ? g_filename_from_uri(address.c_str(), nullptr, nullptr)
                    : nullptr;
  gchar* contents = nullptr;
  gsize length = 0;
  if (pageBytes_) g_bytes_unref(pageBytes_);
  pageBytes_ = path && g_file_get_contents(path, &contents, &length, nullptr)
                   ? g_bytes_new_take(contents, length)
                   : nullptr;
  g_free(path);
  pageAddress_ = address;
  LoadPage();
}

void WebFrameGtk::LoadPage() {
  news_->loading = true;
  news_->loadingAddress = pageAddress_;
  if (!pageBytes_) {
    webkit_web_view_load_uri(view_, pageAddress_.c_str());
  } else if (g_bytes_get_size(pageBytes_) == 0) {
    webkit_web_view_load_html(view_, "", pageAddress_.c_str());  // WebKit takes no empty bytes
  } else {
    webkit_web_view_load_bytes(view_, pageBytes_, "text/html", "UTF-8", pageAddress_.c_str());
  }
}

void WebFrameGtk::OnPageProcessEnded(WebKitWebView*, int reason, WebFrameGtk* self) {
  // Ended on purpose by the program: it knows, and decides what comes next.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  g_message("web frame: the page's process ended (%d)", reason);
  // Nothing the dead page said holds, its readiness least of all.
  self->news_->NewPage();
  self->ReportPageEnded();
}

void WebFrameGtk::LoadPageAgain() { LoadPage(); }

std::shared_ptr<ScriptRun> WebFrameGtk::Send(std::string_view utf8Script, bool countsReports) {
  auto run = std::make_shared<ScriptRun>();
  run->news = news_;
  run->page = news_->pages;
  run->countsReports = countsReports;
  ++news_->scriptsRunning;
  webkit_web_view_evaluate_javascript(
      view_, utf8Script.data(), static_cast<gssize>(utf8Script.size()), nullptr, nullptr, nullptr,
      OnScriptFinished, new std::shared_ptr<ScriptRun>(run));
  return run;
}

std::optional<std::string> WebFrameGtk::Evaluate(std::string_view utf8Script,
                                                 unsigned* changesAtAnswer) {
  HoldEvents hold;
  // The view stays alive until the script has answered, whatever runs meanwhile.
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_ref(view_));
  const auto run = Send(utf8Script);
  while (!run->done) g_main_context_iteration(nullptr, TRUE);
  g_object_unref(view);
  if (changesAtAnswer) *changesAtAnswer = run->changesAtAnswer;
  return std::move(run->value);
}

// The page runs scripts in the order they were sent, and whatever reads the
// page waits for those sent before (Settle), so the caller does not have to
// wait here: the page does its work while the program goes on.
void WebFrameGtk::RunScript(const Text& script) {
  const std::string utf8 = LocalToUtf8(script);
  if (utf8.empty()) return;  // empty, or not a text of the local code page
  // Nothing read before the script holds after it; what the page reports
  // while it runs holds once the frame has heard its last report.
  news_->Changed();
  Send(utf8);
  if (!news_->watched.empty()) Send("String(window.uxReports)", true);
}

void WebFrameGtk::Settle() {
  auto settled = [this] { return news_->scriptsRunning == 0; };
  auto heard = [this] { return news_->reports >= news_->awaitedReports; };
  if (settled() && heard()) return;
  HoldEvents hold;
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_ref(view_));
  while (!settled()) g_main_context_iteration(nullptr, TRUE);
  // A report may come after the answers. A new page ends the wait, and a
  // page that went away without a word ends it after a second.
  const unsigned pageAtStart = news_->pages;
  const gint64 deadline = g_get_monotonic_time() + G_USEC_PER_SEC;
  const guint wake = g_timeout_add(
      50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!heard() && news_->pages == pageAtStart && g_get_monotonic_time() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
  g_object_unref(view);
}

std::optional<Text> WebFrameGtk::ElementText(std::string_view id) {
  Settle();
  auto known = news_->watched.find(id);
  if (known != news_->watched.end() && known->second) return known->second;

  // Reading innerText makes WebKit lay out the whole page first, which
  // after a large change in the editor costs hundreds of milliseconds. An
  // element filled through innerText holds only text and line breaks, so
  // its text is read from those nodes directly; anything else falls back to
  // innerText. A lone surrogate half would cut the text short where it
  // stands on the way out of the page; it comes back as "?" instead.
  const std::string script =
      "(function(){var e=document.getElementById(" + ScriptString(LocalToUtf8(id)) +
      ");if(!e)return null;var p=[],s;"
      "for(var n=e.firstChild;n;n=n.nextSibling){"
      "if(n.nodeType===3)p.push(n.data);else if(n.nodeName==='BR')p.push('\\n');"
      "else{p=null;break;}}"
      "s=p?p.join(''):String(e.innerText);"
      "if(/[\\uD800-\\uDFFF]/.test(s))s=s.replace("
      "/[\\uD800-\\uDBFF](?![\\uDC00-\\uDFFF])|(?<![\\uD800-\\uDBFF])[\\uDC00-\\uDFFF]/g,'?');"
      "return s;})()";
  unsigned changesAtAnswer = 0;
  const std::optional<std::string> text = Evaluate(script, &changesAtAnswer);
  if (!text) return std::nullopt;
  Text local = PageTextToLocal(*text);
  // A change reported after the answer came is newer than this text.
  known = news_->watched.find(id);
  if (known != news_->watched.end() && changesAtAnswer == news_->changes) known->second = local;
  return local;
}

bool WebFrameGtk::EditorReady() { return news_->editorReady; }

void WebFrameGtk::AwaitEditor() {
  // An editor page says "watch" as it loads and "ready" once its editor is
  // there; a page without an editor says neither.
  auto waiting = [this] {
    return news_->loading || webkit_web_view_is_loading(view_) ||
           (!news_->watched.empty() && !news_->editorReady);
  };
  if (!waiting()) return;
  HoldEvents hold;
  const gint64 deadline = g_get_monotonic_time() + 15 * G_USEC_PER_SEC;
  bool timedOut = false;
  const guint timer = g_timeout_add(
      100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (waiting() && !(timedOut = g_get_monotonic_time() > deadline))
    g_main_context_iteration(nullptr, TRUE);
  g_source_remove(timer);
  if (timedOut) g_message("web frame: the editor page is still not ready; going on");
}

void WarmWebFrame(std::string_view webProcess) {
  WebKitWebView* view = OwnedView(webProcess);
  // A load starts the page's process; the frame that takes the view loads
  // its own page over it.
  webkit_web_view_load_uri(view, "about:blank");
  WarmViews().emplace_back(std::string(webProcess), view);
}

std::size_t WarmWebFrames() { return WarmViews().size(); }

void DropWarmWebFrames() {
  for (auto& [process, view] : std::exchange(WarmViews(), {})) {
    ForgetView(view);
    gtk_widget_destroy(GTK_WIDGET(view));
    g_object_unref(view);
  }
}

}  // namespace ux
