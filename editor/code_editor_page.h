// The system's handle on one code editor: a Monaco page in the web frame of
// an editor host window. It fills the page template for its editor, points
// the frame at the filled copy, and from then on talks to the editor only
// through short scripts and the text of the page element "xmldoc".
#pragma once

#include "editor/page_snippets.h"
#include "platform/text/text.h"

namespace ux {

class WebFrame;

class CodeEditorPage {
 public:
  CodeEditorPage() = default;
  CodeEditorPage(CodeEditorPage&&) = default;
  CodeEditorPage& operator=(CodeEditorPage&&) = default;

  // Frees the collected completion items.
  void Destroy();
  // A new object with the same window and frame and its own item list.
  CodeEditorPage Copy() const;

  // Binds the object to the frame unit of the window, fills the page
  // template for this editor (language, initial content, completion items)
  // into code_temp.html and points the frame at it. Returns without waiting
  // for the page.
  void Load(const Text& window, const Text& frameUnit,
            const Text& language = Text(page::kDefaultLanguage), const Text& content = Text());

  // The editor's whole text, lines separated by CR LF. Empties "xmldoc".
  Text GetText();
  // The editor's text followed by a line break and the text.
  void AppendText(const Text& text);
  void Clear();
  // Clear, then AppendText: the editor holds an empty line, then the text.
  void ReplaceText(const Text& text);
  void SetWordWrap(bool on);
  // True when the page marked a change since the mark was last taken; the
  // mark is taken (cleared) then.
  bool TakeModifiedFlag();
  // Collects one item for the completion provider of the next Load. The
  // texts go into single-quoted script strings unescaped: none may hold a
  // single quote, a backslash or a line break.
  void AddCompletionItem(const Text& label, const Text& insertText, const Text& documentation);

  // Names of the host window and of its web-frame unit; empty until Load.
  Text hostWindow;
  Text webFrame;
  // The items added so far, as script object literals joined by commas.
  Text completionItems;

 private:
  CodeEditorPage(const CodeEditorPage&) = default;  // only through Copy()
  CodeEditorPage& operator=(const CodeEditorPage&) = delete;

  WebFrame* Frame() const;
  WebFrame* EditorFrame() const;
};

// Gives an editor whose page was loaded again the text and cursor its page
// last reported, once the new page has its editor. False when its page had
// reported no text.
bool PutBackReportedText(CodeEditorPage& editor);

// A file:// address for a path of the local code page, percent-encoded.
Text FileUrl(const Text& localPath);

}  // namespace ux
