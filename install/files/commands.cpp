#include "install/files/commands.h"

#include <string>

#include "install/edits/install_log.h"
#include "install/files/files_run.h"
#include "install/files/installation_pass.h"
#include "install/script/variables.h"

namespace install {
namespace {

constexpr std::size_t kExitCommandBytes = 200;

}  // namespace

int RunCommand(FilesRun& run, std::string_view line) {
  // The program may do anything to the destination's files, the log among them.
  CloseInstallLog(run.log);
  ForgetPreparedDestinations(run);
  return run.system(line);
}

void RunExitCommands(FilesRun& run) {
  RunCommand(run, "cls");
  for (const std::string& command : run.settings.exit_commands) {
    std::string line = command.substr(0, kExitCommandBytes - 1);
    SubstituteVariables(run.script_run, line);
    RunCommand(run, line);
  }
}

}  // namespace install
