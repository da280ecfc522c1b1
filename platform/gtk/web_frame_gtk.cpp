#include "platform/gtk/web_frame_gtk.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/event_hold.h"
#include "platform/headless/page_text.h"

namespace ux {
namespace {

// One script run. The callback and the waiting caller share it, so a run
// started while another waits (from a handler that ran inside the wait)
// keeps its own state, and either may finish first.
struct ScriptRun {
  bool done = false;
  std::optional<std::string> value;
};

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
  (*run)->done = true;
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

WebFrameGtk::WebFrameGtk() : view_(WEBKIT_WEB_VIEW(webkit_web_view_new())) {
  g_object_ref_sink(view_);
  // A frame drawn through GL lands at the wrong height as soon as its
  // window reaches past the shape box that clips it (the host of a pane
  // keeps its larger size after a restore until the next focus): a white
  // band above the page and its first lines hidden. Drawn in software, the
  // page stands where its window is. Set before the first load.
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), nullptr);
  g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
  gtk_drag_dest_unset(GTK_WIDGET(view_));
  webkit_web_view_load_uri(view_, "about:blank");
}

WebFrameGtk::~WebFrameGtk() {
  gtk_widget_destroy(GTK_WIDGET(view_));
  g_object_unref(view_);
}

GtkWidget* WebFrameGtk::widget() const { return GTK_WIDGET(view_); }

void WebFrameGtk::Navigate(const Text& url) {
  std::string address = LocalToUtf8(url);
  if (address.empty()) address = url;
  gchar* path = g_str_has_prefix(address.c_str(), "file:")
                    ? g_filename_from_uri(address.c_str(), nullptr, nullptr)
                    : nullptr;
  gchar* contents = nullptr;
  gsize length = 0;
  if (path && g_file_get_contents(path, &contents, &length, nullptr)) {
    if (length == 0) {
      webkit_web_view_load_html(view_, "", address.c_str());  // WebKit takes no empty bytes
      g_free(contents);
    } else {
      GBytes* bytes = g_bytes_new_take(contents, length);
      webkit_web_view_load_bytes(view_, bytes, "text/html", "UTF-8", address.c_str());
      g_bytes_unref(bytes);
    }
  } else {
    webkit_web_view_load_uri(view_, address.c_str());
  }
  g_free(path);
}

std::optional<std::string> WebFrameGtk::Evaluate(std::string_view utf8Script) {
  HoldEvents hold;
  auto run = std::make_shared<ScriptRun>();
  // The view stays alive until the script has answered, whatever runs meanwhile.
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_object_ref(view_));
  webkit_web_view_evaluate_javascript(
      view, utf8Script.data(), static_cast<gssize>(utf8Script.size()), nullptr, nullptr, nullptr,
      OnScriptFinished, new std::shared_ptr<ScriptRun>(run));
  while (!run->done) g_main_context_iteration(nullptr, TRUE);
  g_object_unref(view);
  return std::move(run->value);
}

void WebFrameGtk::RunScript(const Text& script) {
  const std::string utf8 = LocalToUtf8(script);
  if (utf8.empty()) return;  // empty, or not a text of the local code page
  Evaluate(utf8);
}

std::optional<Text> WebFrameGtk::ElementText(std::string_view id) {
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
  const std::optional<std::string> text = Evaluate(script);
  if (!text) return std::nullopt;
  return PageTextToLocal(*text);
}

bool WebFrameGtk::EditorReady() {
  return Evaluate("window.uxEditorReady===true?'ready':null").has_value();
}

}  // namespace ux
