// Picture boxes: a still or animated image file of the installation, drawn
// scaled down to fit the unit (never enlarged), centred.
#include <algorithm>
#include <string>

#include "platform/text/files.h"
#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"

namespace ux::gtkview {
namespace {

class PictureWidget : public UnitWidget {
 public:
  // The picture path is taken relative to ProgramFolder. The load passes no GError, so a missing
  // or unreadable file just leaves animation_ null and the unit draws nothing.
  explicit PictureWidget(Unit& unit) : UnitWidget(unit), area_(gtk_drawing_area_new()) {
    const UnitForm& form = unit.form();
    if (!form.picture.empty()) {
      const std::string path = FileSystemPath(ProgramFolder() + "/" + form.picture);
      animation_ = gdk_pixbuf_animation_new_from_file(path.c_str(), nullptr);
    }
    // Still images also load as single-frame animations, so drawing uses one iterator path for
    // both kinds; Schedule returns at once for a still picture.
    if (animation_) {
      iter_ = gdk_pixbuf_animation_get_iter(animation_, nullptr);
      Schedule();
    }
    StyleUnit(outer(), area_, form);
    signals_.Connect(area_, "draw", G_CALLBACK(OnDraw), this);
    SetInner(area_);
    Listen(outer(), false);
  }

  // The pending timeout holds this as its data, so it is removed before the object goes away;
  // otherwise OnFrame could run on a deleted widget.
  ~PictureWidget() override {
    if (timeout_) g_source_remove(timeout_);
    if (iter_) g_object_unref(iter_);
    if (animation_) g_object_unref(animation_);
  }

 private:
  void Schedule() {
    const int delay = gdk_pixbuf_animation_iter_get_delay_time(iter_);
    if (delay < 0) return;  // a still picture
    // Frame delays under 20 ms are raised to 20, so at most 50 redraws happen per second; a 10 ms
    // frame waits 20 ms.
    timeout_ = g_timeout_add(static_cast<guint>(delay > 20 ? delay : 20), OnFrame, this);
  }

  static gboolean OnFrame(gpointer data) {
    auto* self = static_cast<PictureWidget*>(data);
    // Cleared first because returning G_SOURCE_REMOVE ends this source; Schedule then installs a
    // new one with the next frame's delay.
    self->timeout_ = 0;
    if (gdk_pixbuf_animation_iter_advance(self->iter_, nullptr)) gtk_widget_queue_draw(self->area_);
    self->Schedule();
    return G_SOURCE_REMOVE;
  }

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* self = static_cast<PictureWidget*>(data);
    if (!self->iter_) return GDK_EVENT_PROPAGATE;
    GdkPixbuf* frame = gdk_pixbuf_animation_iter_get_pixbuf(self->iter_);
    const double fw = gdk_pixbuf_get_width(frame), fh = gdk_pixbuf_get_height(frame);
    const double w = gtk_widget_get_allocated_width(widget);
    const double h = gtk_widget_get_allocated_height(widget);
    if (fw <= 0 || fh <= 0 || w <= 0 || h <= 0) return GDK_EVENT_PROPAGATE;
    // For example, a 400×300 frame in a 200×200 unit gives scale min(0.5, 0.667) = 0.5 and is
    // drawn 200×150, offset 25 px down. A 100×100 frame in the same unit keeps scale 1 and sits 50
    // px in from each side.
    double scale = std::min(w / fw, h / fh);
    if (scale > 1.0) scale = 1.0;
    cairo_save(cr);
    cairo_translate(cr, (w - fw * scale) / 2, (h - fh * scale) / 2);
    cairo_scale(cr, scale, scale);
    gdk_cairo_set_source_pixbuf(cr, frame, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    return GDK_EVENT_PROPAGATE;
  }

  GtkWidget* area_;
  GdkPixbufAnimation* animation_ = nullptr;
  GdkPixbufAnimationIter* iter_ = nullptr;
  guint timeout_ = 0;
};

}  // namespace

std::unique_ptr<UnitWidget> MakePictureWidget(Unit& unit) {
  return std::make_unique<PictureWidget>(unit);
}

}  // namespace ux::gtkview
