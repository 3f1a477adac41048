#pragma once

// The two ways the installer ends from the screen, reachable from anywhere (a fatal error, a
// confirmed quit, Abort after a disk error). Both remove the console hooks of an external program
// if they are still in place, switch the adapter back to blinking, run "cls", put back the cursor
// shape found at start and end the program with status 1 by throwing platform::ProgramExit{1}.

#include <string_view>

namespace install {

struct Installer;

// Once the interface is active the message is shown in a message box that waits for a key
// ("Press any key to quit."); before that it is printed as "\n<message>\n" on standard output
// after the screen has been cleared.
[[noreturn]] void FatalExit(Installer& installer, std::string_view message);
[[noreturn]] void PlainExit(Installer& installer);

}  // namespace install
