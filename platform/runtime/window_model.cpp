/*
 * Keeps the model of every loaded window and its units, and tells each window's view what changed.
 * The runtime builds each Window from a form in its catalog, and each Window builds its units and
 * links them to their parents by name. Setters on Unit and Window change the model first and then
 * notify the view, but only when the value really changed. Windows live in windows_ in load order,
 * and a window is always looked up again by name after running a handler, since the handler may
 * have destroyed it. depth_ against loopBase_.back() decides whether a destruction happens now or
 * waits until the running event has been handled; each nested loop pushes its own base.
 */
#include "platform/runtime/window_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/runtime/event_hold.h"

namespace ux {
namespace {

// Set by the Runtime constructor and cleared by its destructor only while it still points at that
// runtime; Ui() aborts while it is null.
Runtime* g_ui = nullptr;

// Never returns, so callers such as Window::U can end on it without a return statement.
[[noreturn]] void Fatal(const std::string& what) {
  std::fprintf(stderr, "window runtime: %s\n", LocalToUtf8(what).c_str());
  std::abort();
}

// A form with a single label "(none)"; the runtime's nullWindow_ is built from it with no runtime
// and gets no view, so its unit's setters notify nobody.
const WindowForm& NullForm() {
  static const WindowForm form = [] {
    WindowForm f;
    f.name = "(not loaded)";
    f.units.push_back(MakeUnit("(none)", UnitKind::Label));
    return f;
  }();
  return form;
}

}  // namespace

Runtime& Ui() {
  if (!g_ui) Fatal("no window runtime");
  return *g_ui;
}
void SetUi(Runtime* runtime) { g_ui = runtime; }
bool UiAvailable() { return g_ui != nullptr; }

// ---------------------------------------------------------------- Unit

Unit::Unit(Window* window, const UnitForm& form)
    : window_(window),
      form_(form),
      text_(form.keepBytes),
      shown_(form.shown),
      left_(form.left),
      top_(form.top),
      width_(form.width),
      height_(form.height),
      interval_(form.interval),
      pageTitles_(form.pageTitles),
      checked_(form.checked) {
  // Assigned after construction so that the form's own text is trimmed to keepBytes like any text
  // set later.
  text_.Assign(form.text);
}

void Unit::Notify(UnitChange what) {
  // Without a view only the model keeps the change; nothing is replayed when a view appears.
  if (window_ && window_->view_) window_->view_->UnitChanged(*this, what);
}

const Text& Unit::text() const { return text_.str(); }

void Unit::SetText(const Text& text) {
  text_.Assign(text);
  Notify(UnitChange::Caption);
}

void Unit::AppendText(const Text& piece) {
  // Append hands back what left the front. The view is told of the new piece first and of the
  // dropped bytes second, so it can add and then trim in the same order.
  const std::string_view dropped = text_.Append(piece);
  WindowView* view = window_ ? window_->view_.get() : nullptr;
  if (!view) return;
  view->TextAppended(*this, piece);
  if (!dropped.empty()) view->TextDropped(*this, dropped);
}

void Unit::SetShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  Notify(UnitChange::Shown);
}

// Page 0 ties a unit to no page. For example, a shown unit on page 2 of a tab control whose
// current page is 1 is hidden, whatever its own flag says; every ancestor is checked the same way,
// recursively.
bool Unit::Visible() const {
  if (!shown_) return false;
  if (!parent_) return true;
  if (parent_->kind() == UnitKind::TabControl && form_.page > 0 &&
      parent_->currentPage_ != form_.page)
    return false;
  return parent_->Visible();
}

void Unit::SetBounds(int l, int t, int w, int h) {
  if (l == left_ && t == top_ && w == width_ && h == height_) return;
  left_ = l;
  top_ = t;
  width_ = w;
  height_ = h;
  Notify(UnitChange::Bounds);
}

// For example, 500 to 1000 stops the timer and starts it again, 500 to 0 or to a negative value
// only stops it, and 500 to 500 returns early. A unit without a window changes only its field.
void Unit::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (!window_) return;
  window_->runtime().StopTimer(*this);
  if (ms > 0) window_->runtime().StartTimer(*this);
}

void Unit::SetCurrentPage(int page) {
  if (page == currentPage_) return;
  currentPage_ = page;
  Notify(UnitChange::CurrentPage);
}

Text Unit::PageTitle(int page) const {
  // Pages count from 1: with three titles, page 3 reads index 2, while page 0 or 4 gives the empty
  // text.
  if (page < 1 || page > PageCount()) return {};
  return pageTitles_[static_cast<std::size_t>(page - 1)];
}

void Unit::SetPageTitle(int page, const Text& title) {
  // An out-of-range page is ignored, with no notification.
  if (page < 1 || page > PageCount()) return;
  pageTitles_[static_cast<std::size_t>(page - 1)] = title;
  Notify(UnitChange::PageTitle);
}

void Unit::AddItem(const Text& item) {
  items_.push_back(item);
  Notify(UnitChange::Items);
}

void Unit::SetChecked(bool checked) {
  if (checked_ == checked) return;
  checked_ = checked;
  Notify(UnitChange::Checked);
}

// ---------------------------------------------------------------- Window

Window::Window(Runtime* runtime, const WindowForm& form) : runtime_(runtime), form_(form) {
  // Parents are resolved in a second pass, after every unit exists. A parent name that is not
  // found leaves parent_ null, so the unit behaves as top level.
  units_.reserve(form.units.size());
  for (const auto& uf : form.units) {
    units_.push_back(std::make_unique<Unit>(this, uf));
    byName_[uf.name] = units_.back().get();
  }
  for (auto& u : units_) {
    if (!u->form().parent.empty()) u->parent_ = Find(u->form().parent);
  }
}

Window::~Window() = default;

Unit* Window::Find(std::string_view unit) {
  auto it = byName_.find(unit);
  return it == byName_.end() ? nullptr : it->second;
}

// Aborts on an unknown unit name rather than returning a null reference.
Unit& Window::U(std::string_view unit) {
  if (Unit* u = Find(unit)) return *u;
  Fatal("unknown unit " + std::string(unit) + " in window " + form_.name);
}

void Window::SetBounds(const Rect& r) {
  // Only a new size calls Resized; a pure move notifies the view and nothing more.
  const bool resized = r.width != bounds_.width || r.height != bounds_.height;
  const bool moved = r.left != bounds_.left || r.top != bounds_.top;
  if (!resized && !moved) return;
  bounds_ = r;
  // The restore size is recorded only in the normal state, so moving a maximised window leaves the
  // size to return to unchanged.
  if (state_ == WindowState::Normal) normalBounds_ = r;
  if (view_) view_->WindowChanged(WindowChange::Bounds);
  if (resized) runtime_->Resized(*this);
}

void Window::FollowScreen(const Rect& r, WindowState state) {
  // Nothing is sent back to the view here, because it reported the change itself; a new size goes
  // through ResizedOutside rather than Resized.
  const Rect target = state == WindowState::Minimized ? bounds_ : r;
  const bool resized = target.width != bounds_.width || target.height != bounds_.height;
  bounds_ = target;
  state_ = state;
  if (state_ == WindowState::Normal) normalBounds_ = bounds_;
  if (resized) runtime_->ResizedOutside(*this);
}

// ---------------------------------------------------------------- FormCatalog

void FormCatalog::Add(const WindowForm& form) { forms_.push_back(&form); }

const WindowForm* FormCatalog::Find(std::string_view window) const {
  // The first form with the name wins; Validate reports duplicates.
  for (const auto* f : forms_)
    if (f->name == window) return f;
  return nullptr;
}

// Collects every problem as one "where: what" line instead of stopping at the first. A parent must
// come earlier in the unit list, because seen holds only the units already passed.
std::string FormCatalog::Validate(const HandlerTable& handlers) const {
  std::string problems;
  auto problem = [&](const std::string& where, const std::string& what) {
    problems += where + ": " + what + "\n";
  };
  std::set<std::string> windowNames;
  for (const auto* f : forms_) {
    if (!windowNames.insert(f->name).second) problem(f->name, "window defined twice");
    for (const auto& b : f->events)
      if (!handlers.Find(b.handler)) problem(f->name, "unknown handler " + b.handler);
    std::map<std::string, const UnitForm*> seen;
    for (const auto& u : f->units) {
      const std::string where = f->name + "." + u.name;
      if (seen.count(u.name)) problem(where, "unit defined twice");
      if (!u.parent.empty()) {
        auto it = seen.find(u.parent);
        if (it == seen.end()) {
          problem(where, "unknown parent " + u.parent);
        } else {
          const UnitKind pk = it->second->kind;
          if (pk != UnitKind::TabControl && pk != UnitKind::GroupBox)
            problem(where, "parent " + u.parent + " cannot hold units");
          // For example, a tab control with two titles accepts pages 0 to 2 here; page 3 is "no
          // such page".
          if (pk == UnitKind::TabControl &&
              u.page > static_cast<int>(it->second->pageTitles.size()))
            problem(where, "no such page");
        }
      } else if (u.page != 0) {
        problem(where, "a page without a tab control");
      }
      for (const auto& b : u.events)
        if (!handlers.Find(b.handler)) problem(where, "unknown handler " + b.handler);
      // For a duplicate name, the later unit replaces the earlier one as the parent candidate for
      // the units that follow.
      seen[u.name] = &u;
    }
  }
  return problems;
}

// ---------------------------------------------------------------- Runtime

Runtime::Runtime(Platform& platform, const FormCatalog& forms, const HandlerTable& handlers)
    : platform_(platform), forms_(forms), handlers_(handlers) {
  // Validation comes before anything else, so a runtime never exists with bad forms.
  const std::string problems = forms_.Validate(handlers_);
  if (!problems.empty()) Fatal("bad forms:\n" + problems);
  nullWindow_ = std::make_unique<Window>(nullptr, NullForm());
  SetWebFrameDirectory(this);
  SetUi(this);
  // The hook goes through g_ui rather than this, and the destructor removes it first, so a late
  // release does not reach a runtime that is being destroyed.
  SetEventHoldReleaseHook([] {
    if (g_ui) g_ui->ScheduleDrain();
  });
}

Runtime::~Runtime() {
  SetEventHoldReleaseHook(nullptr);
  // Timers are stopped and views dropped before any Window is destroyed. The exit routine then
  // runs with no window loaded, while Ui() still reaches this runtime.
  for (auto& w : windows_) {
    for (auto& u : w->units_) StopTimer(*u);
    w->view_.reset();
  }
  windows_.clear();
  if (exitRoutine_) exitRoutine_();
  SetWebFrameDirectory(nullptr);
  if (g_ui == this) SetUi(nullptr);
}

Window* Runtime::FindWindow(std::string_view window) {
  for (auto& w : windows_)
    if (w->name() == window) return w.get();
  return nullptr;
}

bool Runtime::IsLoaded(std::string_view window) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [&](const auto& w) { return w->name() == window; });
}

Window& Runtime::W(std::string_view window) {
  if (Window* w = FindWindow(window)) return *w;
  // A window that is not loaded gives the placeholder window rather than null.
  return *nullWindow_;
}

Unit& Runtime::U(std::string_view window, std::string_view unit) {
  if (Window* w = FindWindow(window)) return w->U(unit);
  // Only a window missing from the catalog aborts. Any unit name on a known window that is not
  // loaded gives the one "(none)" unit.
  if (!forms_.Find(window)) Fatal("unknown window " + std::string(window));
  // A window that is not loaded: reads give nothing, writes go nowhere.
  return nullWindow_->U("(none)");
}

std::vector<std::string> Runtime::LoadedWindows() const {
  std::vector<std::string> names;
  for (const auto& w : windows_) names.push_back(w->name());
  return names;
}

// A window larger than the work area (a laptop screen) would put its
// bottom and right units off the screen: it is made as large as the work
// area at most, and a panel at an edge of the screen pushes it aside.
Rect Runtime::Centred(int width, int height) {
  // For example, with a 1920x1080 screen and a 40-pixel bottom panel (work area 1920x1040), an
  // 800x600 window goes to left 560 and top 240. An 800x1200 window is cut to height 1040, and its
  // top of 20 is clamped to 0.
  const Rect s = platform_.PrimaryScreen();
  const Rect area = platform_.PrimaryWorkArea();
  width = std::min(width, area.width);
  height = std::min(height, area.height);
  const int left = s.left + (s.width - width) / 2;
  const int top = s.top + (s.height - height) / 2;
  return {std::clamp(left, area.left, area.left + area.width - width),
          std::clamp(top, area.top, area.top + area.height - height), width, height};
}

void Runtime::Load(std::string_view name, bool modal) {
  const WindowForm* form = forms_.Find(name);
  if (!form) Fatal("unknown window " + std::string(name));
  if (Window* existing = FindWindow(name)) {
    // A window inside its own destruction is left alone.
    if (existing->destroying_) return;
    if (!existing->destroyPending_) {
      if (existing->state_ == WindowState::Minimized) {
        existing->state_ = WindowState::Normal;
        if (existing->view_) existing->view_->WindowChanged(WindowChange::State);
      } else if (existing->view_) {
        existing->view_->WindowChanged(WindowChange::Activated);
      }
      return;
    }
    // The pending destruction is completed and a fresh window is built from the form.
    DestroyNow(*existing);  // a new load completes a pending destruction first
  }
  windows_.push_back(std::make_unique<Window>(this, *form));
  Window& w = *windows_.back();
  w.bounds_ = Centred(form->width, form->height);
  w.normalBounds_ = w.bounds_;
  w.view_ = platform_.CreateView(w);
  if (modal) {
    w.modal_ = true;
    for (auto& other : windows_) {
      // Embedded windows and windows that are already disabled are skipped. Only the windows
      // recorded here are enabled again when this window is destroyed.
      if (other.get() == &w || other->hostWindow_ || !other->enabled_) continue;
      other->enabled_ = false;
      w.disabledByModal_.push_back(other->name());
      if (other->view_) other->view_->WindowChanged(WindowChange::Enabled);
    }
  }
  for (auto& u : w.units_)
    if (u->kind() == UnitKind::Timer && u->interval_ > 0) StartTimer(*u);
  const std::string windowName = w.name();
  // The created handler may destroy the window, so the reference w is not used after it; the
  // window is found again by the copied name.
  Dispatch(w, "", EventKind::Created, {});
  Window* still = FindWindow(windowName);
  if (!still) return;
  Resized(*still);
  still = FindWindow(windowName);
  if (!still) return;
  if (form->visible) {
    still->shown_ = true;
    if (still->view_) still->view_->WindowChanged(WindowChange::Shown);
    if (modal) RunModalWait(*still);
  } else if (modal) {
    // A modal form that starts hidden begins its wait at the first Show(…, true).
    still->modalWaitPending_ = true;
  }
}

void Runtime::Show(std::string_view name, bool shown) {
  Window* w = FindWindow(name);
  if (!w) return;
  if (w->shown_ != shown) {
    w->shown_ = shown;
    if (w->view_) w->view_->WindowChanged(WindowChange::Shown);
  }
  if (shown && w->modalWaitPending_) {
    w->modalWaitPending_ = false;
    RunModalWait(*w);
  }
}

void Runtime::RunModalWait(Window& w) {
  Window* target = &w;
  // The pointer is compared, not the name, so a window of the same name loaded later does not
  // count as this one.
  auto gone = [this, target] {
    return std::none_of(windows_.begin(), windows_.end(),
                        [&](const auto& x) { return x.get() == target; });
  };
  // With this depth as the new base, a Destroy called from an event this loop dispatches acts at
  // once instead of waiting.
  loopBase_.push_back(depth_);
  loop().RunUntil(gone);
  loopBase_.pop_back();
  // Events still queued when the wait ends are given another drain.
  if (!queue_.empty()) ScheduleDrain();
}

void Runtime::Destroy(std::string_view name) {
  Window* w = FindWindow(name);
  if (!w || w->destroying_) return;
  // While a handler above the base of the innermost loop is running, the destruction is only
  // marked as pending.
  if (depth_ > loopBase_.back()) {
    w->destroyPending_ = true;  // once the running event has been handled
    return;
  }
  DestroyNow(*w);
}

void Runtime::DestroyNow(Window& w) {
  if (w.destroying_) return;
  // Set before the destroying handler runs, so a Destroy or Load that the handler calls for this
  // window returns early.
  w.destroying_ = true;
  w.destroyPending_ = false;
  const std::string name = w.name();
  Dispatch(w, "", EventKind::Destroying, {});
  // Windows embedded in this one go with it.
  std::vector<std::string> embedded;
  // Collected by name first, because each DestroyNow changes windows_ and the handlers may remove
  // windows too.
  for (auto& other : windows_)
    if (other->hostWindow_ == &w) embedded.push_back(other->name());
  for (const auto& e : embedded)
    if (Window* x = FindWindow(e)) DestroyNow(*x);
  auto it =
      std::find_if(windows_.begin(), windows_.end(), [&](const auto& x) { return x.get() == &w; });
  // The window may already be gone from the list by now; then nothing else is done.
  if (it == windows_.end()) return;
  for (auto& u : w.units_) StopTimer(*u);
  for (const auto& d : w.disabledByModal_) {
    if (Window* other = FindWindow(d)) {
      other->enabled_ = true;
      if (other->view_) other->view_->WindowChanged(WindowChange::Enabled);
    }
  }
  // Taken out of the list before its view is dropped; the Window itself is destroyed when dying
  // goes out of scope.
  std::unique_ptr<Window> dying = std::move(*it);
  windows_.erase(it);
  dying->view_.reset();
}

void Runtime::CompletePendingDestroys() {
  // The list is scanned again after each destruction, because a destroying handler may change
  // windows_ or mark other windows.
  while (true) {
    Window* pending = nullptr;
    for (auto& w : windows_)
      if (w->destroyPending_ && !w->destroying_) pending = w.get();
    if (!pending) return;
    DestroyNow(*pending);
  }
}

void Runtime::SetState(std::string_view name, WindowState state) {
  Window* w = FindWindow(name);
  if (!w) return;
  const Rect before = w->bounds_;
  switch (state) {
    case WindowState::Maximized:
      // Only a normal window records its bounds, so maximising twice keeps the first restore size.
      if (w->state_ == WindowState::Normal) w->normalBounds_ = w->bounds_;
      w->state_ = WindowState::Maximized;
      w->bounds_ = platform_.WorkArea(*w);
      break;
    case WindowState::Normal:
      w->state_ = WindowState::Normal;
      // Restoring centres the window again at its saved size rather than returning it to its old
      // place.
      w->bounds_ = Centred(w->normalBounds_.width, w->normalBounds_.height);
      w->normalBounds_ = w->bounds_;
      break;
    case WindowState::Minimized:
      w->state_ = WindowState::Minimized;
      break;
  }
  if (w->view_) w->view_->WindowChanged(WindowChange::State);
  // The view hears of every call, even one that repeats the current state, but the size handler
  // runs only on a real change of size.
  if (before.width != w->bounds_.width || before.height != w->bounds_.height) Resized(*w);
}

void Runtime::EmbedInto(std::string_view window, std::string_view hostWindow,
                        std::string_view unit) {
  Window* w = FindWindow(window);
  Window* host = FindWindow(hostWindow);
  if (!w || !host) return;
  w->hostWindow_ = host;
  // An unknown unit in the host aborts; a window or host that is not loaded makes the call do
  // nothing.
  w->hostUnit_ = &host->U(unit);
  if (w->view_) w->view_->WindowChanged(WindowChange::Parent);
}

void Runtime::BeginMoveDrag(std::string_view window) {
  if (Window* w = FindWindow(window); w && w->view_) w->view_->BeginMoveDrag();
}

void Runtime::PaintNow(std::string_view window) {
  if (Window* w = FindWindow(window); w && w->view_) w->view_->PaintNow();
}

void Runtime::Focus(std::string_view window, std::string_view unit) {
  if (Window* w = FindWindow(window); w && w->view_) w->view_->Focus(w->U(unit));
}

bool Runtime::RunFileDialog(std::string_view window, std::string_view unit) {
  Window* w = FindWindow(window);
  if (!w) return false;
  Unit& dialog = w->U(unit);
  loopBase_.push_back(depth_);  // timers keep running while the dialog is open
  std::optional<Text> chosen = platform_.RunFileDialog(dialog);
  loopBase_.pop_back();
  if (!chosen) return false;
  // The dialog's window may have gone meanwhile.
  if (Window* again = FindWindow(window)) again->U(unit).fileName = *chosen;
  return true;
}

Text Runtime::BrowseForFolder() {
  // A new loop base for as long as the folder chooser runs; the chooser gives the empty text on
  // cancel.
  loopBase_.push_back(depth_);
  Text folder = platform_.BrowseForFolder();
  loopBase_.pop_back();
  return folder;
}

void Runtime::MessageBox(const Text& text, const Text& caption) {
  loopBase_.push_back(depth_);
  platform_.MessageBox(text, caption);
  loopBase_.pop_back();
}

void Runtime::RegisterHotKey(int modifiers, int keyCode, std::string_view window,
                             std::string_view unit) {
  // Registering the same key again adds another entry.
  hotKeys_.push_back({modifiers, keyCode, std::string(window), std::string(unit)});
}

int Runtime::Run() {
  // Always returns 0, once the last loaded window is gone.
  loop().RunUntil([this] { return windows_.empty(); });
  return 0;
}

void Runtime::ProcessPendingEvents() {
  // Pending loop events and then the queue are handled as a loop level of their own, so a Destroy
  // called from them is not deferred.
  loopBase_.push_back(depth_);
  loop().ProcessPending();
  DrainQueue();
  loopBase_.pop_back();
}

void Runtime::Sleep(int ms) { loop().Sleep(ms); }

std::tm Runtime::LocalTime() {
  // A clock set for tests takes precedence over the system's local time.
  if (clock_) return clock_();
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

WebFrame* Runtime::FindWebFrame(std::string_view window, std::string_view unit) {
  Window* w = FindWindow(window);
  // Null when the window is not loaded or has no view, and when the unit is unknown or is not a
  // web frame.
  if (!w || !w->view_) return nullptr;
  Unit* u = w->Find(unit);
  if (!u || u->kind() != UnitKind::WebFrame) return nullptr;
  return w->view_->Frame(*u);
}

}  // namespace ux
