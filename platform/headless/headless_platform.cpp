/*
 * Implements the headless platform. Each window gets a HeadlessView that ignores model changes and
 * writes focus, paint and drag requests as text into the platform's log. The view also owns the
 * web frames built by the test's frame factory. Dialogs take the next answer a test queued in the
 * platform's deques and record what they were asked.
 */
#include "platform/headless/headless_platform.h"

namespace ux {

class HeadlessView : public WindowView {
 public:
  // Frames are built only when a factory was set before this view is made. Each WebFrame unit gets
  // one, keyed by the unit's address, and the frame's page-ended report goes to the runtime.
  HeadlessView(HeadlessPlatform& platform, Window& window) : platform_(platform), window_(window) {
    if (!platform_.frameFactory_) return;
    for (const auto& u : window.units()) {
      if (u->kind() != UnitKind::WebFrame) continue;
      auto& frame = frames_[u.get()] = platform_.frameFactory_(*u);
      Unit& unit = *u;
      frame->SetPageEndedListener([&unit] { unit.window().runtime().PageEnded(unit); });
    }
  }
  void UnitChanged(Unit&, UnitChange) override {}
  void TextAppended(Unit&, const Text&) override {}
  void TextDropped(Unit&, std::string_view) override {}
  void WindowChanged(WindowChange) override {}
  void Focus(Unit& unit) override { platform_.log.push_back("focus " + unit.name()); }
  void PaintNow() override { platform_.log.push_back("paint " + window_.name()); }
  void BeginMoveDrag() override { platform_.log.push_back("drag " + window_.name()); }
  WebFrame* Frame(Unit& unit) override {
    auto it = frames_.find(&unit);
    return it == frames_.end() ? nullptr : it->second.get();
  }

 private:
  HeadlessPlatform& platform_;
  Window& window_;
  std::map<Unit*, std::unique_ptr<WebFrame>> frames_;
};

HeadlessPlatform::HeadlessPlatform() = default;
HeadlessPlatform::~HeadlessPlatform() = default;

std::unique_ptr<WindowView> HeadlessPlatform::CreateView(Window& window) {
  return std::make_unique<HeadlessView>(*this, window);
}

// The filter is recorded even when no answer is left. A queued nullopt answer cancels the same way
// an empty queue does.
std::optional<Text> HeadlessPlatform::RunFileDialog(Unit& dialog) {
  fileDialogFilters.push_back(dialog.form().filter);
  if (fileDialogAnswers.empty()) return std::nullopt;
  auto answer = fileDialogAnswers.front();
  fileDialogAnswers.pop_front();
  return answer;
}

Text HeadlessPlatform::BrowseForFolder() {
  if (folderAnswers.empty()) return {};
  Text answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

void HeadlessPlatform::MessageBox(const Text& text, const Text& caption) {
  messageBoxes.emplace_back(text, caption);
}

}  // namespace ux
