// setup: the CMOS configuration utility, run on the emulated PC/AT (platform/machine/runner.h).

#include "platform/machine/runner.h"
#include "setup/pages/setup_program.h"

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, {"setup", "SETUP.EXE"},
                                 [](platform::Machine& machine, const std::vector<std::string>&) {
                                   return setup::pages::SetupProgram(machine);
                                 });
}
