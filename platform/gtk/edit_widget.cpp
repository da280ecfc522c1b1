// Edit boxes: a one-line entry, or a text view in a scrolled window when the
// form asks for several lines. What the user types goes back to the unit's
// text; texts set by handlers do not echo back.
//
// A text view lays a line out whole each time the line changes, so a
// program printing one line without end cost more with every piece, until
// the GUI thread stood still for seconds. The text view therefore shows a
// line longer than kRowChars characters in rows of kRowChars, split by row
// breaks: invisible line feeds, which are no part of the unit's text.
// What the user copies, selects or edits is read without them.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"

namespace ux::gtkview {
namespace {

constexpr glong kRowChars = 1000;

// Bytes at the front of the text that hold whole characters; a character
// cut off by the end (a piece read from a pipe) waits for the rest.
std::size_t WholeCharacters(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n =
        lead >= 0x81 && lead != 0xFF && i + 1 == text.size() ? 2 : Gb18030CharLength(text, i);
    if (i + n > text.size()) break;
    i += n;
  }
  return i;
}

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
      // Invisible, a row break still ends its row, but GTK's copy, the
      // selection a middle click pastes and the text read back leave it out.
      rowBreak_ = gtk_text_buffer_create_tag(buffer, "row-break", "invisible", TRUE, nullptr);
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
    if (scrolled_) {
      gtk_text_buffer_set_text(Buffer(), "", 0);
      rowChars_ = 0;
      Queue(utf8);
      InsertQueued();
    } else {
      gtk_entry_set_text(GTK_ENTRY(text_), utf8.c_str());
    }
    syncing_ = false;
  }

  // Pieces come as they were read (a console's pipe): a character split
  // between two pieces is joined before it is shown. In a text view, the
  // pieces of a burst go in with one flush and one scroll before the next
  // frame, not one each: a program printing fast sends thousands.
  void Appended(const Text& piece) override {
    Text bytes = carry_ + piece;
    const std::size_t whole = WholeCharacters(bytes);
    carry_ = bytes.substr(whole);
    bytes.resize(whole);
    std::string utf8 = ToUtf8(bytes);
    if (scrolled_) {
      Queue(utf8);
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
  GtkTextBuffer* Buffer() const { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_)); }

  // Adds text to what waits to go in, and notes where its row breaks go.
  void Queue(std::string_view utf8) {
    const std::size_t base = appended_.size();
    appended_.append(utf8);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      const auto b = static_cast<unsigned char>(utf8[i]);
      if ((b & 0xC0) == 0x80) continue;  // inside a character
      if (b == '\n' || b == '\r') {      // the text view ends a line at either
        rowChars_ = 0;
        continue;
      }
      if (rowChars_ == kRowChars) {
        breaks_.push_back(base + i);
        rowChars_ = 0;
      }
      ++rowChars_;
    }
  }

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

  void InsertQueued() {
    GtkTextBuffer* buffer = Buffer();
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    std::size_t at = 0;
    for (std::size_t brk : breaks_) {
      gtk_text_buffer_insert(buffer, &end, appended_.data() + at, static_cast<gint>(brk - at));
      gtk_text_buffer_insert_with_tags(buffer, &end, "\n", 1, rowBreak_, nullptr);
      at = brk;
    }
    gtk_text_buffer_insert(buffer, &end, appended_.data() + at,
                           static_cast<gint>(appended_.size() - at));
    breaks_.clear();
    std::string().swap(appended_);
  }

  void InsertAppended() {
    if (appended_.empty() && dropChars_ == 0) return;
    syncing_ = true;
    GtkTextBuffer* buffer = Buffer();
    InsertQueued();
    if (dropChars_ > 0) {
      GtkTextIter start, cut = DropPoint();
      gtk_text_buffer_get_start_iter(buffer, &start);
      gtk_text_buffer_delete(buffer, &start, &cut);
      dropChars_ = 0;
    }
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_move_mark(buffer, endMark_, &end);
    gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(text_), endMark_, 0.0, TRUE, 0.0, 1.0);
    followEnd_ = true;
    syncing_ = false;
  }

  // Where the view's text begins once the characters that left the unit's
  // text have left it too: dropChars_ characters of the text, not counting
  // row breaks, and a row break that would begin the view.
  GtkTextIter DropPoint() const {
    GtkTextIter cut;
    gtk_text_buffer_get_start_iter(Buffer(), &cut);
    for (glong left = dropChars_; left > 0 && !gtk_text_iter_is_end(&cut);) {
      const GtkTextIter from = cut;
      gtk_text_iter_forward_chars(&cut, static_cast<gint>(std::min<glong>(left, G_MAXINT)));
      left = RowBreaksBetween(from, cut);
    }
    while (gtk_text_iter_has_tag(&cut, rowBreak_)) gtk_text_iter_forward_char(&cut);
    return cut;
  }

  glong RowBreaksBetween(GtkTextIter at, const GtkTextIter& end) const {
    glong n = 0;
    while (gtk_text_iter_compare(&at, &end) < 0) {
      if (gtk_text_iter_has_tag(&at, rowBreak_)) {
        ++n;
        gtk_text_iter_forward_char(&at);
      } else if (!gtk_text_iter_forward_to_tag_toggle(&at, rowBreak_)) {
        break;
      }
    }
    return n;
  }

  // A new text replaces what was still waiting to go in.
  void DropAppended() {
    if (flush_) g_source_remove(flush_);
    flush_ = 0;
    breaks_.clear();
    std::string().swap(appended_);
  }

  static void OnBufferChanged(GtkTextBuffer* buffer, gpointer data) {
    auto* self = static_cast<EditWidget*>(data);
    if (self->syncing_) return;
    // What still waits to leave the front leaves, and what waits to go in
    // comes after the user's change, at the end: the unit holds now what
    // the view will show once it has caught up.
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* shown = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    const std::string text = shown + self->appended_;
    g_free(shown);
    const glong chars = g_utf8_strlen(text.data(), static_cast<gssize>(text.size()));
    const char* kept = g_utf8_offset_to_pointer(text.data(), std::min(self->dropChars_, chars));
    self->unit().TextEditedByUser(
        Utf8ToLocalReplacing(std::string_view(kept, text.data() + text.size() - kept)) +
        self->carry_);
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
    self->unit().TextEditedByUser(Utf8ToLocalReplacing(gtk_entry_get_text(GTK_ENTRY(editable))));
  }

  GtkWidget* scrolled_ = nullptr;
  GtkWidget* text_ = nullptr;
  GtkTextMark* endMark_ = nullptr;
  GtkTextTag* rowBreak_ = nullptr;
  Text carry_;                      // the start of a character not yet whole
  std::string appended_;            // UTF-8 not yet in the text view
  std::vector<std::size_t> breaks_;  // where row breaks go into it
  glong rowChars_ = 0;              // characters in the view's last row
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
