// What the window model needs from a view: the GTK view shows the model as
// real windows; the headless view records what it is told, for tests.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/text/text.h"

namespace ux {

class Window;
class Unit;
class EventLoop;
class WebFrame;

enum class UnitChange { Caption, Shown, Bounds, CurrentPage, PageTitle, Items, Checked, Enabled };
enum class WindowChange { Shown, Bounds, State, Enabled, Parent, Activated };

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

class WindowView {
 public:
  virtual ~WindowView() = default;
  virtual void UnitChanged(Unit& unit, UnitChange what) = 0;
  virtual void TextAppended(Unit& unit, const Text& piece) = 0;
  // Text left the front of a box that keeps only its newest text.
  virtual void TextDropped(Unit& unit, std::string_view dropped) = 0;
  virtual void WindowChanged(WindowChange what) = 0;
  virtual void Focus(Unit& unit) = 0;
  // Paint now, without waiting for the loop (a handler is about to sleep).
  virtual void PaintNow() = 0;
  // Let the window manager move the window with the pointer.
  virtual void BeginMoveDrag() = 0;
  // The frame of a web-frame unit; created by the view with the window.
  virtual WebFrame* Frame(Unit& unit) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual EventLoop& Loop() = 0;
  virtual std::unique_ptr<WindowView> CreateView(Window& window) = 0;
  virtual Rect PrimaryScreen() = 0;
  // The part of the primary screen that panels leave to windows.
  virtual Rect PrimaryWorkArea() = 0;
  virtual Rect WorkArea(Window& window) = 0;
  // The open-file dialog of a file-dialog unit; the chosen path, or nothing
  // on cancel.
  virtual std::optional<Text> RunFileDialog(Unit& dialog) = 0;
  // A folder chooser; the chosen folder, or the empty text on cancel.
  virtual Text BrowseForFolder() = 0;
  virtual void MessageBox(const Text& text, const Text& caption) = 0;
};

}  // namespace ux
