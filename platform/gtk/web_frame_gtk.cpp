#include "platform/gtk/web_frame_gtk.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gtk/web_input_method.h"
#include "platform/runtime/event_hold.h"
#include "platform/web/page_text.h"

namespace ux {

struct WebFrameGtk::PageNews {
  // From the start of a load to its end, whether it worked or not; the
  // end of a load it replaced does not count.
  bool loading = false;
  std::string loadingAddress;
  // Goes up with every script run and every message of the page that makes
  // what was read before stale.
  unsigned changes = 0;
  // Scripts sent to this page whose answers have not come back. (Those
  // sent to a page before are not waited for: a page gone may never answer.)
  unsigned scriptsRunning = 0;
  unsigned pages = 0;
  // What hears the page; shared with the frame, which may go first.
  std::shared_ptr<PageListener> listener;

  void NewPage() {
    if (listener) listener->PageGone();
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
  // The page it was sent to, and whether its value goes to the listener.
  unsigned page = 0;
  bool followUp = false;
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
  if ((*run)->followUp && (*run)->value && news.listener) news.listener->Answered(*(*run)->value);
}

// A value the page sent, as an item of a message.
PageMessage::Item ItemOf(JSCValue* value) {
  if (jsc_value_is_string(value)) {
    gchar* raw = jsc_value_to_string(value);
    PageMessage::Item item(std::in_place_type<std::string>, raw ? raw : "");
    g_free(raw);
    return item;
  }
  if (jsc_value_is_number(value)) return jsc_value_to_double(value);
  return {};
}

void OnPageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* news = static_cast<WebFrameGtk::PageNews*>(data);
  if (!news->listener) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  PageMessage message;
  if (jsc_value_is_array(value)) {
    message.list = true;
    JSCValue* length = jsc_value_object_get_property(value, "length");
    const gint32 count = length ? jsc_value_to_int32(length) : 0;
    if (length) g_object_unref(length);
    message.items.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (gint32 k = 0; k < count; ++k) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, static_cast<guint>(k));
      message.items.push_back(item ? ItemOf(item) : PageMessage::Item());
      if (item) g_object_unref(item);
    }
  } else if (jsc_value_is_string(value)) {
    message.items.push_back(ItemOf(value));
  } else {
    return;
  }
  if (news->listener->Heard(std::move(message))) ++news->changes;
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

void WebFrameGtk::ListenerChanged() {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  if (!channel_.empty()) {
    g_signal_handlers_disconnect_by_func(content, reinterpret_cast<gpointer>(&OnPageMessage),
                                         news_.get());
    webkit_user_content_manager_unregister_script_message_handler(content, channel_.c_str());
    channel_.clear();
  }
  news_->listener = listener();
  if (!news_->listener) return;
  channel_ = news_->listener->Channel();
  webkit_user_content_manager_register_script_message_handler(content, channel_.c_str());
  g_signal_connect(content, ("script-message-received::" + channel_).c_str(),
                   G_CALLBACK(OnPageMessage), news_.get());
}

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

std::shared_ptr<ScriptRun> WebFrameGtk::Send(std::string_view utf8Script, bool followUp) {
  auto run = std::make_shared<ScriptRun>();
  run->news = news_;
  run->page = news_->pages;
  run->followUp = followUp;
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
  // Nothing read before the script holds after it; what the page posts
  // while it runs holds once the listener has caught up with it.
  ++news_->changes;
  PageListener* listener = news_->listener.get();
  if (listener) listener->ScriptSent();
  Send(utf8);
  if (listener && !listener->FollowUpScript().empty()) Send(listener->FollowUpScript(), true);
}

void WebFrameGtk::Settle() {
  auto settled = [this] { return news_->scriptsRunning == 0; };
  auto heard = [this] { return !news_->listener || news_->listener->CaughtUp(); };
  if (settled() && heard()) return;
  HoldEvents hold;
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_ref(view_));
  while (!settled()) g_main_context_iteration(nullptr, TRUE);
  // A message may come after the answers. A new page ends the wait, and a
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
  if (news_->listener)
    if (std::optional<Text> known = news_->listener->KnownText(id)) return known;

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
  // A change heard after the answer came is newer than this text.
  if (news_->listener && changesAtAnswer == news_->changes) news_->listener->TextRead(id, local);
  return local;
}

void WebFrameGtk::AwaitPage() {
  auto waiting = [this] {
    return news_->loading || webkit_web_view_is_loading(view_) ||
           (news_->listener && news_->listener->StillComing());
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
  if (timedOut) g_message("web frame: the page is still not ready; going on");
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
