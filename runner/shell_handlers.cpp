#include "runner/shell_handlers.h"

#include <string>
#include <utility>
#include <vector>

#include "ide/globals.h"
#include "ide/toast.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/shell_process.h"
#include "platform/window_model.h"

namespace ux {
namespace {

Unit& OutputBox() { return Ui().U("MainWindow", "编辑框EX1"); }

struct PendingDelete {
  Text line;
  std::string path;
};
std::vector<PendingDelete> g_pendingDeletes;  // GUI thread only

void DeleteAllPending() {
  for (const auto& p : g_pendingDeletes) DeleteFileAtSystemPath(p.path);
  g_pendingDeletes.clear();
}

void OnLineFinished(const Text& line) {
  std::vector<PendingDelete> keep;
  for (auto& p : g_pendingDeletes) {
    if (p.line == line)
      DeleteFileAtSystemPath(p.path);
    else
      keep.push_back(std::move(p));
  }
  g_pendingDeletes = std::move(keep);
}

// Work from the reader thread reaches the GUI thread through the loop, in
// order; it finds nothing to do once the runtime is gone.
void OnGuiThread(std::function<void()> fn) {
  Ui().loop().Post([fn = std::move(fn)] {
    if (UiAvailable()) fn();
  });
}

}  // namespace

void StartCommandShell() {
  ShellProcess::Options options;
  options.startFolder = ShellStartFolder();
  options.onOutput = [](std::string piece) {
    OnGuiThread([piece = std::move(piece)] { OutputBox().AppendText(piece); });
  };
  options.onLineFinished = [](std::string line) {
    OnGuiThread([line = std::move(line)] { OnLineFinished(line); });
  };
  // The reader's first act: an empty output box.
  OnGuiThread([] { OutputBox().SetText(""); });
  if (g_shell) g_shell->Start(std::move(options));
  g_runState = kRunStateStart;
}

void SendShellCommand(const Text& line) {
  if (g_shell) g_shell->Write(line + "\r\n");
}

void DeleteWhenShellFinished(const Text& line, const std::string& fileSystemPath) {
  if (g_shell && g_shell->Running())
    g_pendingDeletes.push_back({line, fileSystemPath});
  else
    DeleteFileAtSystemPath(fileSystemPath);
}

void StopRunningProgram() {
  if (g_runState != kRunStateRan) {
    ShowToast("没 有 正 在 运 行 的 程 序 哦 !");
    return;
  }
  if (g_shell) g_shell->Stop();
  DeleteAllPending();
  g_runState = kRunStateStart;
}

void OnMainWindowClosing() {
  if (g_shell) g_shell->Stop();
  DeleteAllPending();
}

void RegisterShellHandlers(HandlerTable& table) {
  table.Add("StopRunningProgram", &StopRunningProgram);
  table.Add("OnMainWindowClosing", &OnMainWindowClosing);
}

}  // namespace ux
