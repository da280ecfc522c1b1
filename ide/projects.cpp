#include "ide/projects.h"

#include "editor/code_editor_page.h"
#include "editor/page_link.h"
#include "ide/globals.h"
#include "ide/toast.h"
#include "platform/runtime/handlers.h"
#include "platform/runtime/window_model.h"
#include "platform/text/files.h"
#include "platform/web/web_frame.h"
#include "translate/driver.h"
#include "translate/text_between.h"

namespace ux {
namespace {

constexpr const char* kMain = "MainWindow";
constexpr const char* kStartDialog = "StartDialog";
constexpr const char* kFileDialog = "通用对话框1";
constexpr const char* kBadSource = "错 误 的 工 程 源 码~";
constexpr const char* kSaved = "保 存 成 功 !";
constexpr const char* kNotSaved = "保 存 失 败 !";
constexpr const char* kEditorReloaded = "编 辑 器 出 错 , 已 重 新 载 入";
constexpr const char* kEditorGivenUp = "编 辑 器 反 复 出 错 , 不 再 载 入";

Unit& M(const char* unit) { return Ui().U(kMain, unit); }

// True while the left editor holds the text of the project at
// g_projectFilePath (as opened or created, plus the user's edits) and is
// the source editor. Only then may a save write over that file.
bool g_editorsHoldProject = false;
// True when the project's file held more than the text the editors got (it
// had a zero byte): writing the text back would cut the file short.
bool g_projectCutShort = false;

enum class OpenedFrom { HomeLink, StartDialogTile };

// Runs the start dialog's file dialog and opens the chosen file.
void OpenProject(OpenedFrom from) {
  Ui().U(kStartDialog, kFileDialog).initialFolder = ProgramFolder() + "/engineering";
  // After a cancel the dialog keeps the name of its last choice (one that was
  // rejected, as a good one closes the dialog), and that file is read again.
  Ui().RunFileDialog(kStartDialog, kFileDialog);
  const Text path = Ui().U(kStartDialog, kFileDialog).fileName;
  bool cutShort = false;
  g_workText = path.empty() ? Text() : ReadProjectText(path, &cutShort);

  bool opens = false;
  if (from == OpenedFrom::HomeLink) {
    g_className = TextBetween(g_workText, "类 ", "{");
    g_javaClassName = TextBetween(g_workText, "class ", "{");
    opens = !g_className.empty() || !g_javaClassName.empty();
  } else {
    // Without the blank: the name keeps the blank that follows 类.
    g_className = TextBetween(g_workText, "类", "{");
    opens = !g_className.empty();
  }

  if (!opens) {
    // The editors, the page and the open project's path stay as they were.
    ShowToast(kBadSource);
    if (from == OpenedFrom::HomeLink) Ui().Destroy(kStartDialog);
    return;
  }

  g_projectFilePath = path;
  g_loadedSource = g_workText;
  ShowEditorPage(g_className + ".ux");
  g_leftEditor->Clear();
  g_rightEditor->Clear();
  g_leftEditor->AppendText(g_loadedSource);
  NoteProjectInEditors(cutShort);
  Ui().Destroy(kStartDialog);
}

}  // namespace

Text ReadProjectText(const Text& path, bool* cutShort) {
  const std::string bytes = ReadWholeFile(path);
  Text text = UpToZero(bytes);
  if (cutShort) *cutShort = text.size() != bytes.size();
  if (!text.empty() && LocalToUtf8(text).empty()) return Text();
  return text;
}

Text TextToSave(const Text& editorText) {
  constexpr std::string_view kOpenedLine = "\r\n";
  if (!editorText.starts_with(kOpenedLine)) return editorText;
  return editorText.substr(kOpenedLine.size());
}

void ShowEditorPage(const Text& title) {
  M("外形框1").SetShown(true);
  M("外形框2").SetShown(true);
  M("选择夹EX1").SetCurrentPage(3);
  M("选择夹EX1").SetPageTitle(3, title);
}

void NoteProjectInEditors(bool cutShort) {
  g_editorsHoldProject = g_sourceSide == kLeftSide && Ui().IsLoaded(kMain);
  g_projectCutShort = cutShort;
}

void NoteOtherTextInEditors() { g_editorsHoldProject = false; }

void NoteSourceSideSwapped() { g_editorsHoldProject = false; }

bool EditorsHoldProject() { return g_editorsHoldProject; }

void OnHomeOpenProjectLink() {
  // Loaded unseen, only for its file dialog.
  Ui().Load(kStartDialog);
  OpenProject(OpenedFrom::HomeLink);
}

void OnStartDialogOpenTile() { OpenProject(OpenedFrom::StartDialogTile); }

namespace {

void ReloadEndedPage(CodeEditorPage* editor) {
  WebFrame* frame = FindWebFrame(editor->hostWindow, editor->webFrame);
  if (!frame) return;
  // A page given up keeps its text in the link all the same, for the save.
  if (!frame->Reload(Ui().loop().NowMs())) {
    ShowToast(kEditorGivenUp);
    return;
  }
  ShowToast(kEditorReloaded);
  // Back with what the page last reported: the open project stays the
  // editor's, less the keys typed after that report.
  PutBackReportedText(*editor);
  NoteEditorReloaded(editor);
}

// The left editor's text; for a page that ended for good, the text it last
// reported, which is what the user last saw.
Text LeftEditorText() {
  const WebFrame* frame = FindWebFrame(g_leftEditor->hostWindow, g_leftEditor->webFrame);
  if (frame && frame->GivenUp()) {
    const EditorPageLink* link = EditorLinkOf(*frame);
    return link ? link->ReportedText().value_or(Text()) : Text();
  }
  return g_leftEditor->GetText();
}

}  // namespace

void OnLeftEditorPageEnded() { ReloadEndedPage(g_leftEditor); }
void OnRightEditorPageEnded() { ReloadEndedPage(g_rightEditor); }
void OnLabEditorPageEnded() { ReloadEndedPage(g_labEditor); }

void SaveProject() {
  if (M("选择夹EX1").currentPage() != 3) return;
  // A source side other than the one the project was loaded into means the
  // left editor now holds, or will hold, a translation; the project stays
  // unbound until it is opened or created again.
  if (g_sourceSide != kLeftSide) g_editorsHoldProject = false;
  if (!g_editorsHoldProject || g_projectFilePath.empty()) {
    ShowToast(kNotSaved);
    return;
  }
  g_workText = TextToSave(LeftEditorText());
  // The empty text means the page could not be read, or the user emptied it.
  const bool written =
      !g_workText.empty() && !g_projectCutShort && ReplaceFileSafely(g_projectFilePath, g_workText);
  // Only once the file is on the disk.
  ShowToast(written ? kSaved : kNotSaved);
}

void OnToolbarSaveButton() { SaveProject(); }
void OnSaveHotkey() { SaveProject(); }

void RegisterProjectHandlers(HandlerTable& table) {
  table.Add("OnHomeOpenProjectLink", &OnHomeOpenProjectLink);
  table.Add("OnStartDialogOpenTile", &OnStartDialogOpenTile);
  table.Add("OnToolbarSaveButton", &OnToolbarSaveButton);
  table.Add("OnSaveHotkey", &OnSaveHotkey);
  table.Add("OnLeftEditorPageEnded", &OnLeftEditorPageEnded);
  table.Add("OnRightEditorPageEnded", &OnRightEditorPageEnded);
  table.Add("OnLabEditorPageEnded", &OnLabEditorPageEnded);
}

}  // namespace ux
