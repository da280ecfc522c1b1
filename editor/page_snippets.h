// Every text the system sends into an editor page or looks for in it: the
// script snippets, the templates and their placeholders, the page files and
// the modified mark. They are byte-exact texts of the local code page; keep
// them here and nowhere else.
#pragma once

#include <string_view>

namespace ux::page {

// The page element through which texts and the modified mark come back.
inline constexpr std::string_view kElementId = "xmldoc";

// What the page posts to the program (code.html speaks it; page_link.cpp
// hears it): on the channel, "ready" once the editor exists, the watch
// report and its element's id as the page loads, and on every change of
// that element a list: the changed report, the id, the report's number and
// the new text. The page counts its changed reports in a global the count
// script reads.
inline constexpr std::string_view kChannel = "uxPage";
inline constexpr std::string_view kReadyReport = "ready";
inline constexpr std::string_view kWatchReport = "watch ";
inline constexpr std::string_view kChangedReport = "changed";
inline constexpr std::string_view kReportCountScript = "String(window.uxReports)";
// With every change of the editor the list: the text report and the
// editor's whole text; with every move of its cursor: the cursor report,
// the line and the column.
inline constexpr std::string_view kTextReport = "text";
inline constexpr std::string_view kCursorReport = "cursor";

// What the page writes into the element on every change of the editor.
inline constexpr std::string_view kModifiedMark = "文档被修改";

// The page template and its filled copy, under the program's folder.
inline constexpr std::string_view kTemplatePath = "/code/code.html";
inline constexpr std::string_view kFilledPath = "/code/code_temp.html";

// Placeholders of the page template, and the defaults Load fills in.
inline constexpr std::string_view kLanguagePlaceholder = "#语言类型";
inline constexpr std::string_view kContentPlaceholder = "#代码内容";
inline constexpr std::string_view kRegistrationMarker = "//标记：关键词注册";
inline constexpr std::string_view kDefaultLanguage = "java";

// Copies the editor's text into the element.
inline constexpr std::string_view kReadSnippet =
    "\trequire(['vs/editor/editor.main'], function () {\r\n"
    "\t\tdocument.getElementById(\"xmldoc\").innerText=vscode.getValue();\r\n"
    "\t});";

// Empties the element.
inline constexpr std::string_view kEmptyElementSnippet =
    "document.getElementById('xmldoc').innerText=''";

// Replaces the editor's text by the lines put in for the placeholder, each
// line the body of one single-quoted string.
inline constexpr std::string_view kSetTemplate =
    "   require(['vs/editor/editor.main'], function () {\r\n"
    "\r\n"
    "\t\tvscode.setValue(['#插入文本'].join('\\n'));\r\n"
    "\r\n"
    "\r\n"
    "\t});";
inline constexpr std::string_view kSetPlaceholder = "#插入文本";

// Between two lines of the text put into the set template: close the
// string, next array element, open the next string.
inline constexpr std::string_view kLineSeparator = "',\r\n'";

// Puts the cursor at a line and column and scrolls it into view, the two
// numbers in place of the placeholders.
inline constexpr std::string_view kCursorTemplate =
    "require(['vs/editor/editor.main'], function () {\r\n"
    "\t\tvar p = { lineNumber: #行, column: #列 };\r\n"
    "\t\tvscode.setPosition(p);\r\n"
    "\t\tvscode.revealPositionInCenterIfOutsideViewport(p);\r\n"
    "\t});";
inline constexpr std::string_view kCursorLinePlaceholder = "#行";
inline constexpr std::string_view kCursorColumnPlaceholder = "#列";

inline constexpr std::string_view kWordWrapOnSnippet =
    "\trequire(['vs/editor/editor.main'], function () {\r\n"
    "\r\n"
    "\t\tvscode.updateOptions({\r\n"
    "\t\t\twordWrap: \"on\"\r\n"
    "\t\t\r\n"
    "\t\t});\r\n"
    "\r\n"
    "\t});";
inline constexpr std::string_view kWordWrapOffSnippet =
    "\trequire(['vs/editor/editor.main'], function () {\r\n"
    "\r\n"
    "\t\tvscode.updateOptions({\r\n"
    "\t\t\twordWrap: \"off\"\r\n"
    "\t\t\r\n"
    "\t\t});\r\n"
    "\r\n"
    "\t});";

// Registers the collected completion items as the page's one provider for
// Java; it replaces the marker comment of the page template.
inline constexpr std::string_view kRegistrationTemplate =
    "\t\t\tmonaco.languages.registerCompletionItemProvider('java', {\r\n"
    "\t\t\t\tprovideCompletionItems: function provideCompletionItems() {\r\n"
    "\t\t\t\t\tvar suggestions = [ #关键词提示 ];\r\n"
    "\t\t\t\t\treturn {\r\n"
    "\t\t\t\t\t\tsuggestions: suggestions\r\n"
    "\t\t\t\t\t};\r\n"
    "\t\t\t\t}\r\n"
    "\t\t\t});";
inline constexpr std::string_view kItemsPlaceholder = "#关键词提示";

// One completion item as a JavaScript object literal, in pieces around the
// label, the insert text and the documentation.
inline constexpr std::string_view kFirstItemOpen = "{\r\n";
inline constexpr std::string_view kNextItemOpen = ",{\r\n";
inline constexpr std::string_view kItemLabelOpen = "label: '";
inline constexpr std::string_view kItemKindAndInsertOpen =
    "',\r\n"
    "kind: monaco.languages.CompletionItemKind.Text,\r\n"
    "insertText: '";
inline constexpr std::string_view kItemDocumentationOpen =
    "',\r\n"
    "documentation: '";
inline constexpr std::string_view kItemClose =
    "'\r\n"
    "}";

}  // namespace ux::page
