// Web-frame units: the WebKit view of a web frame of the web module, created
// with the window.
#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"
#include "platform/gtk/web_module.h"
#include "platform/web/web_frame.h"

namespace ux::gtkview {
namespace {

class WebWidget : public UnitWidget {
 public:
  explicit WebWidget(Unit& unit) : UnitWidget(unit) {
    frame_.reset(Web().newFrame(unit.form().webProcess.c_str(), &view_));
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
