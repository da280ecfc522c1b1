// Edit boxes: a one-line entry, or a text view in a scrolled window when the
// form asks for several lines. What the user types goes back to the unit's
// text; texts set by handlers do not echo back.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"

namespace ux::gtkview {
namespace {

class EditWidget : public UnitWidget {
 public:
  explicit EditWidget(Unit& unit) : UnitWidget(unit) {
    const UnitForm& form = unit.form();
    if (form.multiline) {
      scrolled_ = gtk_scrolled_window_new(nullptr, nullptr);
      const GtkPolicyType policy = form.scrollBars ? GTK_POLICY_AUTOMATIC : GTK_POLICY_EXTERNAL;
      gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled_),
                                     form.wordWrap ? GTK_POLICY_NEVER : policy, policy);
      text_ = gtk_text_view_new();
      GtkTextView* view = GTK_TEXT_VIEW(text_);
      gtk_text_view_set_wrap_mode(view, form.wordWrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
      gtk_text_view_set_editable(view, !form.readOnly);
      gtk_text_view_set_cursor_visible(view, !form.readOnly);
      gtk_text_view_set_left_margin(view, 8);
      gtk_text_view_set_right_margin(view, 8);
      gtk_text_view_set_top_margin(view, 6);
      gtk_text_view_set_bottom_margin(view, 6);
      GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
      GtkTextIter end;
      gtk_text_buffer_get_end_iter(buffer, &end);
      endMark_ = gtk_text_buffer_create_mark(buffer, nullptr, &end, FALSE);
      gtk_container_add(GTK_CONTAINER(scrolled_), text_);
      gtk_widget_show(text_);
      StyleUnit(outer(), text_, form);
      SetInner(scrolled_);
      signals_.Connect(buffer, "changed", G_CALLBACK(OnBufferChanged), this);
      // The text view lays new lines out bit by bit: the end is where the
      // last append put the view only once the layout is complete. The view
      // goes back to the end once per frame while it grows: following at
      // once chained the layout's steps, and with many wrapped lines the GUI
      // thread went seconds without a frame.
      signals_.Connect(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(text_)), "changed",
                       G_CALLBACK(OnLayoutGrew), this);
      signals_.Connect(text_, "scroll-event", G_CALLBACK(OnUserScrolls), this);
      signals_.Connect(text_, "button-press-event", G_CALLBACK(OnUserScrolls), this);
    } else {
      text_ = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(text_), 1);
      gtk_editable_set_editable(GTK_EDITABLE(text_), !form.readOnly);
      StyleUnit(outer(), text_, form);
      SetInner(text_);
      signals_.Connect(text_, "changed", G_CALLBACK(OnEntryChanged), this);
    }
    Listen(text_, true);
    Listen(outer(), false);
    Changed(UnitChange::Caption);
  }

  ~EditWidget() override {
    if (flush_) g_source_remove(flush_);
    if (followTick_) gtk_widget_remove_tick_callback(text_, followTick_);
  }

  GtkWidget* FocusTarget() override { return text_; }

  void Changed(UnitChange what) override {
    if (what != UnitChange::Caption) return;
    carry_.clear();
    DropAppended();
    dropChars_ = 0;
    const std::string utf8 = ToUtf8(unit().text());
    syncing_ = true;
    if (scrolled_)
      gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_)), utf8.c_str(), -1);
    else
      gtk_entry_set_text(GTK_ENTRY(text_), utf8.c_str());
    syncing_ = false;
  }

  // Pieces come as they were read (a console's pipe): a two-byte character
  // split between two pieces is joined before it is shown. In a text view,
  // the pieces of a burst go in with one insert and one scroll before the
  // next frame, not one each: a program printing fast sends thousands.
  void Appended(const Text& piece) override {
    Text bytes = carry_ + piece;
    carry_.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
      const std::size_t n = CharLength(bytes, i);
      if (n == 1 && static_cast<unsigned char>(bytes[i]) >= 0x80)
        break;  // lone lead byte at the end
      i += n;
    }
    carry_ = bytes.substr(i);
    bytes.resize(i);
    std::string utf8 = ToUtf8(bytes);
    if (scrolled_) {
      if (appended_.empty())
        appended_ = std::move(utf8);
      else
        appended_ += utf8;
      ScheduleFlush();
      return;
    }
    syncing_ = true;
    gint position = -1;
    gtk_editable_insert_text(GTK_EDITABLE(text_), utf8.c_str(), -1, &position);
    syncing_ = false;
  }

  // Text that left the front of the unit's text leaves the view as well, as
  // many characters as it converts to, once what waits to go in is in.
  void Dropped(std::string_view dropped) override {
    if (!scrolled_) return;
    const std::string utf8 = ToUtf8(dropped);
    dropChars_ += g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size()));
    ScheduleFlush();
  }

 private:
  // Before GTK's own layout and painting of the frame.
  void ScheduleFlush() {
    if (!flush_) flush_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE + 5, OnFlushAppended, this, nullptr);
  }

  static gboolean OnFlushAppended(gpointer data) {
    auto* self = static_cast<EditWidget*>(data);
    self->flush_ = 0;
    self->InsertAppended();
    return G_SOURCE_REMOVE;
  }

  void InsertAppended() {
    if (appended_.empty() && dropChars_ == 0) return;
    syncing_ = true;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_));
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, appended_.data(), static_cast<gint>(appended_.size()));
    if (dropChars_ > 0) {
      GtkTextIter start, cut;
      gtk_text_buffer_get_start_iter(buffer, &start);
      gtk_text_buffer_get_iter_at_offset(buffer, &cut,
                                         static_cast<gint>(std::min<glong>(dropChars_, G_MAXINT)));
      gtk_text_buffer_delete(buffer, &start, &cut);
      dropChars_ = 0;
    }
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_move_mark(buffer, endMark_, &end);
    gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(text_), endMark_, 0.0, TRUE, 0.0, 1.0);
    followEnd_ = true;
    syncing_ = false;
    std::string().swap(appended_);
  }

  // A new text replaces what was still waiting to go in.
  void DropAppended() {
    if (flush_) g_source_remove(flush_);
    flush_ = 0;
    std::string().swap(appended_);
  }

  static void OnBufferChanged(GtkTextBuffer* buffer, gpointer data) {
    auto* self = static_cast<EditWidget*>(data);
    if (self->syncing_) return;
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    // What still waits to go in comes after the user's change, at the end.
    self->unit().TextEditedByUser(Utf8ToLocal(text + self->appended_));
    g_free(text);
  }

  static void OnLayoutGrew(GtkAdjustment*, gpointer data) {
    auto* self = static_cast<EditWidget*>(data);
    if (!self->followEnd_ || self->followTick_) return;
    self->followTick_ =
        gtk_widget_add_tick_callback(self->text_, OnFollowTick, self, OnFollowTickGone);
  }

  static gboolean OnFollowTick(GtkWidget* view, GdkFrameClock*, gpointer data) {
    if (static_cast<EditWidget*>(data)->followEnd_) {
      GtkAdjustment* v = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view));
      gtk_adjustment_set_value(v, gtk_adjustment_get_upper(v) - gtk_adjustment_get_page_size(v));
    }
    return G_SOURCE_REMOVE;
  }

  static void OnFollowTickGone(gpointer data) { static_cast<EditWidget*>(data)->followTick_ = 0; }

  static gboolean OnUserScrolls(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<EditWidget*>(data)->followEnd_ = false;
    return GDK_EVENT_PROPAGATE;
  }

  static void OnEntryChanged(GtkEditable* editable, gpointer data) {
    auto* self = static_cast<EditWidget*>(data);
    if (self->syncing_) return;
    self->unit().TextEditedByUser(Utf8ToLocal(gtk_entry_get_text(GTK_ENTRY(editable))));
  }

  GtkWidget* scrolled_ = nullptr;
  GtkWidget* text_ = nullptr;
  GtkTextMark* endMark_ = nullptr;
  Text carry_;
  std::string appended_;  // UTF-8 not yet in the text view
  guint flush_ = 0;       // the idle that puts it in
  glong dropChars_ = 0;   // characters to take from the front at the flush
  guint followTick_ = 0;  // the next frame's return to the end
  bool syncing_ = false;
  bool followEnd_ = false;  // appended last, and the user has not scrolled since
};

}  // namespace

std::unique_ptr<UnitWidget> MakeEditWidget(Unit& unit) {
  return std::make_unique<EditWidget>(unit);
}

}  // namespace ux::gtkview
