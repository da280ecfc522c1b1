#include "editor/code_editor_page.h"

#include <optional>

#include "platform/files.h"
#include "platform/web_frame.h"

namespace ux {
namespace {

// The joined text as the bodies of single-quoted script strings: backslashes
// doubled, quotes escaped, each CR LF closing one string and opening the
// next. A CR or LF standing alone would end the string raw, so it goes in
// as its escape and reaches the editor as the same character.
Text QuoteLines(const Text& joined) {
  const Text escaped = ReplaceAll(ReplaceAll(joined, "\\", "\\\\"), "'", "\\'");
  Text out;
  out.reserve(escaped.size() + escaped.size() / 8);
  std::size_t i = 0;
  while (i < escaped.size()) {
    const char c = escaped[i];
    if (c == '\r' && i + 1 < escaped.size() && escaped[i + 1] == '\n') {
      out += page::kLineSeparator;
      i += 2;
    } else if (c == '\r') {
      out += "\\r";
      ++i;
    } else if (c == '\n') {
      out += "\\n";
      ++i;
    } else {
      // Whole characters: a trail byte is never taken for a line break.
      const std::size_t n = CharLength(escaped, i);
      out.append(escaped, i, n);
      i += n;
    }
  }
  return out;
}

Text FillSetTemplate(const Text& text) {
  return ReplaceAll(page::kSetTemplate, page::kSetPlaceholder, QuoteLines(text));
}

bool IsUnreservedInUrl(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

Text FileUrl(const Text& localPath) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string path = FileSystemPath(localPath);
  Text url = "file://";
  for (unsigned char c : path) {
    if (IsUnreservedInUrl(c)) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

void CodeEditorPage::Destroy() { Text().swap(completionItems); }

CodeEditorPage CodeEditorPage::Copy() const { return CodeEditorPage(*this); }

WebFrame* CodeEditorPage::Frame() const { return FindWebFrame(hostWindow, webFrame); }

void CodeEditorPage::Load(const Text& window, const Text& frameUnit, const Text& language,
                          const Text& content) {
  hostWindow = window;
  webFrame = frameUnit;

  const Text folder = ProgramFolder();
  Text pageText = Utf8ToLocal(ReadWholeFile(folder + Text(page::kTemplatePath)));
  pageText = ReplaceAll(pageText, page::kLanguagePlaceholder, language);
  pageText = ReplaceAll(pageText, page::kContentPlaceholder, content);
  if (!completionItems.empty()) {
    const Text registration =
        ReplaceAll(page::kRegistrationTemplate, page::kItemsPlaceholder, completionItems);
    pageText = ReplaceAll(pageText, page::kRegistrationMarker, registration);
  }

  // All editors share the one filled copy. The frames take the file as it
  // is when they are pointed at it, so the next Load may rewrite it at once.
  const Text filled = folder + Text(page::kFilledPath);
  WriteWholeFile(filled, LocalToUtf8(pageText));
  if (WebFrame* frame = Frame()) frame->Navigate(FileUrl(filled));
}

Text CodeEditorPage::GetText() {
  WebFrame* frame = Frame();
  if (!frame) return Text();
  frame->RunScript(Text(page::kReadSnippet));
  Text text = frame->ElementText(page::kElementId).value_or(Text());
  frame->RunScript(Text(page::kEmptyElementSnippet));
  return text;
}

void CodeEditorPage::AppendText(const Text& text) {
  const Text joined = GetText() + "\r\n" + text;
  if (WebFrame* frame = Frame()) frame->RunScript(FillSetTemplate(joined));
}

void CodeEditorPage::Clear() {
  if (WebFrame* frame = Frame()) {
    frame->RunScript(ReplaceAll(page::kSetTemplate, page::kSetPlaceholder, ""));
  }
}

void CodeEditorPage::ReplaceText(const Text& text) {
  Clear();
  AppendText(text);
}

void CodeEditorPage::SetWordWrap(bool on) {
  if (WebFrame* frame = Frame()) {
    frame->RunScript(Text(on ? page::kWordWrapOnSnippet : page::kWordWrapOffSnippet));
  }
}

bool CodeEditorPage::TakeModifiedFlag() {
  WebFrame* frame = Frame();
  if (!frame) return false;
  if (frame->ElementText(page::kElementId).value_or(Text()) != page::kModifiedMark) return false;
  frame->RunScript(Text(page::kEmptyElementSnippet));
  return true;
}

void CodeEditorPage::AddCompletionItem(const Text& label, const Text& insertText,
                                       const Text& documentation) {
  completionItems += completionItems.empty() ? page::kFirstItemOpen : page::kNextItemOpen;
  completionItems += page::kItemLabelOpen;
  completionItems += label;
  completionItems += page::kItemKindAndInsertOpen;
  completionItems += insertText;
  completionItems += page::kItemDocumentationOpen;
  completionItems += documentation;
  completionItems += page::kItemClose;
}

}  // namespace ux
