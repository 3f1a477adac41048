#pragma once

// Programs the installer starts through the command interpreter.

#include <string_view>

namespace install {

struct FilesRun;

// Runs "COMSPEC /c line" and waits for it; the status is the interpreter's (callers do not look
// at it). A command that cannot be started only shows the interpreter's message.
int RunCommand(FilesRun& run, std::string_view line);

// "cls", then each RUNATEXIT command in script order with its variables substituted.
void RunExitCommands(FilesRun& run);

}  // namespace install
