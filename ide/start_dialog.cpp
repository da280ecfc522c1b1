#include "ide/start_dialog.h"

#include "ide/examples.h"
#include "ide/notice_text.h"
#include "ide/toast.h"
#include "platform/runtime/handlers.h"
#include "platform/process/opener.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

constexpr const char* kStartDialog = "StartDialog";

// Entry n of the list is the n-th text; entries 2 to 7 are the examples in
// the order of kExampleNames.
constexpr const char* kEntries[9] = {
    "上传我的第一份Zemo源码", "我的第一个Java程序", "变量的不同 运算符",
    "三目 判断成绩小游戏",    "判断 对象 嵌套",     "循环嵌套 打印图形",
    "方法调用 重载 数组",     "我的第一个模块",     "我的第一个插件",
};

}  // namespace

void OnToolbarNewButton() {
  // The form keeps it hidden at load; the modal wait is at its first
  // showing, so this returns once the dialog has closed.
  Ui().Load(kStartDialog, true);
  Ui().Show(kStartDialog, true);
}

void OnStartDialogCreated() {
  for (const char* entry : kEntries) Ui().U(kStartDialog, "列表框EX1").AddItem(entry);
}

void OnStartDialogExampleChosen(int item) {
  if (item == 1) {
    OpenWebAddress(SiteHomeAddress());
    Ui().Destroy(kStartDialog);
  } else if (item >= 2 && item <= 7) {
    if (LoadExample(kExampleNames[item - 2])) Ui().Destroy(kStartDialog);
  }
}

void OnStartDialogNewTile() {
  Ui().Load("NewProjectDialog");
  Ui().Destroy(kStartDialog);
}

void OnStartDialogLibraryTile() { ShowToast("程序员还在开发中哦~"); }
void OnStartDialogPluginTile() { ShowToast("程序员还在开发中哦~"); }
void OnStartDialogCloseButton() { Ui().Destroy(kStartDialog); }

void RegisterStartDialogHandlers(HandlerTable& table) {
  table.Add("OnToolbarNewButton", &OnToolbarNewButton);
  table.Add("OnStartDialogCreated", &OnStartDialogCreated);
  table.Add("OnStartDialogExampleChosen", &OnStartDialogExampleChosen);
  table.Add("OnStartDialogNewTile", &OnStartDialogNewTile);
  table.Add("OnStartDialogLibraryTile", &OnStartDialogLibraryTile);
  table.Add("OnStartDialogPluginTile", &OnStartDialogPluginTile);
  table.Add("OnStartDialogCloseButton", &OnStartDialogCloseButton);
}

}  // namespace ux
