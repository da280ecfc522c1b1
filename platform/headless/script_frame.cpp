#include "platform/headless/script_frame.h"

#include <duktape.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/web/page_text.h"

namespace ux {
namespace {

// The model the page runs against. Set up once per page; the loader part is
// switched on by the page's loader script, as in a browser.
constexpr const char kModel[] = R"JS(
var window = this;
(function (global) {
  var elements = {};
  function Element(id, content) {
    var text = content;
    this.id = id;
    this.value = content;
    this.style = {};
    // Accessors a page may redefine on its element, as in a browser.
    Object.defineProperty(this, 'innerText', {
      configurable: true,
      get: function () { return text; },
      set: function (v) { text = String(v).replace(/\r\n?/g, '\n'); }
    });
    Object.defineProperty(this, 'textContent', {
      configurable: true,
      get: function () { return text; },
      set: function (v) { text = v === null ? '' : String(v); }
    });
  }
  global.document = {
    getElementById: function (id) {
      return Object.prototype.hasOwnProperty.call(elements, id) ? elements[id] : null;
    }
  };

  var editor = null;
  var listeners = [];
  var cursorListeners = [];
  var text = '';
  var options = {};
  var position = { lineNumber: 1, column: 1 };
  function changed() {
    for (var i = 0; i < listeners.length; i++) listeners[i]({});
  }
  function moved(p) {
    position = { lineNumber: p.lineNumber, column: p.column };
    for (var i = 0; i < cursorListeners.length; i++) cursorListeners[i]({ position: position });
  }
  function createEditor(element, opts) {
    if (editor) return editor;
    opts = opts || {};
    for (var k in opts) options[k] = opts[k];
    text = opts.value === undefined ? '' : String(opts.value);
    editor = {
      getValue: function () { return text; },
      setValue: function (v) { text = String(v); changed(); },
      updateOptions: function (o) { for (var k in o) options[k] = o[k]; },
      onDidChangeModelContent: function (fn) {
        listeners.push(fn);
        return { dispose: function () {} };
      },
      getPosition: function () { return position; },
      setPosition: function (p) { moved(p); },
      revealPositionInCenterIfOutsideViewport: function () {},
      onDidChangeCursorPosition: function (fn) {
        cursorListeners.push(fn);
        return { dispose: function () {} };
      },
      layout: function () {},
      focus: function () {}
    };
    return editor;
  }

  var providers = [];
  var monacoModel = {
    editor: { create: createEditor },
    languages: {
      CompletionItemKind: { Text: 18 },
      registerCompletionItemProvider: function (language, provider) {
        providers.push({ language: String(language), provider: provider });
        return { dispose: function () {} };
      }
    }
  };

  function require(list, callback) {
    for (var i = 0; i < list.length; i++) {
      if (list[i] === 'vs/editor/editor.main') global.monaco = monacoModel;
    }
    if (typeof callback === 'function') callback();
  }
  require.config = function () {};

  global.__ux = {
    addElement: function (id, content) { elements[id] = new Element(id, content); },
    installLoader: function () { global.require = require; },
    installChannel: function (name, post) {
      var handlers = {};
      handlers[name] = { postMessage: post };
      global.webkit = { messageHandlers: handlers };
    },
    elementText: function (id) {
      var e = global.document.getElementById(id);
      return e ? String(e.innerText) : null;
    },
    hasEditor: function () { return editor ? 'yes' : null; },
    editorText: function () { return editor ? text : null; },
    type: function (v) {
      if (!editor) return null;
      text = v;
      changed();
      return null;
    },
    moveCursor: function (line, column) {
      if (editor) moved({ lineNumber: Number(line), column: Number(column) });
      return null;
    },
    cursor: function () {
      return editor ? position.lineNumber + ':' + position.column : null;
    },
    option: function (name) {
      return Object.prototype.hasOwnProperty.call(options, name) ? String(options[name]) : null;
    },
    suggestions: function () {
      var out = [];
      for (var i = 0; i < providers.length; i++) {
        var list = providers[i].provider.provideCompletionItems().suggestions;
        for (var j = 0; j < list.length; j++) {
          var s = list[j];
          out.push([providers[i].language, String(s.label), String(s.insertText),
                    String(s.documentation), String(s.kind)]);
        }
      }
      return out;
    }
  };
})(this);
)JS";

// The path of a file:// address, percent-decoded; nullopt for any other.
std::optional<std::string> PathOfFileUrl(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  if (url.substr(0, 9) == "localhost") url.remove_prefix(9);
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (url[i] == '%' && i + 2 < url.size() && hex(url[i + 1]) >= 0 && hex(url[i + 2]) >= 0) {
      path += static_cast<char>(hex(url[i + 1]) * 16 + hex(url[i + 2]));
      i += 2;
    } else {
      path += url[i];
    }
  }
  return path;
}

// An unreadable file gives an empty string, which LoadPage treats as an empty page.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The attribute value that begins at i (just after `id=`), and where it ends.
std::string AttributeValue(std::string_view page, std::size_t i, std::size_t* end) {
  // A quoted value runs to the matching quote, and end points just past that quote; an unquoted
  // value stops at '>' or whitespace. For example, starting at "\"out\">hi", the value is "out"
  // and end is 5.
  if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
    const char quote = page[i];
    const std::size_t close = page.find(quote, i + 1);
    *end = close == std::string_view::npos ? page.size() : close + 1;
    return std::string(page.substr(i + 1, *end - i - 2));
  }
  std::size_t k = i;
  while (k < page.size() && page[k] != '>' && page[k] != ' ' && page[k] != '\t' && page[k] != '\n')
    ++k;
  *end = k;
  return std::string(page.substr(i, k - i));
}

// Only ASCII letters change, so the copy keeps the original's length and every index found in it
// also points into the original page.
std::string Lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

void ScriptFrame::HeapDeleter::operator()(duk_hthread* heap) const { duk_destroy_heap(heap); }

ScriptFrame::ScriptFrame() = default;
ScriptFrame::~ScriptFrame() = default;

// A non-file address or an unreadable file leaves pageBytes_ empty. The page then loads with no
// heap, and scripts do nothing.
void ScriptFrame::Navigate(const Text& url) {
  url_ = url;
  const std::optional<std::string> path = PathOfFileUrl(url);
  pageBytes_ = path ? ReadFileBytes(*path) : std::string();
  LoadPage();
}

// Unlike LoadPage, this keeps the page bytes and the errors, so LoadPageAgain can run the same
// page afresh.
void ScriptFrame::EndPageProcess() {
  pageText_.clear();
  heap_.reset();
  if (PageListener* listener = pageListener()) listener->PageGone();
  ReportPageEnded();
}

void ScriptFrame::LoadPageAgain() { LoadPage(); }

// Every load starts from nothing: the old heap, its text and its errors go first. The listener
// hears that the previous page is gone even when no new page follows.
void ScriptFrame::LoadPage() {
  pageText_.clear();
  errors_.clear();
  heap_.reset();
  PageListener* listener = pageListener();
  if (listener) listener->PageGone();
  if (pageBytes_.empty()) return;
  pageText_ = Utf8ToLocal(pageBytes_);
  // If creation fails, heap_ stays null, and every later call checks for that.
  heap_.reset(duk_create_heap_default());
  if (!heap_) return;
  // The model runs before the channel and before the page's scripts, since both use the __ux
  // object it defines.
  Eval(kModel);
  if (listener) {
    duk_context* ctx = heap_.get();
    // The frame's address goes into the global stash under "frame" so that the static PostMessage
    // can find it. installChannel is then called with the channel name and a one-argument native
    // function. After pcall the stack holds __ux and the result or error, which duk_pop_2 removes.
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, this);
    duk_put_prop_string(ctx, -2, "frame");
    duk_pop(ctx);
    duk_get_global_string(ctx, "__ux");
    duk_get_prop_string(ctx, -1, "installChannel");
    const std::string_view channel = listener->Channel();
    duk_push_lstring(ctx, channel.data(), channel.size());
    duk_push_c_function(ctx, &ScriptFrame::PostMessage, 1);
    if (duk_pcall(ctx, 2) != 0) errors_.emplace_back(duk_safe_to_string(ctx, -1));
    duk_pop_2(ctx);
  }
  RunPage(pageBytes_);
}

// Gives the page's elements to the model, then runs its scripts in order:
// inline ones as they are, the loader by switching on the model's loader.
void ScriptFrame::RunPage(const std::string& page) {
  // Each " id=" in the lowercased copy marks an element, whose content is the raw text from the
  // tag's '>' to the next '<'. For example, <div id="out">hi</div> adds element out with content
  // hi.
  const std::string lower = Lowercase(page);
  for (std::size_t at = lower.find(" id="); at != std::string::npos;
       at = lower.find(" id=", at + 1)) {
    std::size_t end = 0;
    const std::string id = AttributeValue(page, at + 4, &end);
    const std::size_t open = page.find('>', end);
    std::string content;
    if (open != std::string::npos) {
      const std::size_t close = page.find('<', open + 1);
      content =
          page.substr(open + 1, (close == std::string::npos ? page.size() : close) - open - 1);
    }
    CallHelper("addElement", {id, content});
  }

  // Scripts run in page order. A script tag with a src switches on the loader only when its source
  // names loader.js, and other external sources are ignored. Scanning resumes at the closing tag,
  // or stops when a tag has no '>'.
  std::size_t at = 0;
  while ((at = lower.find("<script", at)) != std::string::npos) {
    const std::size_t tagEnd = lower.find('>', at);
    if (tagEnd == std::string::npos) break;
    const std::string_view tag = std::string_view(lower).substr(at, tagEnd - at);
    const std::size_t bodyEnd = lower.find("</script", tagEnd);
    const std::size_t stop = bodyEnd == std::string::npos ? page.size() : bodyEnd;
    if (tag.find("src=") != std::string_view::npos) {
      if (tag.find("loader.js") != std::string_view::npos) CallHelper("installLoader", {});
    } else {
      Eval(std::string_view(page).substr(tagEnd + 1, stop - tagEnd - 1));
    }
    at = stop;
  }
}

void ScriptFrame::Eval(std::string_view utf8Source) {
  if (!heap_) return;
  duk_context* ctx = heap_.get();
  // A result and an error each leave one value on the stack, so that value is popped in either
  // case.
  if (duk_peval_lstring(ctx, utf8Source.data(), utf8Source.size()) != 0) {
    errors_.emplace_back(duk_safe_to_string(ctx, -1));
  }
  duk_pop(ctx);
}

namespace {

// Duktape hands a character beyond U+FFFF that a script built from its two
// halves (a "\\uD83D\\uDE00" escape) out as two three-byte surrogates; a
// browser's page gives its UTF-8 spelling. The pairs are joined to match.
std::string JoinSurrogatePairs(std::string s) {
  // Strings with no 0xED byte hold no surrogate and come back unchanged. For example, U+1F600
  // arrives as ED A0 BD ED B8 80, giving high 0xD83D and low 0xDE00. Then c = 0x10000 + (0x3D <<
  // 10) + 0x200 = 0x1F600, which is written as F0 9F 98 80. A lone surrogate is copied byte by
  // byte.
  if (s.find('\xED') == std::string::npos) return s;
  std::string out;
  out.reserve(s.size());
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i + 6 <= s.size() && at(i) == 0xED && (at(i + 1) & 0xF0) == 0xA0 && at(i + 3) == 0xED &&
        (at(i + 4) & 0xF0) == 0xB0) {
      const char32_t high = 0xD000 | (at(i + 1) & 0x3Fu) << 6 | (at(i + 2) & 0x3Fu);
      const char32_t low = 0xD000 | (at(i + 4) & 0x3Fu) << 6 | (at(i + 5) & 0x3Fu);
      const char32_t c = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
      i += 5;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A string of the model, as a page would give it.
std::string StringOf(duk_context* ctx, duk_idx_t at) {
  // A non-string value gives no pointer and becomes an empty string.
  duk_size_t n = 0;
  const char* s = duk_get_lstring(ctx, at, &n);
  return JoinSurrogatePairs(std::string(s ? s : "", s ? n : 0));
}

// Anything other than a string or a number becomes an empty item.
PageMessage::Item ItemAt(duk_context* ctx, duk_idx_t at) {
  if (duk_is_string(ctx, at)) return StringOf(ctx, at);
  if (duk_is_number(ctx, at)) return duk_get_number(ctx, at);
  return {};
}

}  // namespace

// Duktape calls this with the message at index 0, and the frame comes from the pointer LoadPage
// stashed. An array makes a list message whose elements each become an item, and a lone string
// makes a one-item message. Any other value, or a frame without a listener, is dropped. Returning
// 0 gives the script undefined.
int ScriptFrame::PostMessage(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "frame");
  auto* self = static_cast<ScriptFrame*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  PageListener* listener = self ? self->pageListener() : nullptr;
  if (!listener) return 0;
  PageMessage message;
  if (duk_is_array(ctx, 0)) {
    message.list = true;
    const duk_size_t count = duk_get_length(ctx, 0);
    for (duk_size_t k = 0; k < count; ++k) {
      duk_get_prop_index(ctx, 0, static_cast<duk_uarridx_t>(k));
      message.items.push_back(ItemAt(ctx, -1));
      duk_pop(ctx);
    }
  } else if (duk_is_string(ctx, 0)) {
    message.items.push_back(ItemAt(ctx, 0));
  } else {
    return 0;
  }
  listener->Heard(std::move(message));
  return 0;
}

// During the call the stack holds __ux, the helper, then the arguments; afterwards it holds __ux
// and the result or error, and both are popped. Only a string result is returned, so helpers
// answer no by returning null.
std::optional<std::string> ScriptFrame::CallHelper(const char* name,
                                                   std::vector<std::string_view> args) {
  if (!heap_) return std::nullopt;
  duk_context* ctx = heap_.get();
  duk_get_global_string(ctx, "__ux");
  duk_get_prop_string(ctx, -1, name);
  for (std::string_view arg : args) duk_push_lstring(ctx, arg.data(), arg.size());
  std::optional<std::string> result;
  if (duk_pcall(ctx, static_cast<duk_idx_t>(args.size())) != 0) {
    errors_.emplace_back(duk_safe_to_string(ctx, -1));
  } else if (duk_is_string(ctx, -1)) {
    duk_size_t n = 0;
    const char* s = duk_get_lstring(ctx, -1, &n);
    result.emplace(JoinSurrogatePairs(std::string(s, n)));
  }
  duk_pop_2(ctx);
  return result;
}

// The listener is told a script was sent before the script runs, so any message the script posts
// at once arrives after that notice.
void ScriptFrame::RunScript(const Text& script) {
  if (!heap_) return;
  const std::string utf8 = LocalToUtf8(script);
  if (utf8.empty()) return;  // not a text of the local code page
  if (PageListener* listener = pageListener()) listener->ScriptSent();
  Eval(utf8);
}

// A missing element makes the helper return null, which becomes nullopt. Found text is converted
// with PageTextToLocal.
std::optional<Text> ScriptFrame::ElementText(std::string_view id) {
  const std::optional<std::string> text = CallHelper("elementText", {LocalToUtf8(id)});
  if (!text) return std::nullopt;
  return PageTextToLocal(*text);
}

// The helper answers with a string only while an editor exists, so having a value means yes.
bool ScriptFrame::HasEditor() { return CallHelper("hasEditor", {}).has_value(); }

Text ScriptFrame::EditorText() { return Utf8ToLocal(CallHelper("editorText", {}).value_or("")); }

void ScriptFrame::TypeText(const Text& text) { CallHelper("type", {LocalToUtf8(text)}); }

void ScriptFrame::MoveCursor(int line, int column) {
  CallHelper("moveCursor", {std::to_string(line), std::to_string(column)});
}

// The result is digits and a colon, used without code-page conversion. It is empty when there is
// no heap or no editor.
Text ScriptFrame::EditorCursor() { return CallHelper("cursor", {}).value_or(""); }

Text ScriptFrame::EditorOption(std::string_view name) {
  return Utf8ToLocal(CallHelper("option", {LocalToUtf8(name)}).value_or(""));
}

// Each suggestion comes from the model as a five-string array of language, label, insert text,
// documentation and kind, and the kind is turned back into a number with atoi. The outer array
// stays on the stack under each row while that row's fields are read. duk_pop_2 finally removes
// the array and __ux.
std::vector<ScriptFrame::Suggestion> ScriptFrame::Suggestions() {
  std::vector<Suggestion> out;
  if (!heap_) return out;
  duk_context* ctx = heap_.get();
  duk_get_global_string(ctx, "__ux");
  duk_get_prop_string(ctx, -1, "suggestions");
  if (duk_pcall(ctx, 0) != 0) {
    errors_.emplace_back(duk_safe_to_string(ctx, -1));
  } else {
    const duk_size_t count = duk_get_length(ctx, -1);
    for (duk_size_t i = 0; i < count; ++i) {
      duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
      Text fields[5];
      for (duk_uarridx_t k = 0; k < 5; ++k) {
        duk_get_prop_index(ctx, -1, k);
        duk_size_t n = 0;
        const char* s = duk_get_lstring(ctx, -1, &n);
        fields[k] = Utf8ToLocal(std::string_view(s ? s : "", s ? n : 0));
        duk_pop(ctx);
      }
      duk_pop(ctx);
      out.push_back({fields[0], fields[1], fields[2], fields[3], std::atoi(fields[4].c_str())});
    }
  }
  duk_pop_2(ctx);
  return out;
}

}  // namespace ux
