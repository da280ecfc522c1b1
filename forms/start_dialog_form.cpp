// The start dialog's form: its entries and tiles.
#include "forms/form_parts.h"
#include "forms/forms.h"

namespace ux {
namespace {

using E = EventKind;

UnitForm Tile(const char* name, int left, int top, const char* caption, const char* handler) {
  return MakeUnit(name, UnitKind::Button)
      .At(left, top, 137, 153)
      .Caption(caption)
      .Font(FontFace::YaHei)
      .On(E::Click, handler);
}

}  // namespace

const WindowForm& StartDialogForm() {
  static const WindowForm form = [] {
    WindowForm w = form_parts::Window("StartDialog", 604, 419);
    w.title = "";
    w.topmost = true;
    // Loaded hidden: the modal wait happens where the opener first shows it,
    // and the open link loads it unseen only for its file dialog.
    w.visible = false;
    w.events = {{E::Created, "OnStartDialogCreated"}};
    w.units = {
        Tile("按钮_立即充值", 48, 49, "新建", "OnStartDialogNewTile"),
        Tile("按钮_立即充值1", 202, 49, "打开", "OnStartDialogOpenTile"),
        Tile("按钮_立即充值2", 48, 217, "语库", "OnStartDialogLibraryTile"),
        Tile("按钮_立即充值3", 202, 217, "插件", "OnStartDialogPluginTile"),
        // The entries are added when the window is created.
        MakeUnit("列表框EX1", UnitKind::ListBox)
            .At(358, 49, 200, 321)
            .Font(FontFace::YaHeiLight)
            .On(E::ItemChosen, "OnStartDialogExampleChosen"),
        form_parts::CloseIcon(575, 8, "OnStartDialogCloseButton"),
        form_parts::FileDialogUnit("通用对话框1", "*ux").At(456, 16, 26, 26),
        form_parts::TopStripe(1, 0, 601),
        form_parts::SkinLayer(),
    };
    return w;
  }();
  return form;
}

}  // namespace ux
