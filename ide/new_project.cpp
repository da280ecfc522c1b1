#include "ide/new_project.h"

#include "editor/code_editor_page.h"
#include "ide/globals.h"
#include "ide/projects.h"
#include "ide/toast.h"
#include "platform/text/files.h"
#include "platform/runtime/handlers.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

constexpr const char* kDialog = "NewProjectDialog";

// The hints the two name boxes show while the user has left them empty.
constexpr const char* kProjectNameHint = "项目名称 - 为空则不创建工程文件夹";
constexpr const char* kClassNameHint = "类名 - 建议使用英文 - 不可使用特殊符号";
constexpr const char* kFileExists = "同 名 工 程 源 文 件 已 存 在";
constexpr const char* kNotCreated = "工 程 源 文 件 创 建 失 败 !";

// The source a new project starts with: five lines, no break after the last.
Text NewProjectSource(const Text& className) {
  return "类 " + className + "{\r\n    主方法{\r\n\r\n    }\r\n}";
}

// One name, not a path: a separator, "." or ".." would put the project
// outside the chosen folder.
bool IsPlainName(const Text& name) {
  return name.find('/') == Text::npos && name != "." && name != "..";
}

Unit& D(const char* unit) { return Ui().U(kDialog, unit); }

// Puts the hint back into a box the user left empty.
void RestoreHint(const char* box, const char* hint) {
  if (D(box).text().empty()) D(box).SetText(hint);
}

// Takes the hint out of a box the user is about to type into.
void ClearHint(const char* box, const char* hint) {
  if (D(box).text() == hint) D(box).SetText("");
}

}  // namespace

void OnHomeNewProjectLink() { Ui().Load(kDialog); }

void OnNewProjectDialogCreated() { D("地址").SetText(ProgramFolder() + "/engineering/"); }

void OnClassNameBoxPressed() {
  ClearHint("类名", kClassNameHint);
  RestoreHint("项目名称", kProjectNameHint);
}

void OnProjectNameBoxPressed() {
  ClearHint("项目名称", kProjectNameHint);
  RestoreHint("类名", kClassNameHint);
}

void OnNewProjectDialogPressed() {
  RestoreHint("项目名称", kProjectNameHint);
  RestoreHint("类名", kClassNameHint);
}

void OnBrowseFolderLink() {
  // A cancel gives the empty text, which empties the box.
  D("地址").SetText(Ui().BrowseForFolder());
}

void OnNewProjectDialogCloseButton() { Ui().Destroy(kDialog); }

void OnNewProjectCreateButton() {
  const Text projectName = D("项目名称").text();
  const Text className = D("类名").text();
  const Text folder = D("地址").text();
  if (className.empty() || className == kClassNameHint || folder.empty()) {
    ShowToast("必填项不能为空哒~");
    return;
  }

  const bool inProjectFolder = !projectName.empty() && projectName != kProjectNameHint;
  if (!IsPlainName(className) || (inProjectFolder && !IsPlainName(projectName))) {
    ShowToast(kNotCreated);
    return;
  }
  const Text projectFolder = folder + "/" + projectName;
  const Text path = (inProjectFolder ? projectFolder : folder) + "/" + className + ".ux";
  // An existing folder is fine and stays; one made here goes again when
  // the file cannot be written.
  const bool madeFolder = inProjectFolder && MakeDirectory(projectFolder);
  // Never over a file that is already there: it may be somebody's work.
  const NewFileResult written = WriteNewFile(path, NewProjectSource(className));
  if (written != NewFileResult::Written) {
    if (madeFolder) RemoveDirectory(projectFolder);
    ShowToast(written == NewFileResult::Exists ? kFileExists : kNotCreated);
    return;
  }

  g_projectFilePath = path;
  bool cutShort = false;
  g_loadedSource = ReadProjectText(path, &cutShort);
  // With the main window closed the project is only written and remembered:
  // there is no editor page to show it in.
  if (Ui().IsLoaded("MainWindow")) {
    ShowEditorPage(className + ".ux");
    g_leftEditor->Clear();
    g_rightEditor->Clear();
    g_leftEditor->AppendText(g_loadedSource);
    NoteProjectInEditors(cutShort);
  } else {
    NoteOtherTextInEditors();
  }
  Ui().Destroy(kDialog);
}

void RegisterNewProjectHandlers(HandlerTable& table) {
  table.Add("OnHomeNewProjectLink", &OnHomeNewProjectLink);
  table.Add("OnNewProjectDialogCreated", &OnNewProjectDialogCreated);
  table.Add("OnClassNameBoxPressed", &OnClassNameBoxPressed);
  table.Add("OnProjectNameBoxPressed", &OnProjectNameBoxPressed);
  table.Add("OnNewProjectDialogPressed", &OnNewProjectDialogPressed);
  table.Add("OnBrowseFolderLink", &OnBrowseFolderLink);
  table.Add("OnNewProjectDialogCloseButton", &OnNewProjectDialogCloseButton);
  table.Add("OnNewProjectCreateButton", &OnNewProjectCreateButton);
}

}  // namespace ux
