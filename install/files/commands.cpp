#include "install/files/commands.h"

#include <string>

#include "install/edits/install_log.h"
#include "install/files/installation_pass.h"
#include "install/installer.h"
#include "install/script/variables.h"

namespace install {
namespace {

constexpr std::size_t kExitCommandBytes = 200;

}  // namespace

int RunCommand(Installer& installer, std::string_view line) {
  // The program may do anything to the destination's files, the log among them.
  CloseInstallLog(installer.log);
  ForgetPreparedDestination(installer);
  return installer.machine.System(line);
}

void RunExitCommands(Installer& installer) {
  RunCommand(installer, "cls");
  for (const std::string& command : installer.settings.exit_commands) {
    std::string line = command.substr(0, kExitCommandBytes - 1);
    SubstituteVariables(installer.script_run, line);
    RunCommand(installer, line);
  }
}

}  // namespace install
