#include "ide/projects.h"

#include <sys/stat.h>

#include "editor/code_editor_page.h"
#include "ide/globals.h"
#include "ide/toast.h"
#include "platform/files.h"
#include "platform/handlers.h"
#include "platform/window_model.h"
#include "translate/text_between.h"

namespace ux {
namespace {

constexpr const char* kMain = "MainWindow";
constexpr const char* kStartDialog = "StartDialog";
constexpr const char* kFileDialog = "通用对话框1";
constexpr const char* kBadSource = "错 误 的 工 程 源 码~";

Unit& M(const char* unit) { return Ui().U(kMain, unit); }

// True while the left editor holds the text of the project at
// g_projectFilePath (as opened or created, plus the user's edits) and is
// the source editor. Only then may a save write over that file.
bool g_editorsHoldProject = false;

enum class OpenedFrom { HomeLink, StartDialogTile };

// Runs the start dialog's file dialog and opens the chosen file.
void OpenProject(OpenedFrom from) {
  Ui().U(kStartDialog, kFileDialog).initialFolder = ProgramFolder() + "/engineering";
  // After a cancel the dialog keeps the name of its last choice (one that was
  // rejected, as a good one closes the dialog), and that file is read again.
  Ui().RunFileDialog(kStartDialog, kFileDialog);
  const Text path = Ui().U(kStartDialog, kFileDialog).fileName;
  g_workText = path.empty() ? Text() : ReadProjectText(path);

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
  NoteProjectInEditors();
  Ui().Destroy(kStartDialog);
}

// A file without any write permission is left alone by everybody, as the
// user meant; the super-user's right to write it anyway does not count.
bool IsReadOnlyFile(const Text& path) {
  struct stat st {};
  return stat(FileSystemPath(path).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

}  // namespace

Text ReadProjectText(const Text& path) {
  Text text = UpToZero(ReadWholeFile(path));
  if (!text.empty() && LocalToUtf8(text).empty()) return Text();
  return text;
}

void ShowEditorPage(const Text& title) {
  M("外形框1").SetShown(true);
  M("外形框2").SetShown(true);
  M("选择夹EX1").SetCurrentPage(3);
  M("选择夹EX1").SetPageTitle(3, title);
}

void NoteProjectInEditors() {
  g_editorsHoldProject = g_sourceSide == kLeftSide && Ui().IsLoaded(kMain);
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

void SaveProject() {
  if (M("选择夹EX1").currentPage() != 3) return;
  // A source side other than the one the project was loaded into means the
  // left editor now holds, or will hold, a translation; the project stays
  // unbound until it is opened or created again.
  if (g_sourceSide != kLeftSide) g_editorsHoldProject = false;
  if (!g_editorsHoldProject || g_projectFilePath.empty()) return;
  g_workText = g_leftEditor->GetText();
  // An editor holding the project always has at least the line the open put
  // before it; the empty text means the page could not be read.
  if (g_workText.empty() || IsReadOnlyFile(g_projectFilePath)) return;
  // Written beside and renamed over the file: a write that fails half-way
  // leaves the project as it was.
  if (ReplaceFileSafely(g_projectFilePath, g_workText)) ShowToast("保 存 成 功 !");
}

void OnToolbarSaveButton() { SaveProject(); }
void OnSaveHotkey() { SaveProject(); }

void RegisterProjectHandlers(HandlerTable& table) {
  table.Add("OnHomeOpenProjectLink", &OnHomeOpenProjectLink);
  table.Add("OnStartDialogOpenTile", &OnStartDialogOpenTile);
  table.Add("OnToolbarSaveButton", &OnToolbarSaveButton);
  table.Add("OnSaveHotkey", &OnSaveHotkey);
}

}  // namespace ux
