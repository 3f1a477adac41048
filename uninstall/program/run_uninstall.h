#pragma once

// One run of the removal program on the emulated PC: finds the install log (the argument names
// its folder or the log itself; the current directory by default), shows the log's title, asks
// its begin question, undoes the installation with a progress window, lists what it kept and why,
// and shows the log's end text. /N prints what a removal would do and changes nothing.
//
// Exit status: 0 when the removal ran to its end (things kept by the safety rules are listed,
// not failures); 1 when there is no log, the begin question was answered no, the user quit, DOS
// refused a change or a record could not be read (the log then stays); 2 for wrong arguments.

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace uninstall {

// argv[0] is the program's own path, then the DOS arguments.
int RunUninstall(platform::Machine& machine, const std::vector<std::string>& argv);

}  // namespace uninstall
