/*
 * Builds the GTK look of windows and units. A stylesheet compiled into the program is installed
 * once for the screen, and each unit gets CSS names and classes from its form, plus its own
 * provider carrying its font size and colours. StyleUnit ties the helpers together: CssName gives
 * the widget name, KindClass, FontClass and Reacts pick the classes the stylesheet targets, and
 * FontPixels feeds the inline rule. WarmFonts draws sample text offscreen before the first window
 * opens. ToUtf8 converts local-code-page text for GTK and converts one character at a time when
 * the whole text fails.
 */
#include "platform/gtk/theme.h"

#include <cstdio>

#include "platform/text/text.h"

namespace ux::gtkview {
namespace {

const char kStylesheet[] =
#include "theme_css.inc"
    ;

// GTK counts section lines from zero, so one is added to report the stylesheet line as an editor
// shows it.
void OnParsingError(GtkCssProvider*, GtkCssSection* section, GError* error, gpointer) {
  std::fprintf(stderr, "theme.css:%u: %s\n", gtk_css_section_get_start_line(section) + 1,
               error->message);
}

const char* FontClass(FontFace face) {
  switch (face) {
    case FontFace::YaHei:
      return "ux-font-yahei";
    case FontFace::YaHeiLight:
      return "ux-font-light";
    case FontFace::SimSun:
      return "ux-font-simsun";
    case FontFace::Default:
      break;
  }
  // FontFace::Default, and any value the switch does not name, gets the default font class.
  return "ux-font-default";
}

const char* KindClass(UnitKind kind) {
  switch (kind) {
    case UnitKind::WindowEx:
      return "ux-windowex";
    case UnitKind::Button:
      return "ux-button";
    case UnitKind::Label:
      return "ux-label";
    case UnitKind::Picture:
      return "ux-picture";
    case UnitKind::EditEx:
    case UnitKind::Edit:
      return "ux-edit";
    case UnitKind::GroupBox:
      return "ux-group";
    case UnitKind::TabControl:
      return "ux-tabs";
    case UnitKind::ListBox:
      return "ux-list";
    case UnitKind::CheckBox:
      return "ux-check";
    case UnitKind::ShapeBox:
      return "ux-shape";
    case UnitKind::Timer:
      return "ux-timer";
    case UnitKind::StatusBar:
      return "ux-status";
    case UnitKind::WebFrame:
      return "ux-web";
    case UnitKind::FileDialog:
      return "ux-filedialog";
  }
  // Reached only by a kind value the switch does not name.
  return "ux-unit";
}

// Only Press, Click and DoubleClick count; a unit bound only to other events gets no ux-clickable
// class.
bool Reacts(const UnitForm& form) {
  for (const auto& b : form.events)
    if (b.event == EventKind::Press || b.event == EventKind::Click ||
        b.event == EventKind::DoubleClick)
      return true;
  return false;
}

std::string Hex(std::uint32_t rgb) {
  char buf[8];
  // The top byte is masked off, so the result is always six hex digits: 0x12FF8000 gives
  // "#ff8000", which with '#' and the terminator fills the 8-byte buffer exactly.
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFFu));
  return buf;
}

}  // namespace

void InstallTheme() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  GtkCssProvider* provider = gtk_css_provider_new();
  g_signal_connect(provider, "parsing-error", G_CALLBACK(OnParsingError), nullptr);
  // No GError is passed, so parse problems are reported only through the parsing-error handler
  // connected above.
  gtk_css_provider_load_from_data(provider, kStylesheet, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference to the provider, so the local one is released.
  g_object_unref(provider);
  // An edit box that gets the focus keeps its text unselected, as before.
  g_object_set(gtk_settings_get_default(), "gtk-entry-select-on-focus", FALSE, nullptr);
}

void WarmFonts() {
  const std::string sample = ToUtf8("欢迎使用 Ux Java 中文编程 0123456789 保存 运行");
  // An 8×8 surface is enough because the drawing is thrown away; only the loading and shaping of
  // the fonts matter.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_text(layout, sample.c_str(), -1);
  // The faces of theme.css: regular, light and fixed-pitch.
  for (const char* face : {"WenQuanYi Micro Hei 13px", "WenQuanYi Micro Hei Light 20px",
                           "WenQuanYi Micro Hei Mono 13px"}) {
    PangoFontDescription* font = pango_font_description_from_string(face);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

std::string CssName(std::string_view name) {
  // Longest prefixes first.
  static const std::pair<const char*, const char*> prefixes[] = {
      {"图片框EX", "picture-ex"},   {"编辑框EX", "edit-ex"}, {"分组框EX", "group-ex"},
      {"选择夹EX", "tabs-ex"},      {"列表框EX", "list-ex"}, {"选择框EX", "check-ex"},
      {"通用对话框", "filedialog"}, {"按钮EX", "button-ex"}, {"标签EX", "label-ex"},
      {"窗口EX", "window-ex"},      {"图片框", "picture"},   {"编辑框", "edit"},
      {"外形框", "shape"},          {"网页框", "web"},       {"状态条", "status"},
      {"列表框", "list"},           {"选择框", "check"},     {"时钟", "timer"},
      {"轮播", "carousel"},         {"按钮", "button"},      {"标签", "label"},
  };
  // Prefixes are tested in table order and the first match wins, which is why the longer EX forms
  // are listed before their plain forms: "按钮EX17" matches "按钮EX", not "按钮".
  std::string out;
  std::size_t i = 0;
  for (const auto& [local, ascii] : prefixes) {
    if (name.substr(0, std::string_view(local).size()) == local) {
      out = ascii;
      i = std::string_view(local).size();
      break;
    }
  }
  // Each remaining byte outside A-Z, a-z, 0-9, '-' and '_' becomes 'x' plus two hex digits, so a
  // multibyte character yields several such groups and a space yields "x20".
  for (; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "x%02x", c);
      out += buf;
    }
  }
  // A CSS identifier may not start with a digit, so an empty result, or one such as "17", gets a
  // 'u' in front and becomes "u" or "u17".
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out.insert(0, "u");
  return out;
}

bool IsTextPanel(const UnitForm& form) {
  // text.size() counts bytes of the local text, not characters.
  return form.kind == UnitKind::Button && form.height > 40 && form.text.size() > 16;
}

// An explicit size in the form wins. Otherwise the kind and height decide: a label 24 px high gets
// 14, a 60 px button with a short caption gets 18, and the same button with a caption over 16
// bytes (a text panel) gets 13.
int FontPixels(const UnitForm& form) {
  if (form.fontSize > 0) return form.fontSize;
  switch (form.kind) {
    case UnitKind::Label:
      if (form.height <= 20) return 12;
      if (form.height <= 28) return 14;
      if (form.height <= 40) return 20;  // headings
      return 13;
    case UnitKind::Button:
      if (form.height <= 24) return 12;
      if (form.height > 40 && !IsTextPanel(form)) return 18;  // tiles
      return 13;
    case UnitKind::EditEx:
    case UnitKind::Edit:
      return form.multiline ? 13 : 14;
    case UnitKind::CheckBox:
    case UnitKind::ListBox:
    case UnitKind::TabControl:
      return 13;
    default:
      return 12;
  }
}

void StyleUnit(GtkWidget* outer, GtkWidget* inner, const UnitForm& form) {
  gtk_widget_set_name(outer, CssName(form.name).c_str());
  GtkStyleContext* style = gtk_widget_get_style_context(outer);
  gtk_style_context_add_class(style, KindClass(form.kind));
  gtk_style_context_add_class(style, FontClass(form.font));
  if (Reacts(form)) gtk_style_context_add_class(style, "ux-clickable");
  if (form.kind == UnitKind::Button) {
    if (form.text.empty())
      gtk_style_context_add_class(style, "ux-captionless");
    else if (IsTextPanel(form))
      gtk_style_context_add_class(style, "ux-panel");
  }
  if (form.kind == UnitKind::Picture && form.picture.empty())
    gtk_style_context_add_class(style, "ux-empty");
  if (form.multiline) gtk_style_context_add_class(style, "ux-multiline");
  if (form.readOnly) gtk_style_context_add_class(style, "ux-readonly");

  // A provider added to a style context affects only that widget, so the same provider is added to
  // both outer and inner. Its priority one above the application stylesheet lets these sizes and
  // colours override the theme.
  std::string css = "* { font-size: " + std::to_string(FontPixels(form)) + "px; }\n";
  if (form.hasColours) {
    css += "uxcanvas, textview text, entry, list, row, label { color: " + Hex(form.foreground) +
           "; background-color: " + Hex(form.background) + "; }\n";
  }
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  for (GtkWidget* w : {outer, inner}) {
    if (!w) continue;
    gtk_style_context_add_provider(gtk_widget_get_style_context(w), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  }
  // Each style context keeps its own reference, so the local one is released.
  g_object_unref(provider);
}

std::string ToUtf8(std::string_view local) {
  std::string whole = LocalToUtf8(local);
  // A non-empty result means the whole text converted; an empty result from non-empty input is
  // taken as failure.
  if (!whole.empty() || local.empty()) return whole;
  std::string out;
  for (std::size_t i = 0; i < local.size();) {
    // Gb18030CharLength gives the byte length of the next character. A piece that will not convert
    // becomes the replacement character, so one bad byte costs one character and not the whole
    // text.
    const std::size_t n = Gb18030CharLength(local, i);
    const std::string piece = LocalToUtf8(local.substr(i, n));
    out += piece.empty() ? "\xEF\xBF\xBD" : piece;
    i += n;
  }
  return out;
}

}  // namespace ux::gtkview
