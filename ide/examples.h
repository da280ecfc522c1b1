// The six example programs installed under Routine, each a .ux file in a
// folder of the same name. An example is shown like an opened project but
// never becomes the open project.
#pragma once

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

// The example names, in the order of the start dialog's entries 2 to 7.
inline constexpr const char* kExampleNames[6] = {
    "我的第一个Java程序", "变量的不同和运算符", "三目运算和判断成绩小游戏",
    "判断加对象加嵌套",   "打印图形",           "方法调用和重载",
};

// Puts the example into the left editor and shows the editor page; false
// (after the error toast) when its file gives no class name.
bool LoadExample(const Text& name);

void OnHomeExampleFirstProgram();
void OnHomeExampleOperators();
void OnHomeExampleTernary();
void OnHomeExampleObjects();
void OnHomeExamplePrintShapes();
void OnHomeExampleMethods();
// Opens the Routine folder in the desktop's file manager.
void OnHomeMoreExamplesLink();

void RegisterExampleHandlers(HandlerTable& table);

}  // namespace ux
