// The tab control: a notebook whose pages are empty; the units of a page lie
// in the tab control's canvas above it and are shown while their page is
// current (the view decides that from the model). A click on another tab
// goes to the runtime, which makes the page current; the notebook follows
// the model only, so a page set by a handler never comes back as the user's.
#include "platform/gtk/canvas.h"
#include "platform/gtk/theme.h"
#include "platform/gtk/unit_widget.h"

namespace ux::gtkview {
namespace {

class TabWidget : public UnitWidget {
 public:
  explicit TabWidget(Unit& unit) : UnitWidget(unit), notebook_(gtk_notebook_new()) {
    GtkNotebook* notebook = GTK_NOTEBOOK(notebook_);
    gtk_widget_set_can_focus(notebook_, FALSE);
    // A narrow window gives the notebook less room than its six titles ask
    // for: with arrows it needs room for one title only.
    gtk_notebook_set_scrollable(notebook, TRUE);
    syncing_ = true;
    for (int page = 1; page <= unit.PageCount(); ++page) {
      GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_widget_show(content);
      GtkWidget* title = gtk_label_new(nullptr);
      gtk_notebook_append_page(notebook, content, title);
    }
    syncing_ = false;
    StyleUnit(outer(), notebook_, unit.form());
    SetInner(notebook_);
    // Below its minimum (a long class name as a title) GTK complains at
    // each size; the tab control cuts off what does not fit.
    CanvasKeepMinimum(outer(), notebook_);
    signals_.Connect(notebook_, "switch-page", G_CALLBACK(OnSwitchPage), this);
    Listen(outer(), false);
    Changed(UnitChange::PageTitle);
    Changed(UnitChange::CurrentPage);
  }

  GtkWidget* Container() override { return outer(); }

  void Changed(UnitChange what) override {
    GtkNotebook* notebook = GTK_NOTEBOOK(notebook_);
    if (what == UnitChange::PageTitle) {
      for (int page = 1; page <= unit().PageCount(); ++page) {
        GtkWidget* content = gtk_notebook_get_nth_page(notebook, page - 1);
        GtkWidget* title = gtk_notebook_get_tab_label(notebook, content);
        gtk_label_set_text(GTK_LABEL(title), ToUtf8(unit().PageTitle(page)).c_str());
      }
    } else if (what == UnitChange::CurrentPage) {
      syncing_ = true;
      gtk_notebook_set_current_page(notebook, unit().currentPage() - 1);
      syncing_ = false;
    }
  }

 private:
  static void OnSwitchPage(GtkNotebook* notebook, GtkWidget*, guint index, gpointer data) {
    auto* self = static_cast<TabWidget*>(data);
    if (self->syncing_) return;
    // The model decides; the notebook switches when the model's page changes.
    g_signal_stop_emission_by_name(notebook, "switch-page");
    const std::string window = self->unit().window().name();
    const std::string unit = self->unit().name();
    Runtime& runtime = self->unit().window().runtime();
    runtime.UserSelectedPage(window, unit, static_cast<int>(index) + 1);
  }

  GtkWidget* notebook_;
  bool syncing_ = false;
};

}  // namespace

std::unique_ptr<UnitWidget> MakeTabWidget(Unit& unit) { return std::make_unique<TabWidget>(unit); }

}  // namespace ux::gtkview
