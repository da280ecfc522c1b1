// The whole system on the headless view: the real forms and handlers, a
// virtual clock, script-engine editor pages, and a program folder of its own
// in a temporary folder. Nothing leaves the machine: the product site points
// at a port nobody listens on, the opener is a recorder (opener()), and
// there is no shell program in the folder unless a test puts one there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/code_editor_page.h"
#include "forms/forms.h"
#include "ide/globals.h"
#include "ide/startup.h"
#include "ide/system_handlers.h"
#include "platform/text/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/script_frame.h"
#include "platform/runtime/window_model.h"
#include "support/opener_recorder.h"

namespace ux::testing {

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ux-system-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    folder_ = root_;
    for (const Text& level : programFolderUnder_) {
      folder_ += "/" + level;
      ASSERT_TRUE(MakeDirectory(folder_));
    }
    for (const char* sub : {"/code", "/temporary", "/Compile", "/engineering"})
      MakeDirectory(folder_ + sub);
    WriteWholeFile(folder_ + "/code/code.html",
                   ReadWholeFile(UX_SOURCE_DIR "/data/code/code.html"));
    SetProgramFolder(folder_);
    opener_.emplace(root_);
    setenv("UX_SITE_ADDRESS", "http://127.0.0.1:9", 1);
    setenv("UX_DOWNLOAD_ADDRESS", "http://127.0.0.1:9", 1);
    platform_.SetFrameFactory([](Unit&) { return std::make_unique<ScriptFrame>(); });
    RegisterSystemHandlers(handlers_);
    runtime_ = std::make_unique<Runtime>(platform_, SystemForms(), handlers_);
    runtime_->SetClockForTesting([] {
      std::tm t{};
      t.tm_year = 2021 - 1900;
      t.tm_mon = 2;
      t.tm_mday = 3;
      t.tm_hour = 9;
      t.tm_min = 5;
      t.tm_sec = 7;
      return t;
    });
  }

  void TearDown() override {
    runtime_.reset();  // runs the exit routine, if the program set one
    SetProgramFolder("");
    opener_.reset();
    std::system(("rm -rf '" + root_ + "'").c_str());
  }

  // From the program's entry through the splash into the main window.
  void StartProgram() {
    InitGlobals();
    runtime_->SetExitRoutine(&FreeGlobals);
    ShowSplashWindow();
    clock().AdvanceBy(4000);
    ASSERT_TRUE(runtime_->IsLoaded("MainWindow"));
  }

  const OpenerRecorder& opener() const { return *opener_; }
  VirtualLoop& clock() { return platform_.clock(); }
  Runtime& ui() { return *runtime_; }
  Unit& M(const char* unit) { return runtime_->U("MainWindow", unit); }
  ScriptFrame& Frame(const char* window, const char* unit) {
    return *static_cast<ScriptFrame*>(runtime_->FindWebFrame(window, unit));
  }
  ScriptFrame& LeftFrame() { return Frame("LeftEditorHost", "网页框"); }
  ScriptFrame& RightFrame() { return Frame("RightEditorHost", "网页框"); }
  Text ToastText() {
    return runtime_->IsLoaded("ToastWindow") ? runtime_->U("ToastWindow", "标签EX2").text() : "";
  }

  // Folders (local code page) between the temporary folder and the program
  // folder, made in SetUp: a test sets them before.
  std::vector<Text> programFolderUnder_;
  std::string root_;
  Text folder_;  // the program folder
  std::optional<OpenerRecorder> opener_;
  HeadlessPlatform platform_;
  HandlerTable handlers_;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace ux::testing
