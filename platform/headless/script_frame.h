// A web frame for headless tests. It runs the page's own inline scripts and
// every snippet in a real JavaScript engine (duktape), against a small model
// of what the editor page is built from:
//   - Monaco's module loader, present once the page includes a script whose
//     source ends in "loader.js": require(list, callback) calls back at once
//     and defines the global monaco when the list names the editor module;
//   - monaco.editor.create(element, options) giving the one editor of the
//     page: getValue, setValue, updateOptions, onDidChangeModelContent over a
//     plain text model (kept as given, line breaks included), and a cursor
//     (getPosition, setPosition, onDidChangeCursorPosition);
//   - monaco.languages with CompletionItemKind.Text and
//     registerCompletionItemProvider, whose providers tests can query;
//   - document.getElementById for the elements the page gives an id, each
//     with an innerText that, like a browser's, reads back every line break
//     as LF;
//   - window, the global object, and, while the frame has a page listener,
//     window.webkit.messageHandlers.<its channel>.postMessage, which hands
//     a string or a list of strings and numbers to the listener at once.
// Navigate takes a file:// address and reads the file at once. Before the
// first page, and with an empty page, scripts do nothing and no element is
// found. Text crosses the edge like in the real frame: scripts go in as
// UTF-8, element texts come back in the local code page with CR LF breaks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/web_frame.h"

struct duk_hthread;

namespace ux {

class ScriptFrame : public WebFrame {
 public:
  ScriptFrame();
  ~ScriptFrame() override;
  ScriptFrame(const ScriptFrame&) = delete;
  ScriptFrame& operator=(const ScriptFrame&) = delete;

  void Navigate(const Text& url) override;
  void RunScript(const Text& script) override;
  std::optional<Text> ElementText(std::string_view id) override;

  // What tests look at.

  // The address of the last Navigate, and the page it found (local code
  // page; empty when the file could not be read).
  const Text& Url() const { return url_; }
  const Text& PageText() const { return pageText_; }
  // Script errors since the last Navigate, in UTF-8: page scripts and
  // snippets alike. A real page swallows them; tests may not.
  const std::vector<std::string>& ScriptErrors() const { return errors_; }

  // As when the process behind a real page ends: the page is gone, and the
  // frame reports it. Reload runs the page of the last Navigate afresh.
  void EndPageProcess();

  // True once the page has created its editor.
  bool HasEditor();
  // The editor's text as it holds it (local code page, breaks unchanged).
  Text EditorText();
  // Replaces the editor's text as typing would, raising the change event.
  void TypeText(const Text& text);
  // Moves the editor's cursor as a click would, raising its event; where
  // the cursor is, as "line:column".
  void MoveCursor(int line, int column);
  Text EditorCursor();
  // The value of an editor option given at creation or since, as text.
  Text EditorOption(std::string_view name);

  struct Suggestion {
    Text language;
    Text label;
    Text insertText;
    Text documentation;
    int kind = 0;
  };
  // Every item the page's completion providers offer, provider by provider.
  std::vector<Suggestion> Suggestions();

 private:
  void LoadPageAgain() override;
  struct HeapDeleter {
    void operator()(duk_hthread* heap) const;
  };

  void LoadPage();
  void RunPage(const std::string& utf8Page);
  void Eval(std::string_view utf8Source);
  // Hands the message on the value stack's top to the listener.
  static int PostMessage(duk_hthread* ctx);
  // Calls the model's helper with string arguments; the result as UTF-8,
  // nullopt when it is null or undefined or the call failed.
  std::optional<std::string> CallHelper(const char* name, std::vector<std::string_view> args);

  std::unique_ptr<duk_hthread, HeapDeleter> heap_;
  Text url_;
  std::string pageBytes_;
  Text pageText_;
  std::vector<std::string> errors_;
};

}  // namespace ux
