// The headless view of the window model: no screen, a virtual clock, and
// answers for dialogs that tests set in advance. Every handler runs here
// exactly as under GTK.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/virtual_loop.h"
#include "platform/runtime/window_model.h"

namespace ux {

class HeadlessPlatform : public Platform {
 public:
  using FrameFactory = std::function<std::unique_ptr<WebFrame>(Unit&)>;

  HeadlessPlatform();
  ~HeadlessPlatform() override;

  EventLoop& Loop() override { return loop_; }
  VirtualLoop& clock() { return loop_; }
  std::unique_ptr<WindowView> CreateView(Window& window) override;
  Rect PrimaryScreen() override { return screen_; }
  Rect PrimaryWorkArea() override { return workArea_; }
  Rect WorkArea(Window&) override { return workArea_; }
  std::optional<Text> RunFileDialog(Unit& dialog) override;
  Text BrowseForFolder() override;
  void MessageBox(const Text& text, const Text& caption) override;

  // Web frames of the windows created from now on.
  void SetFrameFactory(FrameFactory factory) { frameFactory_ = std::move(factory); }

  // Answers for the next dialogs; a dialog with no answer left is cancelled.
  std::deque<std::optional<Text>> fileDialogAnswers;
  std::deque<Text> folderAnswers;
  std::vector<std::pair<Text, Text>> messageBoxes;
  std::vector<std::string> fileDialogFilters;
  // What the views were told: drags, immediate paints, focus.
  std::vector<std::string> log;

  Rect screen_{0, 0, 1920, 1080};
  Rect workArea_{0, 0, 1920, 1040};

 private:
  friend class HeadlessView;
  VirtualLoop loop_;
  FrameFactory frameFactory_;
};

}  // namespace ux
