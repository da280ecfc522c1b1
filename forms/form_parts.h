// Pieces that several forms share: the kit's skin layer, the small close
// button, the stripe along the top edge, web frames and file dialogs.
#pragma once

#include <string>
#include <utility>

#include "platform/runtime/form.h"

namespace ux::form_parts {

// A window form at the designer's place 50, 50, opened centred by the runtime.
inline WindowForm Window(std::string name, int width, int height) {
  WindowForm w;
  w.name = std::move(name);
  w.left = 50;
  w.top = 50;
  w.width = width;
  w.height = height;
  return w;
}

// The skinned-window layer: gives the window its skin, never drawn.
inline UnitForm SkinLayer(std::string name = "窗口EX1", int left = 8, int top = 8) {
  return MakeUnit(std::move(name), UnitKind::WindowEx).At(left, top, 48, 48);
}

// The 18 x 18 caption-less close button of the secondary windows.
inline UnitForm CloseIcon(int left, int top, std::string handler) {
  return MakeUnit("按钮EX17", UnitKind::Button)
      .At(left, top, 18, 18)
      .Font(FontFace::SimSun)
      .On(EventKind::Click, std::move(handler));
}

// The thin bar along a dialog's top edge.
inline UnitForm TopStripe(int left, int top, int width) {
  return MakeUnit("图片框_顶部蓝色条", UnitKind::Picture).At(left, top, width, 4);
}

inline UnitForm WebFrameUnit(std::string name) {
  UnitForm u = MakeUnit(std::move(name), UnitKind::WebFrame);
  u.tabStop = true;
  return u;
}

// A common file dialog: a place in the designer, never drawn.
inline UnitForm FileDialogUnit(std::string name, Text filter) {
  UnitForm u = MakeUnit(std::move(name), UnitKind::FileDialog);
  u.filter = std::move(filter);
  return u;
}

}  // namespace ux::form_parts
