// The catalogue of every form, by name, that the runtime loads windows from.
#include "forms/forms.h"

namespace ux {

const FormCatalog& SystemForms() {
  static const FormCatalog catalog = [] {
    FormCatalog c;
    for (const WindowForm* f :
         {&MainWindowForm(), &LeftEditorHostForm(), &RightEditorHostForm(), &LabHostForm(),
          &OutputWindowForm(), &SplashWindowForm(), &ToastWindowForm(), &StartDialogForm(),
          &NewProjectDialogForm(), &PackageManagerWindowForm(), &SettingsWindowForm(),
          &ShortcutKeysWindowForm(), &CloseQuestionDialogForm()})
      c.Add(*f);
    return c;
  }();
  return catalog;
}

}  // namespace ux
