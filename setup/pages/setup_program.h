#pragma once

// The setup program on a machine: the start-up with this run's hard-disk module and main menu.

#include "platform/machine/machine.h"

namespace setup::pages {

// Returns 0 when the user leaves without saving; a restart ends the run through ProgramExit.
int SetupProgram(platform::Machine& machine);

}  // namespace setup::pages
