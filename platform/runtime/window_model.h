// The window runtime: windows loaded from their forms, their units, and the
// rules by which events reach the handlers. Handlers address a unit by its
// window's name and its own name: Ui().U("MainWindow", "标签EX29").
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/event_loop.h"
#include "platform/runtime/form.h"
#include "platform/text/kept_text.h"
#include "platform/runtime/handlers.h"
#include "platform/web/web_frame.h"
#include "platform/runtime/window_view.h"

namespace ux {

class Runtime;

class Unit {
 public:
  Unit(Window* window, const UnitForm& form);

  const std::string& name() const { return form_.name; }
  UnitKind kind() const { return form_.kind; }
  const UnitForm& form() const { return form_; }
  Window& window() const { return *window_; }
  Unit* parent() const { return parent_; }
  int page() const { return form_.page; }

  // A box that keeps only its newest text (the form's keepBytes) lets older
  // text go from the front (KeptText), whether set or appended.
  const Text& text() const;
  void SetText(const Text& text);
  void AppendText(const Text& piece);  // edit boxes: at the end

  bool shown() const { return shown_; }
  void SetShown(bool shown);
  // Shown on screen: own flag, every ancestor shown, and its page current.
  bool Visible() const;

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  void SetBounds(int l, int t, int w, int h);

  // Timers: the same interval changes nothing, another restarts, 0 stops.
  int interval() const { return interval_; }
  void SetInterval(int ms);

  // Tab control: pages from 1. Setting the page raises no event.
  int currentPage() const { return currentPage_; }
  void SetCurrentPage(int page);
  Text PageTitle(int page) const;
  void SetPageTitle(int page, const Text& title);
  int PageCount() const { return static_cast<int>(pageTitles_.size()); }

  // List box.
  const std::vector<Text>& items() const { return items_; }
  void AddItem(const Text& item);

  bool checked() const { return checked_; }
  void SetChecked(bool checked);

  // File dialog.
  Text fileName;
  Text initialFolder;

  // Views report what the user did, without echo back to them.
  void TextEditedByUser(const Text& text) { text_.AssignAll(text); }
  void CheckedByUser(bool checked) { checked_ = checked; }

 private:
  friend class Window;
  friend class Runtime;
  void Notify(UnitChange what);

  Window* window_;
  const UnitForm form_;
  Unit* parent_ = nullptr;
  KeptText text_;
  bool shown_;
  int left_, top_, width_, height_;
  int interval_;
  TimerId timer_ = 0;
  int currentPage_ = 1;
  std::vector<Text> pageTitles_;
  std::vector<Text> items_;
  bool checked_;
};

enum class WindowState { Normal, Minimized, Maximized };

class Window {
 public:
  Window(Runtime* runtime, const WindowForm& form);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& name() const { return form_.name; }
  const WindowForm& form() const { return form_; }
  Runtime& runtime() const { return *runtime_; }

  Unit& U(std::string_view unit);
  Unit* Find(std::string_view unit);
  const std::vector<std::unique_ptr<Unit>>& units() const { return units_; }

  // Outer size; the windows draw their own frames, so the client area is
  // the whole window.
  int left() const { return bounds_.left; }
  int top() const { return bounds_.top; }
  int width() const { return bounds_.width; }
  int height() const { return bounds_.height; }
  int ClientWidth() const { return bounds_.width; }
  int ClientHeight() const { return bounds_.height; }
  const Rect& bounds() const { return bounds_; }
  // Moves and sizes the window; a new size raises size changed.
  void SetBounds(const Rect& r);
  void SetWidth(int w) { SetBounds({bounds_.left, bounds_.top, w, bounds_.height}); }
  void SetHeight(int h) { SetBounds({bounds_.left, bounds_.top, bounds_.width, h}); }
  void MoveTo(int l, int t) { SetBounds({l, t, bounds_.width, bounds_.height}); }
  // The view reports where the window really is, how large, and whether it
  // is minimised or maximised, whoever changed that (the window manager,
  // the user): the model follows without echo, and a new size raises size
  // changed. A minimised window keeps its place and size.
  void FollowScreen(const Rect& r, WindowState state);

  bool shown() const { return shown_; }
  bool enabled() const { return enabled_; }
  WindowState state() const { return state_; }

  // Embedded into a unit of another window (editor hosts in shape boxes).
  Window* hostWindow() const { return hostWindow_; }
  Unit* hostUnit() const { return hostUnit_; }

  WindowView* view() const { return view_.get(); }

 private:
  friend class Runtime;
  friend class Unit;

  Runtime* runtime_;
  const WindowForm& form_;
  std::vector<std::unique_ptr<Unit>> units_;
  std::map<std::string, Unit*, std::less<>> byName_;
  std::unique_ptr<WindowView> view_;
  Rect bounds_;
  Rect normalBounds_;
  bool shown_ = false;
  bool enabled_ = true;
  WindowState state_ = WindowState::Normal;
  Window* hostWindow_ = nullptr;
  Unit* hostUnit_ = nullptr;
  bool modal_ = false;
  bool modalWaitPending_ = false;
  bool destroyPending_ = false;
  bool destroying_ = false;
  std::vector<std::string> disabledByModal_;
};

// The forms the runtime can load, by window name.
class FormCatalog {
 public:
  void Add(const WindowForm& form);
  const WindowForm* Find(std::string_view window) const;
  const std::vector<const WindowForm*>& all() const { return forms_; }
  // Every parent, page and handler a form names must exist: the empty text
  // when all do, else what is wrong.
  std::string Validate(const HandlerTable& handlers) const;

 private:
  std::vector<const WindowForm*> forms_;
};

class Runtime : public WebFrameDirectory {
 public:
  Runtime(Platform& platform, const FormCatalog& forms, const HandlerTable& handlers);
  ~Runtime() override;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Platform& platform() { return platform_; }
  EventLoop& loop() { return platform_.Loop(); }

  // --- Windows ---
  // Loads a window: creates it from its form, runs its created and then its
  // size-changed handler, shows it if its form says so. A loaded window is
  // only restored or activated. Modal: the other windows are disabled and
  // the wait happens at the window's first showing.
  void Load(std::string_view window, bool modal = false);
  bool IsLoaded(std::string_view window) const;
  Window* FindWindow(std::string_view window);
  Window& W(std::string_view window);
  // Destruction requested while a handler runs takes effect once that event
  // has been handled.
  void Destroy(std::string_view window);
  void Show(std::string_view window, bool shown);
  void SetState(std::string_view window, WindowState state);
  void EmbedInto(std::string_view window, std::string_view hostWindow, std::string_view unit);
  void BeginMoveDrag(std::string_view window);
  void PaintNow(std::string_view window);

  // --- Units ---
  Unit& U(std::string_view window, std::string_view unit);
  void Focus(std::string_view window, std::string_view unit);
  // Runs the file dialog of a file-dialog unit; true when a file was chosen
  // (its fileName is then set; on cancel it keeps its former value).
  bool RunFileDialog(std::string_view window, std::string_view unit);
  Text BrowseForFolder();
  void MessageBox(const Text& text, const Text& caption);

  // --- Ctrl+S and the like: a key that raises a unit's click in every
  // window of the program.
  void RegisterHotKey(int modifiers, int keyCode, std::string_view window, std::string_view unit);

  // --- The loop ---
  int Run();  // until the last loaded window is gone
  // The routine run once when the program ends (when the runtime goes).
  void SetExitRoutine(void (*routine)()) { exitRoutine_ = routine; }
  void ProcessPendingEvents();
  void Sleep(int ms);
  // Local time for clocks; tests may fix it.
  std::tm LocalTime();
  void SetClockForTesting(std::function<std::tm()> clock) { clock_ = std::move(clock); }

  // --- Input from the views (and from tests acting as a user) ---
  // Returns the handler's result (true when there is none).
  bool UserEvent(std::string_view window, std::string_view unit, EventKind event,
                 const EventArgs& args = {});
  void UserSelectedPage(std::string_view window, std::string_view unit, int page);
  // A key pressed in a window: hot keys first, then the unit's key down;
  // false: the key is discarded. Esc closes the window unless a unit used it.
  bool UserKey(std::string_view window, std::string_view unit, int keyCode, int modifiers);
  void UserClosedWindow(std::string_view window);
  void WindowGotFocus(std::string_view window);
  // The process behind a web frame's page ended: raises page ended on the
  // unit in the order of events, so its handler never runs inside another
  // handler's wait.
  void PageEnded(Unit& webFrame);

  WebFrame* FindWebFrame(std::string_view window, std::string_view unit) override;

  // Names of loaded windows, in load order.
  std::vector<std::string> LoadedWindows() const;
  // The depth of handlers now running (tests).
  int HandlerDepth() const { return depth_; }
  // User events wait in the queue for a handler that is still running: input
  // the views handle themselves (typing into a box) should wait behind them.
  bool HasQueuedEvents() const { return !queue_.empty(); }

 private:
  friend class Unit;
  friend class Window;

  bool Dispatch(Window& w, const std::string& unitName, EventKind event, const EventArgs& args);
  bool CanDeliverNow() const;
  void Deliver(std::string window, std::string unit, EventKind event, EventArgs args);
  void DrainQueue();
  void ScheduleDrain();
  void CompletePendingDestroys();
  void DestroyNow(Window& w);
  void RunModalWait(Window& w);
  void StartTimer(Unit& u);
  void StopTimer(Unit& u);
  void DockStatusBar(Window& w);
  void Resized(Window& w);
  void ResizedOutside(Window& w);
  Rect Centred(int width, int height);

  Platform& platform_;
  const FormCatalog& forms_;
  const HandlerTable& handlers_;
  std::vector<std::unique_ptr<Window>> windows_;
  int depth_ = 0;
  std::vector<int> loopBase_{0};
  struct Queued {
    std::string window, unit;
    EventKind event;
    EventArgs args;
  };
  std::deque<Queued> queue_;
  bool drainScheduled_ = false;
  struct HotKey {
    int modifiers, keyCode;
    std::string window, unit;
  };
  std::vector<HotKey> hotKeys_;
  std::function<std::tm()> clock_;
  void (*exitRoutine_)() = nullptr;
  std::unique_ptr<Window> nullWindow_;
};

// The runtime the handlers use.
Runtime& Ui();
void SetUi(Runtime* runtime);
bool UiAvailable();

}  // namespace ux
