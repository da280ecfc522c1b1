// The package window, which lists the language libraries (*.uxy under
// 语言库) and plug-ins (*.uxc under 插件) without loading them, and the
// settings and shortcut-key windows, whose only logic is opening and closing.
#pragma once

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

// True when the name matches the pattern by the rules of a file search:
// ASCII letters in either case, "*" any run of characters, "?" one
// character; "*.*" matches every name, with or without a dot.
bool MatchesFilePattern(const Text& name, const Text& pattern);

// Adds an item for every file under the folder, in its subfolders too, whose
// name matches the pattern ("*.*" when empty): the folder path ending in a
// slash, the name, then " [ 启 用 ]". A folder's own files come first, sorted
// by name, then each subfolder's whole tree in the order of their names.
// Pending events are handled after each subfolder.
void ListFilesRecursive(const Text& folder, const Text& pattern);

void OnToolbarPackagesButton();
void OnPackageManagerCreated();
void OnPackageManagerCloseButton();
void OnSettingsButtonClick();
void OnSettingsWindowCloseButton();
void OnShortcutSettingsLink();
void OnShortcutKeysCloseButton();
bool OnShortcutKeyBoxKeyDown(int keyCode, int modifiers);

void RegisterPackageWindowHandlers(HandlerTable& table);

}  // namespace ux
