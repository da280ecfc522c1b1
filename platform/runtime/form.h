// Window forms as data: a window's properties and the table of its units.
// The runtime builds the model of a loaded window from its form; the views
// build their widgets from the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace ux {

enum class UnitKind {
  WindowEx,    // skinned-window layer: gives the window its skin, never drawn
  Button,      // skinned button
  Label,       // skinned label
  Picture,     // skinned picture box (still or animated)
  EditEx,      // skinned edit box
  Edit,        // plain edit box of the runtime
  GroupBox,    // skinned group box
  TabControl,  // skinned tab control
  ListBox,     // skinned list box
  CheckBox,    // skinned check box
  ShapeBox,    // runtime shape box: holds an embedded window
  Timer,
  StatusBar,
  WebFrame,    // web-browser unit
  FileDialog,  // common file dialog, never drawn
};

enum class EventKind {
  Created,
  Destroying,  // will be destroyed
  Resized,     // size changed
  GotFocus,
  Tick,
  Click,
  PointerEnter,
  Press,  // left button down
  DoubleClick,
  KeyDown,
  TabChanged,  // current tab changed, raised by a user's click only
  ItemChosen,
  PageEnded,  // the process behind a web frame's page ended
  CloseAsked,  // the user asked the window manager (or Esc) to close it
};

const char* EventName(EventKind e);

struct Binding {
  EventKind event;
  std::string handler;
};

enum class FontFace { Default, YaHei, YaHeiLight, SimSun };

struct UnitForm {
  std::string name;
  UnitKind kind = UnitKind::Label;
  std::string parent;  // empty: the window itself
  int page = 0;        // page of a tab-control parent, from 1; 0: none
  int left = 0, top = 0, width = 0, height = 0;
  bool shown = true;
  Text text;
  FontFace font = FontFace::Default;
  int fontSize = 0;  // pixels; 0: the kind's default
  int interval = 0;  // timers, ms; 0: stopped
  std::vector<Binding> events;

  // Kind-specific settings.
  bool multiline = false;
  bool readOnly = false;
  bool scrollBars = false;
  bool wordWrap = true;
  bool checked = false;
  bool tabStop = false;
  // Edit boxes: at most this many bytes of the newest text; 0: all of it.
  std::size_t keepBytes = 0;
  std::vector<Text> pageTitles;  // tab control
  std::string picture;           // picture: image file under the program's data
  Text filter;                   // file dialog
  std::uint32_t foreground = 0, background = 0;  // 0xRRGGBB
  bool hasColours = false;

  // Chainable setters, so forms read as tables.
  UnitForm& At(int l, int t, int w, int h) { left = l; top = t; width = w; height = h; return *this; }
  UnitForm& In(std::string p, int pg = 0) { parent = std::move(p); page = pg; return *this; }
  UnitForm& OnPage(int pg) { page = pg; return *this; }
  UnitForm& Hidden() { shown = false; return *this; }
  UnitForm& Caption(Text t) { text = std::move(t); return *this; }
  UnitForm& Font(FontFace f, int px = 0) { font = f; fontSize = px; return *this; }
  UnitForm& Every(int ms) { interval = ms; return *this; }
  UnitForm& On(EventKind e, std::string h) { events.push_back({e, std::move(h)}); return *this; }
  UnitForm& Multiline() { multiline = true; return *this; }
  UnitForm& ReadOnly() { readOnly = true; return *this; }
  UnitForm& KeepNewest(std::size_t bytes) { keepBytes = bytes; return *this; }
  UnitForm& Checked() { checked = true; return *this; }
  UnitForm& Image(std::string file) { picture = std::move(file); return *this; }
  UnitForm& Colours(std::uint32_t fg, std::uint32_t bg) { foreground = fg; background = bg; hasColours = true; return *this; }
};

inline UnitForm MakeUnit(std::string name, UnitKind kind) {
  UnitForm u;
  u.name = std::move(name);
  u.kind = kind;
  return u;
}

enum class Border { None, Fixed, DialogFrame };

struct WindowForm {
  std::string name;
  Text title;
  int left = 50, top = 50, width = 0, height = 0;
  Border border = Border::Fixed;
  bool topmost = false;
  bool inTaskbar = true;
  bool escCloses = true;
  bool visible = true;  // shown from the moment it is loaded
  bool movable = true;
  std::vector<Binding> events;
  std::vector<UnitForm> units;
};

}  // namespace ux
