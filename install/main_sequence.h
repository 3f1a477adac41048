#pragma once

// The fixed sequence of an installation after the start-up, and the whole run around it.

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace install {

struct Installer;

// Steps 20-52; returns the status of the final "cls". The abnormal ends leave through
// platform::ProgramExit.
int RunMainSequence(Installer& installer);

// One run of install on machine: argv[0] is the program's DOS path, then its arguments. The
// program file is closed at the end however the run ends.
int RunInstall(platform::Machine& machine, const std::vector<std::string>& argv);

}  // namespace install
