/*
 * Starts setup on a machine, handing RunSetup a factory for the hard-disk module and the main menu
 * to run.
 */
#include "setup/pages/setup_program.h"

#include <memory>

#include "setup/pages/hard_disk_module.h"
#include "setup/pages/main_menu.h"
#include "setup/startup.h"

namespace setup::pages {

namespace {

constexpr int kTicksPerSecond = 18;

HardDiskModuleCall MakeHardDiskModule(platform::Machine& machine) {
  // Copies of the returned call share this one module, so its state carries over between
  // operations. The module refers to the machine, which must outlive it.
  auto module = std::make_shared<HardDiskModule>(
      HardDiskServices{machine.disks(), machine.memory(), machine.hardware(), Screen(machine.interrupts()),
                       machine.keyboard(), [&machine] {
                         for (int tick = 0; tick < kTicksPerSecond; ++tick) machine.Idle();
                       }});
  return [module](HardDiskOperation operation) { return module->Run(operation); };
}

}  // namespace

int SetupProgram(platform::Machine& machine) {
  RunSetup(machine, MakeHardDiskModule, MainMenu);
  return 0;
}

}  // namespace setup::pages
