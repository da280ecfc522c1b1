// Pieces of command lines for the hidden shell (ux-shell, which hands every
// line but its own "cd" and "exit" to /bin/bash -c). Class names come from
// the user's program text, so nothing from it reaches a command line or a
// path before IsJavaClassName has accepted it, and every path or name on a
// line goes through QuoteForShell.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace ux {

// The text as one word of the shell: in single quotes, each ' written as
// '\'' ("it's" becomes 'it'\''s'; the empty text becomes ''). Inside single
// quotes every byte but ' stands for itself, and ' (0x27) is never part of
// a multi-byte character, in GBK or in UTF-8, so such texts pass unchanged.
// The shell reads a line at a time, so a line break must not appear as it
// is: LF and CR are written as bash's $'\n' and $'\r'. A zero byte ends the
// text.
Text QuoteForShell(std::string_view text);

// True when the text (local code page) is a Java identifier that may name a
// class: it converts to Unicode; its first character is a letter, "_" or
// "$"; every other one is a letter, a digit, "_" or "$"; it is not a
// keyword, a literal (true, false, null), "_" or a restricted name
// (var, yield, record, sealed, permits); and its .class file name fits in
// 255 bytes. Letters: ASCII, Latin-1 and Latin Extended, Greek, Cyrillic,
// kana, Hangul, the CJK ideographs (with their extensions and compatibility
// forms, and 〇) and the fullwidth Latin letters; digits: ASCII and
// fullwidth. That is a subset of Java's own rule, which takes every Unicode
// letter; a name outside it is refused, never passed on.
bool IsJavaClassName(std::string_view localText);

}  // namespace ux
