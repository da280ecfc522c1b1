// Check boxes and list boxes.
#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"

namespace ux::gtkview {
namespace {

// Mirrors the unit's caption and checked state into a GTK check button and reports the user's
// toggles back to the unit.
class CheckWidget : public UnitWidget {
 public:
  explicit CheckWidget(Unit& unit) : UnitWidget(unit), check_(gtk_check_button_new_with_label("")) {
    StyleUnit(outer(), check_, unit.form());
    SetInner(check_);
    signals_.Connect(check_, "toggled", G_CALLBACK(OnToggled), this);
    // Both are applied once so the button starts with the unit's current text and state.
    Changed(UnitChange::Caption);
    Changed(UnitChange::Checked);
  }

  void Changed(UnitChange what) override {
    // Setting the active state emits "toggled"; the flag keeps that programmatic change from being
    // reported as a user click.
    syncing_ = true;
    if (what == UnitChange::Caption)
      gtk_button_set_label(GTK_BUTTON(check_), ToUtf8(unit().text()).c_str());
    else if (what == UnitChange::Checked)
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check_), unit().checked());
    syncing_ = false;
  }

 private:
  // A user toggle first records the new state on the unit, then raises Click, so a handler already
  // reads the new value.
  static void OnToggled(GtkToggleButton* button, gpointer data) {
    auto* self = static_cast<CheckWidget*>(data);
    if (self->syncing_) return;
    self->unit().CheckedByUser(gtk_toggle_button_get_active(button) != FALSE);
    self->Raise(EventKind::Click);
  }

  GtkWidget* check_;
  bool syncing_ = false;
};

// A click on an item chooses it (item numbers from 1).
class ListWidget : public UnitWidget {
 public:
  // A list box inside a scrolled window whose scrollbars appear only when the rows do not fit.
  explicit ListWidget(Unit& unit)
      : UnitWidget(unit),
        scrolled_(gtk_scrolled_window_new(nullptr, nullptr)),
        list_(gtk_list_box_new()) {
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled_), GTK_POLICY_AUTOMATIC,
                                   GTK_POLICY_AUTOMATIC);
    gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(list_), TRUE);
    // Items are chosen, not selected: no row lights up by itself.
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(list_), GTK_SELECTION_NONE);
    gtk_container_add(GTK_CONTAINER(scrolled_), list_);
    gtk_widget_show(list_);
    StyleUnit(outer(), list_, unit.form());
    SetInner(scrolled_);
    signals_.Connect(list_, "row-activated", G_CALLBACK(OnRowActivated), this);
    Changed(UnitChange::Items);
  }

  // shown_ counts the rows already made; with shown_ 3 and 5 items, only items 4 and 5 become new
  // rows at the end.
  void Changed(UnitChange what) override {
    if (what != UnitChange::Items) return;
    const auto& items = unit().items();
    // Items are only ever added: append the new ones.
    for (std::size_t i = shown_; i < items.size(); ++i) {
      GtkWidget* label = gtk_label_new(ToUtf8(items[i]).c_str());
      gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
      gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
      gtk_widget_show(label);
      gtk_list_box_insert(GTK_LIST_BOX(list_), label, -1);
    }
    shown_ = items.size();
  }

 private:
  // GTK row indexes start at 0; adding 1 makes the first row item 1.
  static void OnRowActivated(GtkListBox*, GtkListBoxRow* row, gpointer data) {
    auto* self = static_cast<ListWidget*>(data);
    EventArgs args;
    args.item = gtk_list_box_row_get_index(row) + 1;
    self->Raise(EventKind::ItemChosen, args);
  }

  GtkWidget* scrolled_;
  GtkWidget* list_;
  std::size_t shown_ = 0;
};

}  // namespace

// Factories that hand the new widget to the caller, who owns it.
std::unique_ptr<UnitWidget> MakeCheckWidget(Unit& unit) {
  return std::make_unique<CheckWidget>(unit);
}
std::unique_ptr<UnitWidget> MakeListWidget(Unit& unit) {
  return std::make_unique<ListWidget>(unit);
}

}  // namespace ux::gtkview
