#include "ide/toast.h"

#include "platform/runtime/handlers.h"
#include "platform/runtime/window_model.h"

namespace ux {
namespace {

constexpr const char* kToast = "ToastWindow";

}  // namespace

void ShowToast(const Text& text) {
  // An open toast is only brought forward; one whose closing is pending is
  // finished first and opened anew.
  Ui().Load(kToast);
  Ui().U(kToast, "标签EX2").SetText(text);
  // The form's own interval: setting it again restarts nothing, so a second
  // message does not keep the toast longer.
  Ui().U(kToast, "时钟1").SetInterval(2000);
}

void OnToastTimer() { Ui().Destroy(kToast); }

void RegisterToastHandlers(HandlerTable& table) { table.Add("OnToastTimer", &OnToastTimer); }

}  // namespace ux
