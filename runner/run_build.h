// Run and build: the Java editor's text goes into a .java file named after
// its class, and javac, cd and java lines go to the hidden shell.
#pragma once

#include "platform/text/text.h"

namespace ux {

class HandlerTable;

void RunCurrentProgram();
void BuildToCompileFolder();

// The class name as it may reach a path or a command line: the text between
// "class " and "{" without surrounding blanks, when it is a valid Java class
// name; the empty text otherwise.
Text UsableClassName(const Text& className);

void RegisterRunBuildHandlers(HandlerTable& table);

}  // namespace ux
