// The platform's dialogs: open a file, choose a folder, an error message.
// Each runs its own nested loop; the runtime lets timers tick meanwhile, and
// the dialog is modal, so no other window takes input.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/text/files.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/theme.h"

namespace ux {
namespace {

// The active window of the program, as the parent of a dialog.
GtkWindow* ActiveWindow() {
  GtkWindow* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* l = all; l; l = l->next) {
    GtkWindow* w = GTK_WINDOW(l->data);
    if (!gtk_widget_get_visible(GTK_WIDGET(w))) continue;
    if (gtk_window_is_active(w)) {
      found = w;
      break;
    }
    if (!found) found = w;
  }
  g_list_free(all);
  return found;
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(by, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// A filter text as file dialogs take it: "name|pattern;pattern|name|...";
// a lone pattern without a name is its own name.
void AddFilters(GtkFileChooser* chooser, const Text& filter) {
  if (filter.empty()) return;
  const std::vector<std::string> parts = Split(gtkview::ToUtf8(filter), '|');
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    const std::string& name = parts[i];
    const std::string& patterns = i + 1 < parts.size() ? parts[i + 1] : parts[i];
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, name.c_str());
    for (const std::string& p : Split(patterns, ';'))
      if (!p.empty()) gtk_file_filter_add_pattern(f, p.c_str());
    gtk_file_chooser_add_filter(chooser, f);
  }
}

std::string Chosen(GtkFileChooser* chooser) {
  gchar* name = gtk_file_chooser_get_filename(chooser);
  std::string path = name ? name : "";
  g_free(name);
  return path;
}

}  // namespace

std::optional<Text> GtkPlatform::RunFileDialog(Unit& dialog) {
  const std::string cancel = LocalToUtf8("取消"), open = LocalToUtf8("打开");
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      gtkview::ToUtf8(dialog.text()).c_str(), ActiveWindow(), GTK_FILE_CHOOSER_ACTION_OPEN,
      cancel.c_str(), GTK_RESPONSE_CANCEL, open.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_local_only(fc, TRUE);
  if (!dialog.initialFolder.empty())
    gtk_file_chooser_set_current_folder(fc, FileSystemPath(dialog.initialFolder).c_str());
  AddFilters(fc, dialog.form().filter);
  std::optional<Text> result;
  // Only a file that exists is an answer; anything else keeps the dialog open.
  while (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    const std::string path = Chosen(fc);
    if (!path.empty() && g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
      result = Utf8ToLocal(path);
      break;
    }
  }
  gtk_widget_destroy(chooser);
  return result;
}

Text GtkPlatform::BrowseForFolder() {
  const std::string cancel = LocalToUtf8("取消"), choose = LocalToUtf8("确定");
  GtkWidget* chooser = gtk_file_chooser_dialog_new(
      "", ActiveWindow(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, cancel.c_str(),
      GTK_RESPONSE_CANCEL, choose.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  Text result;
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT)
    result = Utf8ToLocal(Chosen(GTK_FILE_CHOOSER(chooser)));
  gtk_widget_destroy(chooser);
  return result;
}

void GtkPlatform::MessageBox(const Text& text, const Text& caption) {
  GtkWidget* box = gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", gtkview::ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), gtkview::ToUtf8(caption).c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace ux
