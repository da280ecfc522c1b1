// Web-frame units: the WebKit view of a web frame of the web module, created
// with the window.
#include <algorithm>

#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"
#include "platform/gtk/web_module.h"
#include "platform/web/web_frame.h"

namespace ux::gtkview {

// A frame whose keys the program takes (the left editor's, for F5) keeps a
// process of its own, so that typing there never waits for the work of the
// other pages, which share one. After 转换 the user types in the right
// editor, which shares its process with the lab page.
std::string WebProcessOf(const UnitForm& unit) {
  const bool typedIn = std::any_of(unit.events.begin(), unit.events.end(),
                                   [](const Binding& b) { return b.event == EventKind::KeyDown; });
  return typedIn ? std::string() : std::string("viewer pages");
}

namespace {

class WebWidget : public UnitWidget {
 public:
  explicit WebWidget(Unit& unit) : UnitWidget(unit) {
    frame_.reset(Web().newFrame(WebProcessOf(unit.form()).c_str(), &view_));
    frame_->SetPageEndedListener([&unit] { unit.window().runtime().PageEnded(unit); });
    StyleUnit(outer(), nullptr, unit.form());
    SetInner(view_);
  }

  ~WebWidget() override {
    // The frame destroys its view; take it out of the canvas first so that
    // the canvas never holds a destroyed child.
    if (GtkWidget* parent = gtk_widget_get_parent(view_))
      gtk_container_remove(GTK_CONTAINER(parent), view_);
    frame_.reset();
  }

  WebFrame* Frame() override { return frame_.get(); }

 private:
  std::unique_ptr<WebFrame> frame_;
  GtkWidget* view_ = nullptr;
};

}  // namespace

std::unique_ptr<UnitWidget> MakeWebWidget(Unit& unit) { return std::make_unique<WebWidget>(unit); }

}  // namespace ux::gtkview
