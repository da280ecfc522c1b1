// The look of the GTK view: one stylesheet for every window (theme.css,
// built into the program), CSS names for windows and units, and the font
// size and colours a unit's form asks for.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "platform/runtime/form.h"

namespace ux::gtkview {

// Loads the stylesheet for the default screen; once per process.
void InstallTheme();

// Loads and draws the stylesheet's faces once, so that the first window with
// text does not wait for the font files.
void WarmFonts();

// An ASCII name for CSS: the unit-kind prefixes of the forms' names spelled
// out ("按钮EX17" gives "button-ex17"), ASCII kept, other bytes in hex.
std::string CssName(std::string_view localName);

// Gives the widgets of a unit their CSS name and classes, and its font size
// and colours (outer: the unit's container; inner: the widget inside it, or
// nullptr).
void StyleUnit(GtkWidget* outer, GtkWidget* inner, const UnitForm& form);

// A button whose caption is a paragraph: drawn as a text panel (wrapped,
// from the top left) rather than a centred caption.
bool IsTextPanel(const UnitForm& form);

// The font size in pixels a unit is drawn with.
int FontPixels(const UnitForm& form);

// A text of the local code page for GTK. Unlike LocalToUtf8, a text that is
// not valid throughout keeps its valid characters (a stray byte shows as a
// replacement character).
std::string ToUtf8(std::string_view local);

}  // namespace ux::gtkview
