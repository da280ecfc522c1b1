#include "editor/code_editor_page.h"

#include <optional>
#include <string>

#include "editor/page_link.h"
#include "platform/text/files.h"
#include "platform/web/web_frame.h"

namespace ux {
namespace {

// The set template around its placeholder, which it holds once.
constexpr std::size_t kSetPlaceholderAt = page::kSetTemplate.find(page::kSetPlaceholder);
static_assert(kSetPlaceholderAt != std::string_view::npos);
static_assert(page::kSetTemplate.find(page::kSetPlaceholder, kSetPlaceholderAt + 1) ==
              std::string_view::npos);
constexpr std::string_view kSetBefore = page::kSetTemplate.substr(0, kSetPlaceholderAt);
constexpr std::string_view kSetAfter =
    page::kSetTemplate.substr(kSetPlaceholderAt + page::kSetPlaceholder.size());

// The set snippet for the joined text, filled in one pass: the text as the
// bodies of single-quoted script strings, backslashes doubled, quotes
// escaped, each CR LF closing one string and opening the next. A CR or LF
// standing alone would end the string raw, so it goes in as its escape and
// reaches the editor as the same character. The buffer is kept from call
// to call: a tick writes a text of about the same size every time.
const Text& FillSetTemplate(std::string_view first, std::string_view second = {}) {
  static Text out;
  out.clear();
  out.reserve(kSetBefore.size() + kSetAfter.size() + (first.size() + second.size()) * 9 / 8);
  out += kSetBefore;
  // The two pieces are one text: a CR ending the first and the LF starting
  // the second make one CR LF.
  const std::size_t total = first.size() + second.size();
  auto at = [&](std::size_t i) { return i < first.size() ? first[i] : second[i - first.size()]; };
  std::size_t i = 0;
  while (i < total) {
    const char c = at(i);
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Whole characters: a trail byte is never taken for a backslash, a
      // quote or a line break.
      out += c;
      if (i + 1 < total) out += at(i + 1);
      i += 2;
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\r':
        if (i + 1 < total && at(i + 1) == '\n') {
          out += page::kLineSeparator;
          ++i;
        } else {
          out += "\\r";
        }
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
    ++i;
  }
  out += kSetAfter;
  return out;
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

// The frame, once a page that is still coming has its editor: a text put in
// or read before then would be lost (a user can open an example the moment
// the main window shows).
WebFrame* CodeEditorPage::EditorFrame() const {
  WebFrame* frame = Frame();
  if (frame) frame->AwaitPage();
  return frame;
}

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
  if (WebFrame* frame = Frame()) {
    EditorPageLink::Attach(*frame);
    frame->Navigate(FileUrl(filled));
  }
}

Text CodeEditorPage::GetText() {
  WebFrame* frame = EditorFrame();
  if (!frame) return Text();
  frame->RunScript(Text(page::kReadSnippet));
  Text text = frame->ElementText(page::kElementId).value_or(Text());
  frame->RunScript(Text(page::kEmptyElementSnippet));
  return text;
}

void CodeEditorPage::AppendText(const Text& text) {
  const Text current = GetText();
  if (WebFrame* frame = EditorFrame()) frame->RunScript(FillSetTemplate(current + "\r\n", text));
}

void CodeEditorPage::Clear() {
  if (WebFrame* frame = EditorFrame()) frame->RunScript(FillSetTemplate({}));
}

// What Clear followed by AppendText leaves (the cleared editor reads back
// empty, so an empty line and the text), in one set: the text crosses to
// the page once, and the page sets the mark as the last set would.
void CodeEditorPage::ReplaceText(const Text& text) {
  if (WebFrame* frame = EditorFrame()) frame->RunScript(FillSetTemplate("\r\n", text));
}

void CodeEditorPage::SetWordWrap(bool on) {
  if (WebFrame* frame = EditorFrame()) {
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

bool PutBackReportedText(CodeEditorPage& editor) {
  WebFrame* frame = FindWebFrame(editor.hostWindow, editor.webFrame);
  const EditorPageLink* link = frame ? EditorLinkOf(*frame) : nullptr;
  const std::optional<Text> text = link ? link->ReportedText() : std::nullopt;
  if (!text) return false;
  // Read before the set: the set moves the cursor, and the page reports it.
  const Text line = std::to_string(link->ReportedLine());
  const Text column = std::to_string(link->ReportedColumn());
  frame->AwaitPage();
  frame->RunScript(FillSetTemplate(*text));
  Text cursor = ReplaceAll(page::kCursorTemplate, page::kCursorLinePlaceholder, line);
  frame->RunScript(ReplaceAll(cursor, page::kCursorColumnPlaceholder, column));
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
