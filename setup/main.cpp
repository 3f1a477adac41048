// setup: the CMOS configuration utility, run on the emulated PC/AT (platform/machine/runner.h).

#include <memory>

#include "platform/machine/runner.h"
#include "setup/pages/hard_disk_module.h"
#include "setup/pages/main_menu.h"
#include "setup/startup.h"

namespace {

constexpr int kTicksPerSecond = 18;

setup::HardDiskModuleCall MakeHardDiskModule(platform::Machine& machine) {
  auto module = std::make_shared<setup::pages::HardDiskModule>(
      setup::pages::HardDiskServices{machine.disks(), machine.memory(), machine.hardware(),
                                     setup::Screen(machine.interrupts()), machine.keyboard(), [&machine] {
                                       for (int tick = 0; tick < kTicksPerSecond; ++tick) machine.Idle();
                                     }});
  return [module](setup::HardDiskOperation operation) { return module->Run(operation); };
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunDosProgram(argc, argv, {"setup", "SETUP.EXE"},
                                 [](platform::Machine& machine, const std::vector<std::string>&) {
                                   setup::RunSetup(machine, MakeHardDiskModule, setup::pages::MainMenu);
                                   return 0;
                                 });
}
