#include "runner/run_build.h"

#include "editor/code_editor_page.h"
#include "ide/globals.h"
#include "ide/toast.h"
#include "platform/runtime/event_hold.h"
#include "platform/text/files.h"
#include "platform/process/opener.h"
#include "platform/process/shell_text.h"
#include "platform/runtime/window_model.h"
#include "runner/shell_handlers.h"
#include "translate/text_between.h"

namespace ux {
namespace {

Unit& M(const char* unit) { return Ui().U("MainWindow", unit); }

bool EditorsShown() { return M("外形框1").shown() && M("外形框2").shown(); }

// The editor that shows the Java text: the one that does not hold the source.
CodeEditorPage& JavaEditor() { return g_sourceSide == kLeftSide ? *g_rightEditor : *g_leftEditor; }

struct ShellLines {
  Text compile, changeFolder, start;
  std::string sourceFile, classFile;
};

// The work folder and the class name go into the lines quoted; a class name
// that is not a valid Java name is left out (the compiler then reports the
// missing file, as for a text without a class).
ShellLines LinesFor(const Text& folder, const Text& name) {
  ShellLines l;
  l.compile = "javac " + QuoteForShell(folder + "/" + name + ".java");
  l.changeFolder = "cd " + QuoteForShell(folder + "/");
  l.start = name.empty() ? Text("java ") : "java " + QuoteForShell(name);
  l.sourceFile = FileSystemPath(folder + "/" + name + ".java");
  l.classFile = FileSystemPath(folder + "/" + name + ".class");
  return l;
}

// javac reads its sources in the shell's locale, UTF-8, where every
// character of the editor has its spelling.
std::string JavaFileBytes(const Text& javaText) { return LocalToUtf8OrAsIs(javaText); }

// A pause of the handler that lets the window paint: the loop runs, but
// other handlers, timers and input wait until the handler has ended, as
// during a page script.
void Pause(int ms) {
  HoldEvents hold;
  EventLoop& loop = Ui().loop();
  const std::uint64_t end = loop.NowMs() + static_cast<std::uint64_t>(ms);
  const TimerId wake = loop.StartTimer(ms, [] {});
  loop.RunUntil([&] { return loop.NowMs() >= end; });
  loop.StopTimer(wake);
}

}  // namespace

Text UsableClassName(const Text& className) {
  const std::size_t first = className.find_first_not_of(" \t\r\n");
  if (first == Text::npos) return {};
  const std::size_t last = className.find_last_not_of(" \t\r\n");
  Text name = className.substr(first, last - first + 1);
  return IsJavaClassName(name) ? name : Text();
}

void RunCurrentProgram() {
  if (!EditorsShown()) {
    ShowToast("无 效 的 运 行 , 请 新 建 源");
    return;
  }
  // What the shell prints during the pauses is shown after the last step's
  // clearing, not erased by it.
  ConsoleHold hold;
  // The lines must reach the shell, not a program still running in it.
  UseIdleShell();
  g_workText = JavaEditor().GetText();
  Pause(150);
  g_className = TextBetween(g_workText, "class ", "{");
  Pause(150);
  const ShellLines lines = LinesFor(ProgramFolder() + "/temporary", UsableClassName(g_className));
  WriteWholeFileAtSystemPath(lines.sourceFile, JavaFileBytes(g_workText));
  Pause(1000);
  SendShellCommand(lines.compile);
  SendShellCommand(lines.changeFolder);
  Pause(1000);
  SendShellCommand(lines.start);
  Pause(1000);
  // The files go once the shell has finished with them, not at a fixed time.
  DeleteWhenShellFinished(lines.compile, lines.sourceFile);
  DeleteWhenShellFinished(lines.start, lines.classFile);
  g_runState = kRunStateRan;
  M("编辑框EX1").SetText("");
}

void BuildToCompileFolder() {
  if (!EditorsShown()) {
    ShowToast("未 找 到 工 程 源 文 件");
    return;
  }
  // The shell's reports wait until the deletes below wait for them.
  ConsoleHold hold;
  UseIdleShell();
  g_workText = JavaEditor().GetText();
  g_className = TextBetween(g_workText, "class ", "{");
  const Text folder = ProgramFolder() + "/Compile";
  const ShellLines lines = LinesFor(folder, UsableClassName(g_className));
  WriteWholeFileAtSystemPath(lines.sourceFile, JavaFileBytes(g_workText));
  SendShellCommand(lines.compile);
  SendShellCommand(lines.changeFolder);
  SendShellCommand(lines.start);
  BuildStartedInShell();
  Pause(1000);
  DeleteWhenShellFinished(lines.compile, lines.sourceFile);
  OpenFolder(folder);
}

void RegisterRunBuildHandlers(HandlerTable& table) {
  table.Add("RunCurrentProgram", &RunCurrentProgram);
  table.Add("BuildToCompileFolder", &BuildToCompileFolder);
}

}  // namespace ux
