#pragma once

// The shr command line: parses the arguments (without the program name) and runs the command.
// Returns the exit status: 0 done, 1 failed, 2 the command line is wrong.

#include <span>
#include <string>

#include "tools/shr/commands.h"

namespace shr {

int RunCommandLine(std::span<const std::string> arguments, const Console& console);

}  // namespace shr
