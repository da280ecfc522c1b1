#include "ide/close_question.h"

#include "editor/code_editor_page.h"
#include "ide/globals.h"
#include "ide/projects.h"
#include "platform/runtime/handlers.h"
#include "platform/runtime/window_model.h"
#include "translate/driver.h"

namespace ux {
namespace {

constexpr const char* kMain = "MainWindow";
constexpr const char* kQuestion = "CloseQuestionDialog";

enum class CloseAnswer { Stay, SaveAndClose, CloseWithoutSaving };
CloseAnswer g_closeAnswer = CloseAnswer::Stay;

void Answer(CloseAnswer answer) {
  g_closeAnswer = answer;
  Ui().Destroy(kQuestion);
}

}  // namespace

bool SameProjectSource(const Text& editorText, const Text& savedText) {
  const Text editor = ReplaceAll(editorText, "\r\n", "\n");
  const Text saved = ReplaceAll(savedText, "\r\n", "\n");
  return editor == saved || editor == "\n" + saved;
}

bool ProjectHasUnsavedChanges() {
  if (!EditorsHoldProject() || g_projectFilePath.empty()) return false;
  // The read below takes the page's mark of a change: the Java side follows
  // that change first, in case the user stays.
  OnTranslateTimer();
  return !SameProjectSource(g_leftEditor->GetText(), SavedProjectSource());
}

void CloseMainWindow() {
  if (!ProjectHasUnsavedChanges()) {
    Ui().Destroy(kMain);
    return;
  }
  g_closeAnswer = CloseAnswer::Stay;
  // Hidden at load: the modal wait is at its first showing, so this goes on
  // once it has been answered or closed.
  Ui().Load(kQuestion, true);
  Ui().Show(kQuestion, true);
  if (!Ui().IsLoaded(kMain)) return;  // ended meanwhile, by a signal
  if (g_closeAnswer == CloseAnswer::Stay) return;
  // A save that fails has said "保 存 失 败 !"; the window stays.
  if (g_closeAnswer == CloseAnswer::SaveAndClose && !SaveProject(true)) return;
  Ui().Destroy(kMain);
}

void OnMainWindowCloseAsked() { CloseMainWindow(); }
void OnCloseQuestionSaveButton() { Answer(CloseAnswer::SaveAndClose); }
void OnCloseQuestionDiscardButton() { Answer(CloseAnswer::CloseWithoutSaving); }
void OnCloseQuestionStayButton() { Answer(CloseAnswer::Stay); }

void RegisterCloseQuestionHandlers(HandlerTable& table) {
  table.Add("OnMainWindowCloseAsked", &OnMainWindowCloseAsked);
  table.Add("OnCloseQuestionSaveButton", &OnCloseQuestionSaveButton);
  table.Add("OnCloseQuestionDiscardButton", &OnCloseQuestionDiscardButton);
  table.Add("OnCloseQuestionStayButton", &OnCloseQuestionStayButton);
}

}  // namespace ux
