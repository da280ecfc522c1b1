// Web-frame units: the WebKit view of a WebFrameGtk, created with the window.
#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"
#include "platform/gtk/web_frame_gtk.h"

namespace ux::gtkview {
namespace {

class WebWidget : public UnitWidget {
 public:
  explicit WebWidget(Unit& unit)
      : UnitWidget(unit), frame_(std::make_unique<WebFrameGtk>(unit.form().webProcess)) {
    StyleUnit(outer(), nullptr, unit.form());
    SetInner(frame_->widget());
  }

  ~WebWidget() override {
    // The frame destroys its view; take it out of the canvas first so that
    // the canvas never holds a destroyed child.
    GtkWidget* view = frame_->widget();
    if (GtkWidget* parent = gtk_widget_get_parent(view))
      gtk_container_remove(GTK_CONTAINER(parent), view);
    frame_.reset();
  }

  WebFrame* Frame() override { return frame_.get(); }

 private:
  std::unique_ptr<WebFrameGtk> frame_;
};

}  // namespace

std::unique_ptr<UnitWidget> MakeWebWidget(Unit& unit) { return std::make_unique<WebWidget>(unit); }

}  // namespace ux::gtkview
